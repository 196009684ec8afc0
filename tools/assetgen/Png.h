#pragma once

#include <filesystem>

namespace assetgen {

class Raster;

// Writes the picture as an RGBA PNG, making its folder; false (with a log line) on failure.
bool savePng(const Raster& picture, const std::filesystem::path& file);

}  // namespace assetgen
