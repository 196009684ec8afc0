/*
 * Plays music and sounds by name from a table of settings. PlayAudio() finds the entry, withClip()
 * gets its clip now or later, and playClip() adds an audio source to a persistent node and records
 * it in audioList, from which update() clears the finished ones. Init() must fill the table first;
 * it also listens for the settings events, whose handlers read the stored switches and volume
 * again. Background tracks that take turns are chained by one timer, set when a track starts and
 * removed when it stops or pauses.
 */
#include "sdk/framework/TesmerSDK_AudioMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_ABLoadMgr.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalEventValue.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

constexpr const char* kHolderName = "Sound";
constexpr const char* kIntervalTask = "IntervalTimeRemove";

std::function<void(int)>& hostVibrate() {
  // The reset is registered inside the static's initialiser, so this happens once, on first use.
  // The registered lambda may call hostVibrate() again because it runs later, when the static is
  // complete.
  static std::function<void(int)> call = [] {
    eng::Statics::onReset([] { hostVibrate() = nullptr; });
    return std::function<void(int)>();
  }();
  return call;
}

TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

}  // namespace

TesmerSDK_musInfo::TesmerSDK_musInfo(float volume, bool loop, bool music, float interval,
                                     std::shared_ptr<eng::AudioClip> preloaded, std::optional<std::string> bundle,
                                     bool async, std::string dir)
    : vol(volume),
      isLoop(loop),
      isMus(music),
      clip(std::move(preloaded)),
      intervalTime(interval),
      ABName(std::move(bundle)),
      isAsyn(async),
      dirName(std::move(dir)) {}

// Full volume, no interval, no bundle and an immediate load; preload() looks for the clip under
// `dir`.
TesmerSDK_musInfo TesmerSDK_musInfo::InDir(bool music, bool loop, std::string dir) {
  return TesmerSDK_musInfo(1, loop, music, 0, nullptr, std::nullopt, false, std::move(dir));
}

TesmerSDK_musInfo TesmerSDK_musInfo::BgTakeTurns(float volume, std::optional<std::string> bundle, bool async) {
  // Not looped, because the timer in scheduleNextTrack() ends the track after one clip length and
  // starts the next.
  TesmerSDK_musInfo track(volume, false, true, 0, nullptr, std::move(bundle), async);
  track.isBgTakeTurns = true;
  return track;
}

// --- the table

void TesmerSDK_AudioMgr::Init(TesmerSDK_AudioInfo audioInfoTemp, bool isLoadWhenInit, bool isPlayOInit,
                              bool /*isBgTakeTurns*/) {
  audioInfo = std::move(audioInfoTemp);
  // A repeated Init() swaps the table and stops here: the turn list and the listeners stay as
  // first built until ClearAudioData() clears isInit.
  if (isInit) return;
  // Must be set before the events below, since onMusicChange() reads it to decide whether music
  // may start during Init().
  playOnInit_ = isPlayOInit;
  BgTakeTurnsAudioName.clear();
  // The turns follow the order of the table.
  for (const auto& [name, info] : audioInfo) {
    if (info.isBgTakeTurns) BgTakeTurnsAudioName.push_back(name);
  }
  auto* events = TesmerSDK_EventCenter::GetInstance();
  musicChangeFun.emplace(this, &TesmerSDK_AudioMgr::onMusicChange);
  soundChangeFun.emplace(this, &TesmerSDK_AudioMgr::onSoundChange);
  volChangeFun.emplace(this, &TesmerSDK_AudioMgr::onVolumeChange);
  vibrateChangeFun.emplace(this, &TesmerSDK_AudioMgr::onVibrateChange);
  events->AddEventListener(TesmerSDK_GlobalEventValue::musTogChange, *musicChangeFun);
  events->AddEventListener(TesmerSDK_GlobalEventValue::soundTogChange, *soundChangeFun);
  events->AddEventListener(TesmerSDK_GlobalEventValue::audioVolChange, *volChangeFun);
  events->AddEventListener(TesmerSDK_GlobalEventValue::vibrateTogChange, *vibrateChangeFun);
  // The switches are read from storage; the volume waits for its own event.
  events->EventTrigger(TesmerSDK_GlobalEventValue::soundTogChange);
  events->EventTrigger(TesmerSDK_GlobalEventValue::musTogChange);
  events->EventTrigger(TesmerSDK_GlobalEventValue::vibrateTogChange);
  // Set only after the events, so that onMusicChange() can tell the first reading of the switch
  // from a later change by the player.
  isInit = true;
  if (isLoadWhenInit) preload();
}

