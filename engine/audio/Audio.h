#pragma once

#include <memory>

#include "engine/core/World.h"

namespace eng {

class AudioClip;
class AudioSubsystem;

// The sound output. It opens the audio device on first use and plays the voices' mix on it
// (AudioMix: headroom and a soft limiter); when none opens it goes on silently (one log line),
// so that sources still run their clips to the end on time.
class Audio : public Service {
 public:
  using Voice = int;  // a clip sounding on the device; 0 is none

  Audio();
  ~Audio() override;

  // Starts `clip` at `offset` seconds; with `loop`, it repeats from its start without end.
  Voice play(const std::shared_ptr<const AudioClip>& clip, float offset, bool loop, float volume);
  void setVolume(Voice voice, float volume);
  void pause(Voice voice);
  void resume(Voice voice);
  void stop(Voice voice);
  bool isSilent() const;

  class Backend;

 private:
  std::unique_ptr<AudioSubsystem> subsystem_;  // outlives the backend's device
  std::unique_ptr<Backend> backend_;
};

// Registers the audio source component and the loader of sounds (.wav).
void registerAudioTypes();

}  // namespace eng
