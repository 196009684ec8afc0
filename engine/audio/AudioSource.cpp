/*
 * Keeps a play position in frame time and drives a voice of the audio service beside it. The
 * position is never read back from the device: whenever it jumps during play, the voice is stopped
 * and a new one started from there. Stopping drops the voice and rewinds, while pausing keeps
 * both.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace eng {

AudioSource::~AudioSource() {
  // The world may be gone before its last sources are.
  if (voice_ && World::exists()) World::current().service<Audio>().stop(voice_);
}

void AudioSource::play() {
  if (!clip) return;
  stopVoice();
  playing_ = true;
  paused_ = false;
  startVoice();
}

void AudioSource::pause() {
  if (!isPlaying()) return;
  paused_ = true;
  World::current().service<Audio>().pause(voice_);
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  World::current().service<Audio>().resume(voice_);
}

void AudioSource::stop() {
  stopVoice();
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::setTime(float seconds) {
  time_ = clip ? std::clamp(seconds, 0.0f, clip->length()) : 0;
  if (isPlaying()) {
    stopVoice();
    startVoice();
  }
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_) World::current().service<Audio>().setVolume(voice_, volume_);
}

void AudioSource::startVoice() {
  // A loop that starts inside the clip plays that rest once; the whole clip loops after it.
  voiceLoopsWholeClip_ = loop && time_ == 0;
  voice_ = World::current().service<Audio>().play(clip, time_, voiceLoopsWholeClip_, volume_);
}

void AudioSource::stopVoice() {
  if (voice_) World::current().service<Audio>().stop(voice_);
  voice_ = 0;
}

void AudioSource::start() {
  if (playOnAwake) play();
}

void AudioSource::update(float) {
  if (!isPlaying()) return;
  float length = clip->length();
  time_ += World::current().time().unscaledDeltaTime;
  if (time_ < length) return;
  // A looping clip without samples has length 0; it stops here, before fmod would divide by zero.
  if (!loop || length <= 0) {
    stop();
    return;
  }
  float position = std::fmod(time_, length);
  if (!voiceLoopsWholeClip_) {
    // The position is 0 only while the voice starts, so that the new voice loops the whole clip.
    // With a 2 s clip at 2.03 s, time_ then becomes 0.03.
    time_ = 0;
    stopVoice();
    startVoice();
  }
  time_ = position;
}

double AudioSource::nextFrameIn(const Time&) const {
  if (!isPlaying() || !clip) return Time::kNever;
  return std::max(0.0, static_cast<double>(clip->length()) - time_);
}

// Disabling also rewinds, so enabling again does not resume the clip.
void AudioSource::onDisable() { stop(); }

void AudioSource::bind(Fields& fields) {
  fields.asset("clip", clip);
  fields.value("loop", loop);
  fields.value("playOnAwake", playOnAwake);
  fields.value("volume", volume_);
}

}  // namespace eng
