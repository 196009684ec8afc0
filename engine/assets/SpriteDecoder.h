#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Asset;

// A sprite from PNG or JPEG bytes; null, with a log line, when they are not a picture. A picture
// of more than 2048 x 2048 pixels is scaled down to that many as it is decoded (its sprite has the
// smaller size); one of more than 4096 a side is refused.
std::shared_ptr<Asset> decodeSprite(const std::string& path, std::vector<uint8_t> bytes);

// The bytes of pixels that pictures decoded ahead of their first draw hold now (at most 256 MiB).
uint64_t pictureBytesDecodedAhead();

}  // namespace eng
