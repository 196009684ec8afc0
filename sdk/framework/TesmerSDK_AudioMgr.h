#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "sdk/framework/TesmerSDK_Action.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class AudioClip;
class AudioSource;
class Node;
}  // namespace eng

// Which sources an operation touches: every one, the sound effects, or the music.
enum class TesmerSDK_AudioType { All = 0, Sound = 1, Mus = 2 };

// One entry of the sound table.
class TesmerSDK_musInfo {
 public:
  TesmerSDK_musInfo(float volume, bool loop, bool music, float interval = 0,
                    std::shared_ptr<eng::AudioClip> preloaded = nullptr,
                    std::optional<std::string> bundle = std::nullopt, bool async = false, std::string dir = "");
  // Music or a sound at volume 1, preloaded from `dir` + "/audio/".
  static TesmerSDK_musInfo InDir(bool music, bool loop, std::string dir);
  // A background track that takes turns with the others: music, played once each turn.
  static TesmerSDK_musInfo BgTakeTurns(float volume, std::optional<std::string> bundle = std::nullopt,
                                       bool async = false);

  float vol;  // times the master volume
  bool isLoop;
  bool isMus;                            // the music channel; otherwise the sound channel
  std::shared_ptr<eng::AudioClip> clip;  // preloaded; none until then
  float curPlayTime = 0;                 // where the last pause left it; 0 after a stop
  float intervalTime;                    // seconds between two plays at least; 0: no limit
  bool isBgTakeTurns = false;
  std::optional<std::string> ABName;  // the bundle holding the clip; none: the resources
  bool isAsyn;                        // the clip loads in a later frame
  std::string dirName;                // where preloading looks; "": the game's own folder
};

// The sound table by name, in registration order.
using TesmerSDK_AudioInfo = std::vector<std::pair<std::string, TesmerSDK_musInfo>>;

// Plays the game's music and sound effects by the names of its sound table, and carries the
// vibration switch.
//
// Each play makes a fresh audio source on the persistent node "Sound"; finished sources are
// cleaned up in the frame after they end. Music and sound effects each have an on/off switch in
// storage ("Key_BgMusic", "Key_Sound"), cached here and read again on their events
// ("musTogChange", "soundTogChange", "vibrateTogChange", "audioVolChange"); a switch governs new
// plays, and switching the music on or off starts or stops the background music. "Key_AudioVol"
// is the master volume, kept within 0 … 1. Music never plays twice at once; a sound with an
// interval plays at most once per interval, requests in between being dropped.
//
// Clips come from the entry (preloaded), a bundle, or the resources at "audio/" + name in the
// game's folder. A clip that cannot be had is logged once per name, and its plays play nothing.
//
// Sources are known by the name they were played under. Stopping, pausing or resuming a name
// acts on its first live source, and does nothing when there is none.
//
// The background tracks marked to take turns play one after another, each once, wrapping round;
// a timer switches them at the end of each clip.
class TesmerSDK_AudioMgr : public TesmerSDK_SingletonAutoMono<TesmerSDK_AudioMgr> {
 public:
  // A source and the name it was played under.
  struct LiveAudio {
    std::string name;
    eng::Weak<eng::AudioSource> source;
  };
  using AudioCallback = std::function<void(eng::AudioSource*)>;

  // Takes the sound table (every time), and the first time hooks the switches and, with
  // isLoadWhenInit, preloads the clips. With isPlayOInit the background music starts now if the
  // music is on. The last flag has no effect: the tracks that take turns are those so marked.
  void Init(TesmerSDK_AudioInfo audioInfoTemp, bool isLoadWhenInit = false, bool isPlayOInit = false,
            bool isBgTakeTurns = false);
  // Stops everything and forgets the table; the volume and the switches keep their values.
  void ClearAudioData();

