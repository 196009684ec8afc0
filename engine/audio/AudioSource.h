#pragma once

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace eng {

class AudioClip;

// Plays a clip on its node. The source keeps the play position itself, in unscaled frame
// time, so that playing, pausing and the end of a clip behave the same with or without a
// sound device.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;

  ~AudioSource() override;

  // Plays the clip from the current position (0 unless it was set or paused).
  void play();
  void pause();
  void unPause();
  void stop();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }

  // The play position in seconds; setting it while the clip sounds moves the sound there.
  float time() const { return time_; }
  void setTime(float seconds);
  float volume() const { return volume_; }
  void setVolume(float volume);

  void bind(Fields& fields) override;

 protected:
  void start() override;
  void update(float deltaTime) override;
  // A playing clip next needs a frame at its end.
  double nextFrameIn(const Time& time) const override;
  void onDisable() override;

 private:
  void startVoice();
  void stopVoice();

  float volume_ = 1;
  float time_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool voiceLoopsWholeClip_ = false;
  Audio::Voice voice_ = 0;
};

}  // namespace eng