void TesmerSDK_AudioMgr::ClearAudioData() {
  // Comes before the lists are cleared: audioList is how playing sources are found, and without it
  // they would play on with nothing to stop them.
  StopAllAudio(TesmerSDK_AudioType::All);
  audioInfo.clear();
  BgTakeTurnsAudioName.clear();
  audioList.clear();
  audioPauseList.clear();
  intervalNoArrivedAudioName.clear();
  // A wait left running could later remove a name that a new table has just put in the list,
  // ending that interval too early.
  stopTask(kIntervalTask);
  isInit = false;
  removeTurnsTimer();
  auto* events = TesmerSDK_EventCenter::GetInstance();
  const std::pair<const char*, std::optional<TesmerSDK_Action<>>*> listeners[] = {
      {TesmerSDK_GlobalEventValue::musTogChange, &musicChangeFun},
      {TesmerSDK_GlobalEventValue::soundTogChange, &soundChangeFun},
      {TesmerSDK_GlobalEventValue::audioVolChange, &volChangeFun},
      {TesmerSDK_GlobalEventValue::vibrateTogChange, &vibrateChangeFun},
  };
  for (auto [event, listener] : listeners) {
    // The listeners are empty when Init() has not run, so clearing twice or too early does nothing
    // here.
    if (*listener) events->RemoveEventListener(event, **listener);
    listener->reset();
  }
}

// The pointer leads into the table and holds only until the table changes, so code that runs after
// a load looks the name up again.
TesmerSDK_musInfo* TesmerSDK_AudioMgr::entry(const std::string& name) {
  auto found = std::find_if(audioInfo.begin(), audioInfo.end(), [&](const auto& item) { return item.first == name; });
  return found == audioInfo.end() ? nullptr : &found->second;
}

bool TesmerSDK_AudioMgr::matches(const std::string& name, TesmerSDK_AudioType audioType) {
  if (audioType == TesmerSDK_AudioType::All) return true;
  const TesmerSDK_musInfo* info = entry(name);
  // For Mus the entry must be music, for any other type it must not be. A name missing from the
  // table matches only All.
  return info && info->isMus == (audioType == TesmerSDK_AudioType::Mus);
}

void TesmerSDK_AudioMgr::warnUnknown(const std::string& name) { eng::Log::warning(" 声音资源:" + name + "未初始化"); }

void TesmerSDK_AudioMgr::preload() {
  auto& resources = *TesmerSDK_ResMgr::GetInstance();
  for (auto& [name, info] : audioInfo) {
    if (info.clip) continue;
    // A sound "click" loads "audio/click"; with the folder "a/b" it loads "a/b/audio/click".
    info.clip = info.dirName.empty() ? resources.Load<eng::AudioClip>("audio/" + name)
                                     : resources.LoadByPath<eng::AudioClip>(info.dirName + "/audio/" + name);
    if (!info.clip) reportMissingClip(name);
  }
}

// --- clips

void TesmerSDK_AudioMgr::reportMissingClip(const std::string& name) {
  // insert() reports false for a name already in the set, so each missing clip is logged once,
  // however often it is asked for.
  if (!reportedMissingClips_.insert(name).second) return;
  eng::Log::warning("TesmerSDK_AudioMgr: the sound \"" + name + "\" has no clip that loads; it plays nothing");
}

