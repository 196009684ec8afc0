/*
 * Builds the whole file in memory: a 44-byte header, then the samples, with each number written
 * lowest byte first.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a 16-bit PCM WAV file holding `samples` (interleaved when `channels` > 1).
inline std::string wavBytes(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels) {
  std::string out;
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The size leaves out the 8 bytes up to its own end: two samples give 4 data bytes, 40 here and
  // 48 in all.
  put(36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(channels, 2);
  put(rate, 4);
  put(rate * channels * 2, 4);
  put(channels * 2, 2);
  put(16, 2);
  out += "data";
  put(dataBytes, 4);
  for (int16_t sample : samples) put(static_cast<uint16_t>(sample), 2);
  return out;
}
