#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

// A picture: RGBA pixels, 8 bits a channel, rows from the top, straight (not premultiplied)
// alpha. The renderer makes its texture from them. A picture read from a file knows its size at
// once and decodes its pixels on a worker thread; the first look at them waits for the rest.
class Sprite : public Asset {
 public:
  // What a decode gives: width × height × 4 bytes, or none and why.
  struct Decoded {
    std::vector<uint8_t> rgba;
    std::string problem;
  };

  Sprite(std::string path, int width, int height, std::vector<uint8_t> rgba)
      : Asset(std::move(path)), width_(width), height_(height), rgba_(std::move(rgba)) {}
  Sprite(std::string path, int width, int height, std::future<Decoded> decoding)
      : Asset(std::move(path)), width_(width), height_(height), decoding_(std::move(decoding)) {}
  ~Sprite() override;  // waits for a decode under way

  int width() const { return width_; }
  int height() const { return height_; }
  // Empty when the file's pixels could not be decoded (logged then).
  const std::vector<uint8_t>& pixels() const;

 private:
  int width_;
  int height_;
  mutable std::future<Decoded> decoding_;
  mutable std::vector<uint8_t> rgba_;
};

}  // namespace eng
