/*
 * Checks the audio manager's channels, switches, pauses and timed plays against a world stepped by
 * hand. The clips are silent but of exact length, so the end of a sound or of a turn falls on a
 * known frame. Settings are written to storage and then announced by an event, and the outcome is
 * read from the manager's audioList through live() and source(). A test calls init() or Init
 * before it plays anything, since a name the manager has not been given plays nothing.
 */
#include "sdk/framework/TesmerSDK_AudioMgr.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalEventValue.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "support/TempDir.h"
#include "support/WavBytes.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kRate = eng::AudioClip::kFrequency;

// A silent WAV file in the mixing format, so that its length is exact.
std::string wav(float seconds) {
  // Two samples for each moment, one per channel.
  return wavBytes(std::vector<int16_t>(static_cast<size_t>(seconds * kRate) * 2), kRate, 2);
}

// A clip made in memory, for the tests that hand it over in the sound's info and need no file.
std::shared_ptr<eng::AudioClip> silence(const std::string& name, float seconds) {
  return std::make_shared<eng::AudioClip>("G1_Pondro/audio/" + name,
                                          std::vector<int16_t>(static_cast<size_t>(seconds * kRate) * 2));
}

class AudioMgrTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerAudioTypes();
    // The game's name is also the folder the files below are written to, which is where clips are
    // looked up by name.
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    TesmerSDK_GlobalValue::bgMus = "BGM";
    tree.write("G1_Pondro/audio/BGM.wav", wav(2));
    tree.write("G1_Pondro/audio/click.wav", wav(0.1f));
    tree.write("G1_Pondro/audio/hint.wav", wav(0.1f));
    tree.write("G1_Pondro/audio/win.wav", wav(3));
    world.service<eng::Resources>().setRoots({tree.path()});
    TesmerSDKTimer::Init();
  }

  TesmerSDK_AudioMgr& audio() { return *TesmerSDK_AudioMgr::GetInstance(); }
  TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

  // Music "BGM", the sounds "click", "win" and "hint" (at most every 0.5 s), and "tips", which
  // has no file.
  void init(bool playOnInit = false) {
    audio().Init({{"BGM", {1, true, true}},
                  {"click", {1, false, false}},
                  {"win", {0.5f, false, false}},
                  {"hint", {1, false, false, 0.5f}},
                  {"tips", {1, false, false}}},
                 false, playOnInit);
  }

  void setSwitch(const char* key, const char* event, bool on) {
    // The event carries no value, so the new one has to be in storage before the trigger; the
    // other way round, a listener would read the old setting.
    storage().SetBool(key, on, false);
    TesmerSDK_EventCenter::GetInstance()->EventTrigger(event);
  }

  std::vector<std::string> live() {
    std::vector<std::string> names;
    for (const auto& entry : audio().audioList) {
      // An entry can outlast its source, so empty ones are skipped. A name appears once for each
      // copy playing, in list order.
      if (entry.source) names.push_back(entry.name);
    }
    return names;
  }
  // The first live source of that name, or null; with several copies playing, the others are not
  // reached.
  eng::AudioSource* source(const std::string& name) {
    for (const auto& entry : audio().audioList) {
      if (entry.name == name && entry.source) return entry.source.get();
    }
    return nullptr;
  }
  size_t warnings(const std::string& fragment) const {
    size_t count = 0;
    // Counts lines of any level that contain the fragment; each comparison adds 0 or 1.
    for (const auto& line : log.lines()) count += line.text.find(fragment) != std::string::npos;
    return count;
  }

  TempDir tree;
};

