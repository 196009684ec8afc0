#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

// A picture: RGBA pixels, 8 bits a channel, rows from the top, straight (not premultiplied)
// alpha. The renderer makes its texture from them. A picture read from a file knows its size at
// once and decodes its pixels on a worker thread; the first look at them waits for the rest.
// Such a picture keeps its file's bytes, so that the renderer can let the decoded pixels go once
// its textures are made: a later look decodes them again.
class Sprite : public Asset {
 public:
  // What a decode gives: width × height × 4 bytes, or none and why.
  struct Decoded {
    std::vector<uint8_t> rgba;
    std::string problem;
  };

  Sprite(std::string path, int width, int height, std::vector<uint8_t> rgba)
      : Asset(std::move(path)), width_(width), height_(height), rgba_(std::move(rgba)) {}
  Sprite(std::string path, int width, int height, std::future<Decoded> decoding,
         std::function<Decoded()> decodeAgain = {})
      : Asset(std::move(path)),
        width_(width),
        height_(height),
        decoding_(std::move(decoding)),
        decodeAgain_(std::move(decodeAgain)) {}
  ~Sprite() override;  // waits for a decode under way

  int width() const { return width_; }
  int height() const { return height_; }
  // Empty when the file's pixels could not be decoded (logged then).
  const std::vector<uint8_t>& pixels() const;
  // Frees the decoded pixels of a picture that can decode them again; keeps those of any other.
  void dropPixels() const;
  // Holds `share` (of a budget of decoded pixels) as long as the pixels are held; with `keep`,
  // dropPixels() keeps them.
  void holdPixelsWith(std::shared_ptr<const void> share, bool keep) {
    aheadShare_ = std::move(share);
    keepPixels_ = keep;
  }

 private:
  // Takes a decode's pixels, or logs why there are none.
  void take(Decoded decoded) const;

  int width_;
  int height_;
  mutable std::future<Decoded> decoding_;
  std::function<Decoded()> decodeAgain_;
  mutable std::vector<uint8_t> rgba_;
  mutable bool undecodable_ = false;
  mutable std::shared_ptr<const void> aheadShare_;
  bool keepPixels_ = false;
};

}  // namespace eng
