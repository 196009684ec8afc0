#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Asset;

// A sprite from PNG or JPEG bytes; null, with a log line, when they are not a picture. A picture
// of more than 1024 x 1024 pixels is scaled down to that many as it is decoded (its sprite has the
// smaller size), and keeps them while the budget below allows; one of more than 4096 a side is
// refused.
std::shared_ptr<Asset> decodeSprite(const std::string& path, std::vector<uint8_t> bytes);

// The bytes of pixels that pictures decoded ahead of their first draw, or scaled down and kept,
// hold now (at most 256 MiB).
uint64_t pictureBytesDecodedAhead();

}  // namespace eng