TEST_F(AudioMgrTest, TheSoundSwitchGovernsNewPlaysAndFinishedSoundsAreCleanedUp) {
  // Set before init() and without an event, so the manager has to read the stored switch for
  // itself.
  storage().SetBool("Key_Sound", false, false);
  init();
  int calls = 0;
  audio().PlayAudio("click", [&](eng::AudioSource*) { ++calls; });
  EXPECT_THAT(live(), IsEmpty());
  // A play that is dropped does not call back, so callers cannot count on getting a source.
  EXPECT_EQ(calls, 0);

  setSwitch("Key_Sound", TesmerSDK_GlobalEventValue::soundTogChange, true);
  eng::AudioSource* given = nullptr;
  audio().PlayAudio("click", [&](eng::AudioSource* made) { given = made; });
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(given, source("click"));
  EXPECT_TRUE(given->isPlaying());
  EXPECT_EQ(given->node(), world.find("Sound"));
  // In the persistent scene the sounds are not cut off when another scene loads.
  EXPECT_EQ(given->node()->scene(), &world.scenes().persistentScene());

  setSwitch("Key_Sound", TesmerSDK_GlobalEventValue::soundTogChange, false);
  // Half of the 0.1 s click. The switch is off by now but only governs new plays; two more steps
  // bring the time to 0.15 s, past the end.
  stepFrames(1, 0.05f);
  EXPECT_TRUE(given->isPlaying()) << "a sound that plays goes on";
  stepFrames(2, 0.05f);
  EXPECT_THAT(live(), IsEmpty()) << "gone in the frame after it ended";
  stepFrames(1);
  // The component leaves its node a frame after the list has let go of it, while the "Sound" node
  // stays for the next play.
  EXPECT_EQ(world.find("Sound")->getComponent<eng::AudioSource>(), nullptr);
}

TEST_F(AudioMgrTest, MusicPlaysOnceAndFollowsItsSwitchInStorage) {
  init();
  EXPECT_THAT(live(), IsEmpty()) << "nothing starts at Init unless asked";
  audio().PlayAudio("BGM");
  // A second play of the same music is dropped; sounds, by contrast, may overlap themselves.
  audio().PlayAudio("BGM");
  EXPECT_THAT(live(), ElementsAre("BGM"));
  EXPECT_TRUE(source("BGM")->loop);
  EXPECT_TRUE(log.contains("play---muisc:BGM"));

  // No event is triggered here, unlike in setSwitch: a change made through FixedKey reaches the
  // manager by itself.
  storage().FixedKey("Key_BgMusic", "false");
  EXPECT_FALSE(audio().musicStateIsOn);
  EXPECT_THAT(live(), IsEmpty());
  audio().PlayAudio("BGM");
  EXPECT_THAT(live(), IsEmpty()) << "the music channel is off";

  storage().FixedKey("Key_BgMusic", "true");
  EXPECT_THAT(live(), ElementsAre("BGM"));
  // An event that changes nothing must not start a second copy of the music.
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(TesmerSDK_GlobalEventValue::musTogChange);
  EXPECT_THAT(live(), ElementsAre("BGM"));
}

TEST_F(AudioMgrTest, ASoundWithAnIntervalPlaysAtMostOncePerInterval) {
  init();
  int plays = 0;
  auto count = [&](eng::AudioSource*) { ++plays; };
  for (int i = 0; i < 3; ++i) audio().PlayAudio("hint", count);
  EXPECT_EQ(plays, 1);
  stepFrames(3, 0.1f);
  audio().PlayAudio("hint", count);
  EXPECT_EQ(plays, 1) << "0.3 s later: dropped, not queued";
  // Now 0.6 s after the play that was heard, but 0.3 s after the dropped one. It plays, so a
  // dropped call does not start the interval again.
  stepFrames(3, 0.1f);
  audio().PlayAudio("hint", count);
  EXPECT_EQ(plays, 2) << "0.6 s later";
}

TEST_F(AudioMgrTest, StopPauseAndResumeActOnTheChannelAskedFor) {
  init();
  audio().PlayAudio("BGM");
  audio().PlayAudio("win");
  stepFrames(2, 0.25f);
  audio().PauseAllAudio(TesmerSDK_AudioType::Mus);
  // One more second passes. The paused music stays at 0.5 s while the sound runs on to 1.5 s,
  // which the two times below tell apart.
  stepFrames(4, 0.25f);
  EXPECT_FALSE(source("BGM")->isPlaying());
  EXPECT_THAT(live(), ElementsAre("BGM", "win")) << "a paused source is kept";
  audio().ResumeAllSound(TesmerSDK_AudioType::Mus);
  EXPECT_TRUE(source("BGM")->isPlaying());
  EXPECT_FLOAT_EQ(source("BGM")->time(), 0.5f) << "the music goes on from where it paused";
  EXPECT_FLOAT_EQ(source("win")->time(), 1.5f) << "the sound was not touched";
  // Resuming takes the entry off the pause list; one left behind would be resumed again later.
  EXPECT_THAT(audio().audioPauseList, IsEmpty());

  audio().StopAllAudio(TesmerSDK_AudioType::Sound);
  EXPECT_THAT(live(), ElementsAre("BGM"));
  audio().PlayAudio("win");
  audio().PlayAudio("win");
  audio().PlayAudio("click");
  audio().PlayAudio("click");
  // The music, two copies of "win" and two of "click".
  ASSERT_EQ(live().size(), 5u);
  audio().StopAllAudio(TesmerSDK_AudioType::All);
  EXPECT_THAT(live(), IsEmpty());
}

