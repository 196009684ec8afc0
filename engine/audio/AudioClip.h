#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

// A sound, decoded once into the mixing format: 16-bit stereo samples at 44,100 Hz.
class AudioClip : public Asset {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;

  AudioClip(std::string path, std::vector<int16_t> samples);

  // Reads a WAV file's bytes; null, with a log line, when they are not a sound.
  static std::shared_ptr<AudioClip> decode(const std::string& path, const std::vector<uint8_t>& bytes);

  // The last part of the path: "G1_Pondro/audio/click" is "click".
  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return static_cast<float>(frames()) / kFrequency; }
  size_t frames() const { return samples_.size() / kChannels; }
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  std::vector<int16_t> samples_;
};

}  // namespace eng
