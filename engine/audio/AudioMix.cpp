/*
 * Mixes in two passes: the voices first add their scaled samples into a 32-bit sum, then the
 * limiter turns each sum into a 16-bit output sample. Voices sit in a map under increasing
 * numbers, and a call with a number no longer there does nothing.
 */
#include "engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"

namespace eng {

int16_t AudioMix::limit(int32_t sum) {
  const int32_t size = std::abs(sum);
  if (size <= kKnee) return static_cast<int16_t>(sum);
  // Above the knee a tanh curve: slope 1 at the knee, so quiet passages keep their shape, and an
  // asymptote at the ceiling, so that nothing loud enough reaches it.
  constexpr double kRoom = kCeiling - kKnee;
  // A sum of 32000 gives 22000 + 10000 * tanh(1), cut to 29615.
  const double bent = kKnee + kRoom * std::tanh((size - kKnee) / kRoom);
  // For very large sums tanh rounds to exactly 1; the cap then holds the result at 31999.
  const auto magnitude = static_cast<int32_t>(std::min(bent, static_cast<double>(kCeiling - 1)));
  return static_cast<int16_t>(sum < 0 ? -magnitude : magnitude);
}

int32_t AudioMix::toGain(float volume) {
  // Volume 1 gives 0.75 * 4096 = 3072.
  return static_cast<int32_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kVoiceGain * kUnity));
}

AudioMix::Voice AudioMix::add(std::shared_ptr<const AudioClip> clip, size_t firstFrame, bool loop, float volume) {
  // Counted in samples, on a whole frame; frames() waits for a decode under way.
  const size_t first = std::min(firstFrame, clip->frames()) * AudioClip::kChannels;
  const Voice voice = nextVoice_++;
  voices_[voice] = {std::move(clip), first, loop, toGain(volume), false};
  return voice;
}

void AudioMix::setVolume(Voice voice, float volume) {
  if (auto found = voices_.find(voice); found != voices_.end()) found->second.gain = toGain(volume);
}

void AudioMix::setPaused(Voice voice, bool paused) {
  if (auto found = voices_.find(voice); found != voices_.end()) found->second.paused = paused;
}

void AudioMix::remove(Voice voice) { voices_.erase(voice); }

void AudioMix::render(int16_t* out, size_t count) {
  sum_.assign(count, 0);
  for (auto& [voice, state] : voices_) {
    // A skipped voice keeps its position, so one at volume 0 later resumes where it fell silent.
    if (state.paused || state.gain == 0) continue;
    const std::vector<int16_t>& samples = state.clip->samples();
    for (size_t i = 0; i < count; ++i) {
      if (state.next >= samples.size()) {
        // Without the empty check a looping clip with no samples would read past its end.
        if (!state.loop || samples.empty()) break;
        state.next = 0;
      }
      sum_[i] += samples[state.next++] * state.gain / kUnity;
    }
  }
  for (size_t i = 0; i < count; ++i) out[i] = limit(sum_[i]);
}

}  // namespace eng
