#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

// A picture: RGBA pixels, 8 bits a channel, rows from the top, straight (not premultiplied)
// alpha. The renderer makes its texture from them.
class Sprite : public Asset {
 public:
  Sprite(std::string path, int width, int height, std::vector<uint8_t> rgba)
      : Asset(std::move(path)), width_(width), height_(height), rgba_(std::move(rgba)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return rgba_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
};

}  // namespace eng
