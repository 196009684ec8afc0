/*
 * Builds a whole mono 16-bit WAV file in memory, a 44-byte header followed by the samples, and
 * then writes it out in one go.
 */
#include "tools/assetgen/Wav.h"

#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace assetgen {
namespace {

// WAV fields are little-endian whatever the machine.
void put(std::string& out, uint32_t value, int bytes) {
  // The lowest byte goes first: 0x0102 in two bytes becomes 02 01.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool saveWav(const std::vector<int16_t>& samples, int sampleRate, const std::filesystem::path& file) {
  constexpr uint32_t kChannels = 1, kBytesPerSample = 2;
  const auto dataBytes = static_cast<uint32_t>(samples.size() * kBytesPerSample);
  std::string bytes;
  bytes.reserve(44 + dataBytes);
  bytes += "RIFF";
  // Counts what follows this field: 36 more header bytes plus the samples, so one sample gives 38
  // in a file of 46 bytes.
  put(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  put(bytes, 16, 4);  // the size of the format chunk
  put(bytes, 1, 2);   // integer PCM
  put(bytes, kChannels, 2);
  put(bytes, static_cast<uint32_t>(sampleRate), 4);
  put(bytes, static_cast<uint32_t>(sampleRate) * kChannels * kBytesPerSample, 4);
  put(bytes, kChannels * kBytesPerSample, 2);
  put(bytes, 8 * kBytesPerSample, 2);
  bytes += "data";
  put(bytes, dataBytes, 4);
  for (int16_t sample : samples) put(bytes, static_cast<uint16_t>(sample), 2);

  // The error code is not examined, because a folder that could not be made shows up as a stream
  // that fails to open.
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    eng::Log::error("assetgen: cannot write " + file.string());
    return false;
  }
  return true;
}

}  // namespace assetgen