TEST_F(AudioMgrTest, StopPauseOrResumeOfANameWithNothingLiveDoesNothing) {
  init();
  audio().PlayAudio("BGM");
  stepFrames(2, 0.25f);
  // "click" is known but not playing, and "nope" was never given to Init; both must leave the
  // music alone.
  for (const char* name : {"click", "nope"}) {
    audio().StopAudio(name);
    audio().PauseSound(name);
    audio().ResumeSound(name);
  }
  EXPECT_THAT(live(), ElementsAre("BGM"));
  EXPECT_TRUE(source("BGM")->isPlaying());
  EXPECT_FLOAT_EQ(source("BGM")->time(), 0.5f);

  audio().PauseSound("BGM");
  audio().ResumeSound("BGM");
  audio().ResumeSound("BGM");
  EXPECT_TRUE(source("BGM")->isPlaying());
  EXPECT_FLOAT_EQ(source("BGM")->time(), 0.5f) << "resuming what plays does not move it";
}

TEST_F(AudioMgrTest, NamesWithoutASoundAreLoggedAndPlayNothing) {
  init();
  audio().PlayAudio("tips");
  audio().PlayAudio("tips");
  EXPECT_THAT(live(), IsEmpty());
  EXPECT_EQ(warnings("the sound \"tips\" has no clip that loads; it plays nothing"), 1u) << "once per name";
  bool measured = false;
  // With no clip there is no length to report, so the callback is not run at all, not even with
  // zero.
  audio().GetAudioTime("tips", [&](float) { measured = true; });
  EXPECT_FALSE(measured);

  audio().PlayAudio("nope");
  EXPECT_TRUE(log.contains(" 声音资源:nope未初始化", eng::LogLevel::Warning));

  audio().PlayAudio("BGM");
  // Stops what plays and forgets the sounds given to Init, so even "click", which has a file, is
  // unknown until init() runs again.
  audio().ClearAudioData();
  EXPECT_THAT(live(), IsEmpty());
  log.clear();
  audio().PlayAudio("click");
  EXPECT_TRUE(log.contains(" 声音资源:click未初始化")) << "until Init runs again";
  init();
  audio().PlayAudio("click");
  EXPECT_THAT(live(), ElementsAre("click"));
}

TEST_F(AudioMgrTest, TheStoredVolumeIsKeptWithinZeroAndOne) {
  init();
  audio().PlayAudio("win");  // its own volume is 0.5
  // A stored 3 is cut to 1 and -2 is raised to 0, both with a log line. The limit 1 itself is in
  // range and logs nothing.
  const struct {
    float stored, volume;
    bool logged;
  } kCases[] = {{0.5f, 0.5f, false}, {3, 1, true}, {-2, 0, true}, {1, 1, false}};
  for (const auto& c : kCases) {
    log.clear();
    storage().SetFloat("Key_AudioVol", c.stored, false);
    TesmerSDK_EventCenter::GetInstance()->EventTrigger(TesmerSDK_GlobalEventValue::audioVolChange);
    EXPECT_EQ(audio().audioValue, c.volume) << c.stored;
    // The sound's own volume is multiplied by the stored one, and a source already playing follows
    // at once: 3 is cut to 1, giving 0.5 * 1 = 0.5. No frame is stepped, so "win" stays live
    // through all the cases.
    EXPECT_FLOAT_EQ(source("win")->volume(), 0.5f * c.volume) << c.stored;
    EXPECT_EQ(log.contains("not a volume from 0 to 1"), c.logged) << c.stored;
  }
}