  // `callBack` gets the new source; `path` (in the game's folder) stands for "audio/" + name.
  void PlayAudio(const std::string& name, AudioCallback callBack = nullptr,
                 const std::optional<std::string>& path = std::nullopt);
  void PlayAudioDelayTime(float delayTime, const std::string& name, AudioCallback callBack = nullptr);
  void StopAudio(const std::string& name);
  void PauseSound(const std::string& name);
  void ResumeSound(const std::string& name);
  void StopAllAudio(TesmerSDK_AudioType audioType = TesmerSDK_AudioType::All);
  void PauseAllAudio(TesmerSDK_AudioType audioType = TesmerSDK_AudioType::All);
  void ResumeAllSound(TesmerSDK_AudioType audioType = TesmerSDK_AudioType::All);
  // The master volume of the live sources (not stored).
  void ChangeAudioValue(float value);

  void PlayBgTakeTurns(int curBgInd = 0);
  void PauseBgTakeTurns();
  void ResumeBgTakeTurns(bool isPlayIfHaveNo = true);
  void StopBgTakeTurns();

  // `resovel` gets the clip's length in seconds.
  void GetAudioTime(const std::string& name, std::function<void(float)> resovel);

  // When vibration is on: `resovel`, or the device's own vibration.
  void vibrate(std::function<void()> resovel = nullptr);
  // When vibration is on and the game runs on Android: the host's vibration with `s`.
  void vibrateByPlatform(int s = 20);
  // The host's vibration call, which the host bridge installs at start-up.
  static void SetHostVibrate(std::function<void(int)> call);

  // Waits `time` seconds of game time, then lets the name play again.
  eng::Task IntervalTimeRemove(std::string name, float time);
  // Waits `time` seconds of game time, then calls `resovel`.
  eng::Task delayFunc(std::function<void()> resovel, float time);

  TesmerSDK_AudioInfo audioInfo;
  std::vector<std::string> BgTakeTurnsAudioName;
  eng::Weak<eng::Node> audioObj;  // "Sound"
  std::vector<LiveAudio> audioList;
  std::vector<eng::Weak<eng::AudioSource>> audioPauseList;
  std::vector<std::string> intervalNoArrivedAudioName;
  float audioValue = 1;
  bool musicStateIsOn = true;
  bool soundStatueIsOn = true;
  bool vibrateStatueIsOn = true;
  bool isInit = false;
  int BgTakeTurnsInd = 0;
  std::optional<TesmerSDK_Action<>> musicChangeFun, soundChangeFun, volChangeFun, vibrateChangeFun;
  int TurnsAudioTimerId = -1;

 protected:
  // Cleans up the sources that have ended.
  void update(float deltaTime) override;
  // The frame after a source has ended; a source that plays wakes the world at its own end.
  double nextFrameIn(const eng::Time& time) const override;

 private:
  using ClipCallback = std::function<void(std::shared_ptr<eng::AudioClip>)>;

  TesmerSDK_musInfo* entry(const std::string& name);
  bool matches(const std::string& name, TesmerSDK_AudioType audioType);
  // The source is gone, or neither plays nor is paused by the manager.
  bool ended(const LiveAudio& live) const;
  // The first live source of that name, or null.
  eng::AudioSource* liveSource(const std::string& name);
  eng::Node& holder();
  void warnUnknown(const std::string& name);
  // Hands the entry's clip to `then`, now or in a later frame; a clip that cannot be had is
  // logged (once per name) and `then` is not called.
  void withClip(const std::string& name, const TesmerSDK_musInfo& info, const std::optional<std::string>& path,
                ClipCallback then);
  void reportMissingClip(const std::string& name);
  void playClip(const std::string& name, const std::shared_ptr<eng::AudioClip>& clip, const AudioCallback& callBack);
  void stop(const LiveAudio& live);
  void resume(eng::AudioSource& source, const std::string& name);
  void preload();

  void onMusicChange();
  void onSoundChange();
  void onVolumeChange();
  void onVibrateChange();

  const std::string* currentTrack() const;
  void removeTurnsTimer();
  // Switches to the next track once `seconds` have passed.
  void scheduleNextTrack(float seconds);

  bool playOnInit_ = false;
  std::set<std::string> reportedMissingClips_;
};
