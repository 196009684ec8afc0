#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

// Writes mono 16-bit PCM as a WAV file, making its folder; false (with a log line) on failure.
bool saveWav(const std::vector<int16_t>& samples, int sampleRate, const std::filesystem::path& file);

}  // namespace assetgen
