#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace eng {

class AudioClip;

// The mix that the sound device plays: every voice at its volume times kVoiceGain, summed, and
// the sum passed through a soft limiter. The gain leaves room for the voices a game plays at
// once (a music bed under an effect stays below full scale at their loudest); the limiter bends
// whatever still goes beyond that smoothly under full scale instead of clipping it.
//
// Not thread-safe by itself: the device's owner locks around it.
class AudioMix {
 public:
  using Voice = int;  // 0 is none

  // The share of full scale a voice at volume 1 gets: -2.5 dB.
  static constexpr float kVoiceGain = 0.75f;
  // The limiter passes samples up to kKnee unchanged and bends louder ones towards kCeiling,
  // which no sample reaches.
  static constexpr int32_t kKnee = 22000;
  static constexpr int32_t kCeiling = 32000;

  // A summed sample as the device gets it.
  static int16_t limit(int32_t sum);

  // Plays `clip` from `firstFrame`; with `loop` from its start again after its end.
  Voice add(std::shared_ptr<const AudioClip> clip, size_t firstFrame, bool loop, float volume);
  void setVolume(Voice voice, float volume);
  void setPaused(Voice voice, bool paused);
  void remove(Voice voice);

  // Writes the next `count` samples (interleaved stereo) into `out`. A voice that has played to
  // its end stays silent until it is removed.
  void render(int16_t* out, size_t count);

 private:
  struct VoiceState {
    std::shared_ptr<const AudioClip> clip;  // keeps the samples alive while they sound
    size_t next = 0;                        // the next sample to play
    bool loop = false;
    int32_t gain = 0;  // 0 … kUnity
    bool paused = false;
  };
  static constexpr int32_t kUnity = 1 << 12;
  static int32_t toGain(float volume);

  std::map<Voice, VoiceState> voices_;
  std::vector<int32_t> sum_;
  Voice nextVoice_ = 1;
};

}  // namespace eng
