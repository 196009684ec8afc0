#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

// A sound, decoded once into the mixing format: 16-bit stereo samples at 44,100 Hz. A clip read
// from a file is decoded on a worker thread while the scene that names it goes on loading; the
// first use of its samples or length waits for the rest, so that a sound starts in the frame it
// is played in, whatever the threads did.
class AudioClip : public Asset {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;

  AudioClip(std::string path, std::vector<int16_t> samples);
  ~AudioClip() override;  // waits for a decode under way

  // Reads the bytes of a WAV or Ogg Vorbis file; null, with a log line, when they are not a sound.
  static std::shared_ptr<AudioClip> decode(const std::string& path, const std::vector<uint8_t>& bytes);
  // The same, decoding on a worker thread. Bytes that are neither kind of file give null (logged);
  // a file whose samples cannot be read gives a silent clip, logged when it is found out.
  static std::shared_ptr<AudioClip> decodeInBackground(std::string path, std::vector<uint8_t> bytes);

  // The samples are there (or found unreadable): nothing below waits.
  bool ready() const;

  // The last part of the path: "G1_Pondro/audio/click" is "click".
  const std::string& name() const { return name_; }
  // These wait for a decode under way. Seconds.
  float length() const { return static_cast<float>(frames()) / kFrequency; }
  size_t frames() const { return samples().size() / kChannels; }
  const std::vector<int16_t>& samples() const;

 private:
  // What a decode gives: the samples, or why there are none.
  struct Decoded {
    std::vector<int16_t> samples;
    std::string problem;
  };
  static Decoded decodeSamples(const std::vector<uint8_t>& bytes);
  // Takes the worker's result. The game's thread and the sound device's mixing thread both ask
  // for the samples, so the result is taken under the lock, once.
  void settle() const;

  std::string name_;
  mutable std::mutex settling_;
  mutable std::future<Decoded> decoding_;
  mutable std::vector<int16_t> samples_;
};

}  // namespace eng
