#pragma once

#include <string>

namespace eng {

// Something loaded from the resource tree or a bundle (a sprite, a font, a text, a sound),
// known by the path it was loaded from.
class Asset {
 public:
  explicit Asset(std::string path) : path_(std::move(path)) {}
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace eng