TEST_F(AudioMgrTest, BackgroundTracksTakeTurnsAndAPauseHoldsTheTurn) {
  auto track = [](const char* name, float seconds) {
    TesmerSDK_musInfo info = TesmerSDK_musInfo::BgTakeTurns(1);
    info.clip = silence(name, seconds);
    return std::pair{std::string(name), info};
  };
  audio().Init({track("t1", 1), track("t2", 2), track("t3", 3)}, false, true);
  std::vector<std::string> heard;
  auto listen = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      world.step(0.25f);
      std::vector<std::string> now = live();
      // Exactly one track may sound at a time; a gap or an overlap is written as "?" and breaks
      // the comparison.
      heard.push_back(now.size() == 1 ? now[0] : "?");
    }
  };
  listen(24);
  std::vector<std::string> expected;
  // The first second has four steps but only three show "t1", since the list is read after each
  // step: at 1.0 s "t2" has already begun. It is heard for 8 steps up to 2.75 s and "t3" for 12 up
  // to 5.75 s; the last step, at 6 s, is "t1" again, 24 in all.
  for (auto [name, frames] : {std::pair{"t1", 3}, {"t2", 8}, {"t3", 12}, {"t1", 1}})
    expected.insert(expected.end(), frames, name);
  EXPECT_EQ(heard, expected) << "1, 2 and 3 s in turn, then the first again after 6 s";

  listen(4);  // t2 begins
  listen(2);  // 0.5 s into it
  audio().PauseBgTakeTurns();
  heard.clear();
  // Two seconds, more than the 1.5 s left to "t2", so a turn that kept counting through the pause
  // would have moved on to "t3".
  listen(8);
  EXPECT_EQ(heard, std::vector<std::string>(8, "t2")) << "paused, it holds its turn";
  audio().ResumeBgTakeTurns();
  heard.clear();
  // The 1.5 s left are six steps. The sixth reaches the end of "t2", and "t3" is heard from that
  // step on.
  listen(7);
  EXPECT_THAT(heard, ElementsAre("t2", "t2", "t2", "t2", "t2", "t3", "t3")) << "the 1.5 s it had left";
}

TEST_F(AudioMgrTest, ADelayedPlayWaitsForGameTime) {
  init();
  audio().PlayAudioDelayTime(0.5f, "click");
  // 0.4 s, just short of the delay. The 0.5 s of frames at time scale 0 then add nothing, and the
  // last 0.1 s completes it.
  stepFrames(4, 0.1f);
  EXPECT_THAT(live(), IsEmpty());
  world.setTimeScale(0);
  stepFrames(5, 0.1f);
  EXPECT_THAT(live(), IsEmpty()) << "held while the game's time stands";
  world.setTimeScale(1);
  stepFrames(1, 0.1f);
  EXPECT_THAT(live(), ElementsAre("click"));
}

TEST_F(AudioMgrTest, VibrationFollowsItsSwitchAndThePlatform) {
  init();
  std::vector<int> sent;
  // Stands in for the host's vibration call and records what it is sent.
  TesmerSDK_AudioMgr::SetHostVibrate([&](int s) { sent.push_back(s); });
  int called = 0;
  audio().vibrate([&] { ++called; });
  audio().vibrateByPlatform();
  EXPECT_EQ(called, 1);
  // vibrate() runs its callback on any platform with the switch on, while vibrateByPlatform()
  // reaches the host only on Android.
  EXPECT_THAT(sent, IsEmpty()) << "not on the desktop";

  eng::Platform::setRuntime(eng::RuntimePlatform::Android);
  audio().vibrateByPlatform();
  EXPECT_THAT(sent, ElementsAre(20));

  setSwitch("Key_Vibrate", TesmerSDK_GlobalEventValue::vibrateTogChange, false);
  audio().vibrate([&] { ++called; });
  audio().vibrateByPlatform();
  EXPECT_EQ(called, 1);
  // Still the one entry from before the switch went off, which silences both ways of vibrating.
  EXPECT_THAT(sent, ElementsAre(20));
}

}  // namespace
