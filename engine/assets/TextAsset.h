#pragma once

#include <string>

#include "engine/core/Asset.h"

namespace eng {

// The contents of a text file of the resource tree (JSON tables, texts, key lists).
class TextAsset : public Asset {
 public:
  TextAsset(std::string path, std::string text) : Asset(std::move(path)), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace eng
