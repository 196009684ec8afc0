#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Asset;

// A sprite from PNG or JPEG bytes; null, with a log line, when they are not a picture.
std::shared_ptr<Asset> decodeSprite(const std::string& path, std::vector<uint8_t> bytes);

}  // namespace eng