// Tries a clip the entry already has, then its bundle, then the resource tree; `path` matters only
// for the last. `then` runs before this returns unless the entry loads asynchronously, and it is
// not called without a clip.
void TesmerSDK_AudioMgr::withClip(const std::string& name, const TesmerSDK_musInfo& info,
                                  const std::optional<std::string>& path, ClipCallback then) {
  if (info.clip) {
    then(info.clip);
    return;
  }
  // Owns copies of the name and the callback, because an asynchronous load finishes after the
  // caller's references are gone.
  auto arrive = [this, name, then = std::move(then)](std::shared_ptr<eng::AudioClip> clip) {
    if (clip) {
      then(std::move(clip));
    } else {
      reportMissingClip(name);
    }
  };
  if (info.ABName) {
    auto& bundles = *TesmerSDK_ABLoadMgr::GetInstance();
    if (info.isAsyn) {
      // The bundle stays cached for the next play. Passing `this` as owner drops the load when the
      // manager is destroyed, as the callback reaches into it.
      bundles.LoadAsyn<eng::AudioClip>(name, *info.ABName, std::move(arrive), false, this);
    } else {
      bundles.Load<eng::AudioClip>(name, *info.ABName, std::move(arrive));
    }
    return;
  }
  auto& resources = *TesmerSDK_ResMgr::GetInstance();
  std::string resourceName = path.value_or("audio/" + name);
  if (info.isAsyn) {
    resources.LoadAsync<eng::AudioClip>(resourceName, std::move(arrive), true, false, this);
  } else {
    arrive(resources.Load<eng::AudioClip>(resourceName));
  }
}

// --- playing

eng::Node& TesmerSDK_AudioMgr::holder() {
  if (!audioObj) {
    eng::Node* made = eng::World::current().createNode(kHolderName);
    made->dontDestroyOnLoad();
    audioObj = made;
  }
  return *audioObj;
}

void TesmerSDK_AudioMgr::PlayAudio(const std::string& name, AudioCallback callBack,
                                   const std::optional<std::string>& path) {
  // The name was played less than its interval ago, so this request is dropped without a log or a
  // callback.
  if (std::find(intervalNoArrivedAudioName.begin(), intervalNoArrivedAudioName.end(), name) !=
      intervalNoArrivedAudioName.end()) {
    return;
  }
  const TesmerSDK_musInfo* info = entry(name);
  if (!info) {
    warnUnknown(name);
    return;
  }
  holder();
  withClip(name, *info, path, [this, name, callBack = std::move(callBack)](std::shared_ptr<eng::AudioClip> clip) {
    playClip(name, clip, callBack);
  });
}

void TesmerSDK_AudioMgr::playClip(const std::string& name, const std::shared_ptr<eng::AudioClip>& clip,
                                  const AudioCallback& callBack) {
  // Looked up again: a clip that loads in a later frame may find the table changed.
  const TesmerSDK_musInfo* info = entry(name);
  if (!info) return;
  // Copied now, as is the interval below, because callBack may change the table and leave `info`
  // dangling.
  const bool isMus = info->isMus;
  // Music that is already live, even paused, is not started a second time; sounds may overlap
  // themselves.
  if (isMus && liveSource(name)) return;
  // Asked after the clip has arrived, so a switch turned off during an asynchronous load still
  // keeps it silent.
  if (!(isMus ? musicStateIsOn : soundStatueIsOn)) return;
  const float intervalTime = info->intervalTime;
  // Every play gets a source of its own, which stop() or update() destroys later.
  auto& source = holder().addComponent<eng::AudioSource>();
  source.clip = clip;
  source.loop = info->isLoop;
  source.setVolume(info->vol * audioValue);
  source.play();
  // Recorded before the callback, so that a callback stopping the sound by name can find it.
  audioList.push_back({name, &source});
  if (callBack) callBack(&source);
  // With an interval of 0.5, further requests for this name are dropped for half a second from
  // here.
  if (intervalTime > 0) {
    intervalNoArrivedAudioName.push_back(name);
    startTask(IntervalTimeRemove(name, intervalTime), kIntervalTask);
  }
  if (isMus) eng::Log::debug("play---muisc:" + name);
}

eng::Task TesmerSDK_AudioMgr::IntervalTimeRemove(std::string name, float time) {
  co_await eng::seconds(time);
  // Two asynchronous plays can both pass the check in PlayAudio() before either starts, which
  // lists the name twice; each wait takes out one of them.
  auto found = std::find(intervalNoArrivedAudioName.begin(), intervalNoArrivedAudioName.end(), name);
  if (found != intervalNoArrivedAudioName.end()) intervalNoArrivedAudioName.erase(found);
}

eng::Task TesmerSDK_AudioMgr::delayFunc(std::function<void()> resovel, float time) {
  co_await eng::seconds(time);
  if (resovel) resovel();
}

void TesmerSDK_AudioMgr::PlayAudioDelayTime(float delayTime, const std::string& name, AudioCallback callBack) {
  // Only the name is kept during the delay: the table, the interval and the switches are judged
  // when the time is up.
  startTask(delayFunc([this, name, callBack = std::move(callBack)] { PlayAudio(name, callBack); }, delayTime));
}

bool TesmerSDK_AudioMgr::ended(const LiveAudio& live) const {
  eng::AudioSource* source = live.source.get();
  // A paused source is not playing either, so the pause list is what tells it from a finished one.
  // A source already destroyed counts as ended.
  bool paused = source && std::find(audioPauseList.begin(), audioPauseList.end(), source) != audioPauseList.end();
  return !source || !(source->isPlaying() || paused);
}

double TesmerSDK_AudioMgr::nextFrameIn(const eng::Time&) const {
  // Asks for a frame at once while update() has an entry to clear, otherwise for none.
  bool cleanUp = std::any_of(audioList.begin(), audioList.end(), [this](const LiveAudio& live) { return ended(live); });
  return cleanUp ? 0 : eng::Time::kNever;
}

void TesmerSDK_AudioMgr::update(float /*deltaTime*/) {
  // Walks backwards so that an erase moves only entries already visited; the i-- in the condition
  // also copes with an empty list.
  for (size_t i = audioList.size(); i-- > 0;) {
    if (!ended(audioList[i])) continue;
    if (eng::AudioSource* source = audioList[i].source.get()) source->destroy();
    audioList.erase(audioList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// --- stop, pause, resume

eng::AudioSource* TesmerSDK_AudioMgr::liveSource(const std::string& name) {
  // The first match is the oldest: with two overlapping "click" sounds, one StopAudio("click")
  // stops the earlier one.
  for (const LiveAudio& live : audioList) {
    if (live.name == name && live.source) return live.source.get();
  }
  return nullptr;
}

void TesmerSDK_AudioMgr::stop(const LiveAudio& live) {
  if (TesmerSDK_musInfo* info = entry(live.name)) info->curPlayTime = 0;
  // A copy, since `live` may refer to the very entry that is erased below. Both lists let go of
  // the source before it is destroyed.
  eng::Weak<eng::AudioSource> source = live.source;
  std::erase(audioPauseList, source);
  std::erase_if(audioList, [&](const LiveAudio& other) { return other.source == source; });
  if (source) {
    source->stop();
    source->destroy();
  }
}

void TesmerSDK_AudioMgr::StopAudio(const std::string& name) {
  if (eng::AudioSource* source = liveSource(name)) stop({name, source});
}

void TesmerSDK_AudioMgr::StopAllAudio(TesmerSDK_AudioType audioType) {
  // Collected first because stop() erases from audioList, which would break a walk over it.
  std::vector<LiveAudio> stopping;
  for (const LiveAudio& live : audioList) {
    if (live.source && matches(live.name, audioType)) stopping.push_back(live);
  }
  for (const LiveAudio& live : stopping) stop(live);
}

void TesmerSDK_AudioMgr::PauseSound(const std::string& name) {
  eng::AudioSource* source = liveSource(name);
  // Skipping a source that is not playing keeps a second pause from listing it twice.
  if (!source || !source->isPlaying()) return;
  // The position is kept in the table entry, from which resume() restores it.
  if (TesmerSDK_musInfo* info = entry(name)) info->curPlayTime = source->time();
  audioPauseList.emplace_back(source);
  source->pause();
}

void TesmerSDK_AudioMgr::PauseAllAudio(TesmerSDK_AudioType audioType) {
  // Pausing leaves audioList unchanged, so it can be walked directly here.
  for (const LiveAudio& live : audioList) {
    eng::AudioSource* source = live.source.get();
    if (!source || !source->isPlaying() || !matches(live.name, audioType)) continue;
    if (TesmerSDK_musInfo* info = entry(live.name)) info->curPlayTime = source->time();
    audioPauseList.emplace_back(source);
    source->pause();
  }
}

void TesmerSDK_AudioMgr::resume(eng::AudioSource& source, const std::string& name) {
  source.play();
  if (const TesmerSDK_musInfo* info = entry(name)) source.setTime(info->curPlayTime);
  // Once off the pause list, the source can count as ended when it stops playing, and update()
  // will clear it.
  std::erase(audioPauseList, eng::Weak<eng::AudioSource>(&source));
}

void TesmerSDK_AudioMgr::ResumeSound(const std::string& name) {
  eng::AudioSource* source = liveSource(name);
  if (source && !source->isPlaying()) resume(*source, name);
}

void TesmerSDK_AudioMgr::ResumeAllSound(TesmerSDK_AudioType audioType) {
  std::vector<LiveAudio> resuming;
  for (const LiveAudio& live : audioList) {
    eng::AudioSource* source = live.source.get();
    // Being on the pause list is required, so a sound that has just run out and awaits update() is
    // not started again.
    bool paused = source && std::find(audioPauseList.begin(), audioPauseList.end(), source) != audioPauseList.end();
    if (paused && !source->isPlaying() && matches(live.name, audioType)) resuming.push_back(live);
  }
  for (const LiveAudio& live : resuming) {
    if (eng::AudioSource* source = live.source.get()) resume(*source, live.name);
  }
}

void TesmerSDK_AudioMgr::ChangeAudioValue(float value) {
  // Kept for sounds that start later. Each source plays at its own volume times this one: 0.5 in
  // the table and 0.4 here give 0.2.
  audioValue = value;
  for (const LiveAudio& live : audioList) {
    eng::AudioSource* source = live.source.get();
    const TesmerSDK_musInfo* info = entry(live.name);
    if (source && info) source->setVolume(info->vol * value);
  }
}

// --- the switches

void TesmerSDK_AudioMgr::onMusicChange() {
  musicStateIsOn = storage().GetBool(TesmerSDK_GlobalValue::MusicSwitch, true, false);
  // During Init() isInit is still false, so the switch is read but music is left alone unless
  // isPlayOInit was given.
  if (!isInit && !playOnInit_) return;
  const std::string& bgMus = TesmerSDK_GlobalValue::bgMus;
  if (!musicStateIsOn) {
    StopAudio(bgMus);
    StopBgTakeTurns();
  } else if (BgTakeTurnsAudioName.empty()) {
    // Harmless when the event repeats, since playClip() leaves live music as it is.
    PlayAudio(bgMus);
  } else if (!liveSource(*currentTrack())) {
    // A repeat of the event while a track plays leaves it playing.
    PlayBgTakeTurns(0);
  }
}

void TesmerSDK_AudioMgr::onSoundChange() {
  // Affects sounds started from now on; those already playing run to their end.
  soundStatueIsOn = storage().GetBool(TesmerSDK_GlobalValue::SoundSwitch, true, false);
}

void TesmerSDK_AudioMgr::onVolumeChange() {
  float stored = storage().GetFloat(TesmerSDK_GlobalValue::AudioVolControl, 1, false);
  // A stored 1.7 becomes 1 and -0.2 becomes 0. NaN and infinity become 1; the finite test comes
  // first because clamp would let NaN through.
  float volume = std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 1.0f;
  // NaN is unequal to everything, so it is reported here too.
  if (volume != stored) {
    eng::Log::warning(std::string("TesmerSDK_AudioMgr: \"") + TesmerSDK_GlobalValue::AudioVolControl + "\" holds " +
                      tesmer_detail::decimalText(stored) + ", not a volume from 0 to 1; the volume is " +
                      tesmer_detail::decimalText(volume));
  }
  ChangeAudioValue(volume);
}

void TesmerSDK_AudioMgr::onVibrateChange() {
  vibrateStatueIsOn = storage().GetBool(TesmerSDK_GlobalValue::VibrateSwitch, true, false);
}

// --- taking turns

const std::string* TesmerSDK_AudioMgr::currentTrack() const {
  if (BgTakeTurnsAudioName.empty()) return nullptr;
  // ClearAudioData() keeps the index, so a shorter list built afterwards may not reach it; the
  // first track then stands in. A negative index turns huge in the cast and ends there too.
  size_t index = static_cast<size_t>(BgTakeTurnsInd) < BgTakeTurnsAudioName.size() ? BgTakeTurnsInd : 0;
  return &BgTakeTurnsAudioName[index];
}

void TesmerSDK_AudioMgr::removeTurnsTimer() {
  // Timer ids start at 1, so 0 means none was made. The id of a timer that has already finished
  // may be passed again, as unknown ids do nothing.
  if (TurnsAudioTimerId > 0) TesmerSDKTimer::removeTimer(TurnsAudioTimerId);
}

void TesmerSDK_AudioMgr::scheduleNextTrack(float seconds) {
  removeTurnsTimer();
  // Owned by the manager, so the timer cannot fire into it after it is destroyed.
  TurnsAudioTimerId = TesmerSDKTimer::Once(
      seconds,
      [this] {
        // Stops the old track while the index still names it. A list of one track needs this
        // order: the next track is the same one, and playClip() would refuse it while it is live.
        StopBgTakeTurns();
        PlayBgTakeTurns(BgTakeTurnsInd + 1);
      },
      this);
}

void TesmerSDK_AudioMgr::PlayBgTakeTurns(int curBgInd) {
  if (BgTakeTurnsAudioName.empty()) return;
  // Wraps round: with three tracks, index 3 after the last one becomes 0.
  if (curBgInd < 0 || static_cast<size_t>(curBgInd) >= BgTakeTurnsAudioName.size()) curBgInd = 0;
  BgTakeTurnsInd = curBgInd;
  // The next turn is scheduled from the play callback, so it counts from the real start, even
  // after a slow load. If the track does not start, no timer is set.
  PlayAudio(BgTakeTurnsAudioName[static_cast<size_t>(curBgInd)], [this](eng::AudioSource* source) {
    float length = source->clip->length();
    eng::Log::debug(tesmer_detail::decimalText(length) + "-----delaytime");
    scheduleNextTrack(length);
  });
}

void TesmerSDK_AudioMgr::StopBgTakeTurns() {
  if (BgTakeTurnsAudioName.empty()) return;
  StopAudio(*currentTrack());
  removeTurnsTimer();
}

void TesmerSDK_AudioMgr::PauseBgTakeTurns() {
  if (BgTakeTurnsAudioName.empty()) return;
  PauseSound(*currentTrack());
  // Otherwise the timer would change tracks during the pause; ResumeBgTakeTurns() sets a new one.
  removeTurnsTimer();
}

void TesmerSDK_AudioMgr::ResumeBgTakeTurns(bool isPlayIfHaveNo) {
  if (BgTakeTurnsAudioName.empty()) return;
  // Copied because currentTrack() points into the list.
  const std::string track = *currentTrack();
  eng::AudioSource* source = liveSource(track);
  if (!source) {
    // With nothing live, the round begins again at the first track, not where it left off.
    if (isPlayIfHaveNo) PlayBgTakeTurns(0);
    return;
  }
  if (source->isPlaying()) return;
  resume(*source, track);
  // Only the rest of the clip is waited for: 60 s paused at 45 s gives 15 s. resume() must come
  // first, as it puts the source back to the saved position.
  scheduleNextTrack(source->clip->length() - source->time());
}

// --- lengths and vibration

void TesmerSDK_AudioMgr::GetAudioTime(const std::string& name, std::function<void(float)> resovel) {
  const TesmerSDK_musInfo* info = entry(name);
  if (!info) {
    warnUnknown(name);
    return;
  }
  // May load the clip just to measure it. The answer comes later for an asynchronous entry, and
  // not at all when the clip is missing.
  withClip(name, *info, std::nullopt, [resovel = std::move(resovel)](std::shared_ptr<eng::AudioClip> clip) {
    if (resovel) resovel(clip->length());
  });
}

void TesmerSDK_AudioMgr::vibrate(std::function<void()> resovel) {
  if (!vibrateStatueIsOn) return;
  if (resovel) {
    // A given callback replaces the platform's vibration; with the switch off neither happens.
    resovel();
  } else {
    eng::Platform::vibrate(eng::HapticStrength::Medium);
  }
}

void TesmerSDK_AudioMgr::vibrateByPlatform(int s) {
  if (!vibrateStatueIsOn || !eng::Platform::isAndroid()) return;
  // Empty until SetHostVibrate() supplies a call, and again after a statics reset; then nothing
  // vibrates.
  if (auto& call = hostVibrate()) call(s);
}

void TesmerSDK_AudioMgr::SetHostVibrate(std::function<void(int)> call) { hostVibrate() = std::move(call); }
