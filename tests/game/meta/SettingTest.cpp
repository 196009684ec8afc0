// The settings dialog, through taps on its template: the switches and the vibration levels as
// stored, the board's pause and the home screen's variant, and where its buttons lead.
#include <climits>

#include "PanelFixture.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/meta/G1_Pondro_PropListShow.h"
#include "game/meta/G1_Pondro_Setting.h"

namespace {

using ::testing::ElementsAre;

// Under this key the levels are 0 off, 1 medium, 2 light and 3 heavy, so the numbers don't rise
// with the strength. The dialog keeps the on/off switch apart from it, as a text under
// "Key_Vibrate".
constexpr const char* kLevelKey = "Key_Vibrate_Force";

// Two kinds of path are in use: find() and shown() start below the dialog's panel, while tap()
// needs the path from "setting" on. A tap is then checked on both sides, in the store and in what
// the dialog shows, since either could change without the other.
class SettingTest : public PanelTest {
 protected:
  // The scene has to be entered before the dialog opens, because the active scene decides between
  // the board's variant and the home screen's. A failed open is reported but doesn't stop the test
  // here, so the pointer returned can then be null.
  G1_Pondro_Setting* openOn(const std::string& scene) {
    enterScene(scene);
    G1_Pondro_Setting* setting = open<G1_Pondro_Setting>("setting");
    EXPECT_NE(setting, nullptr);
    stepFrames(kAnimaFrames);  // its buttons are locked while it appears
    return setting;
  }

  // An empty path gives the panel itself, which the tests use to measure its height.
  eng::Node* find(const std::string& path) { return world.find("Canvas/setting/panel/" + path); }
  bool shown(const std::string& path) { return find(path)->activeInHierarchy(); }
  // Call it once a level has been stored as a number: the result of the lookup is dereferenced
  // unchecked, and std::get throws if the key holds a text.
  int32_t storedLevel() { return std::get<int32_t>(*prefs().find(kLevelKey)); }
  std::string storedText(const char* key) { return prefs().getString(key); }
  // The picture that the vibration button shows, by its file's name.
  std::string vibrationPicture() {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
    // With one, "G1_Pondro/res/ui/coin" would become "coin". An image without a sprite gives "",
    // which matches no expected picture.
    const auto& sprite = find("vibrationRow/vibration")->getComponent<eng::Image>()->sprite();
    return sprite ? sprite->path().substr(sprite->path().rfind('/') + 1) : "";
  }
  // Gives the first toggle found on, in the order of the list, or "none", so that a dialog with no
  // level chosen fails with a readable value.
  std::string levelToggleOn() {
    for (const char* level : {"off", "light", "medium", "heavy"}) {
      if (find(std::string("vibrationRow/levels/") + level)->getComponent<eng::Toggle>()->isOn()) return level;
    }
    return "none";
  }
};

TEST_F(SettingTest, WithNothingStoredMusicAndSoundAreOnAndTheVibrationMedium) {
  openOn("G1_Pondro_Game");
  EXPECT_TRUE(shown("musicRow/music/on"));
  EXPECT_FALSE(shown("musicRow/music/off"));
  EXPECT_TRUE(shown("soundRow/sound/on"));
  EXPECT_FALSE(shown("soundRow/sound/off"));
  EXPECT_EQ(vibrationPicture(), "vibrate_medium");
  EXPECT_EQ(levelToggleOn(), "medium");
}

// With nothing stored the dialog starts at medium, level 1, so four taps go 1, 2, 3, 0 and back to
// 1. The switch reads "0" at level 0 and "1" at the other three.
TEST_F(SettingTest, TheVibrationStepsMediumLightHeavyOffAndBackWithTheSwitchKeptInLine) {
  openOn("G1_Pondro_Game");
  recordEvents({"vibrateTogChange"});
  struct Step {
    int32_t level;
    const char* picture;
    const char* toggle;
    const char* vibrate;
  };
  // The order of the rows matters: each tap steps on from the level that the row before it left in
  // the store.
  for (auto [level, picture, toggle, vibrate] :
       {Step{2, "vibrate_light", "light", "1"}, Step{3, "vibrate_heavy", "heavy", "1"},
        Step{0, "vibrate_off", "off", "0"}, Step{1, "vibrate_medium", "medium", "1"}}) {
    tap("setting/panel/vibrationRow/vibration");
    EXPECT_EQ(storedLevel(), level);
    EXPECT_EQ(storedText("Key_Vibrate"), vibrate) << level;
    EXPECT_EQ(vibrationPicture(), picture);
    EXPECT_EQ(levelToggleOn(), toggle);
  }
  // One event for each of the four taps, the tap to off included.
  EXPECT_EQ(events.size(), 4u);
  EXPECT_TRUE(log.contains("haptic light (no haptic device)")) << "each step plays its strength";
  EXPECT_TRUE(log.contains("haptic heavy (no haptic device)"));
}

// Unlike the button, a toggle jumps straight to its level, here from 0 to 3 without passing 1 and
// 2. Leaving off also has to turn the switch back to "1".
TEST_F(SettingTest, ALevelsToggleChoosesThatLevel) {
  openOn("G1_Pondro_Home");
  tap("setting/panel/vibrationRow/levels/off");
  EXPECT_EQ(storedLevel(), 0);
  EXPECT_EQ(storedText("Key_Vibrate"), "0");
  EXPECT_EQ(vibrationPicture(), "vibrate_off");
  EXPECT_EQ(levelToggleOn(), "off");
  tap("setting/panel/vibrationRow/levels/heavy");
  EXPECT_EQ(storedLevel(), 3);
  EXPECT_EQ(storedText("Key_Vibrate"), "1");
  EXPECT_EQ(levelToggleOn(), "heavy");
}

// The store can be edited by hand or by the tracking inspector: a level none of 0 … 3 would
// pick a picture that is not there and step on from it.
TEST_F(SettingTest, AStoredLevelOutsideTheFourReadsAsMediumAndStepsToLight) {
  // -1 and 4 are the nearest values outside the range. The two extremes cover a step that simply
  // added 1, which would overflow at INT_MAX.
  for (int32_t stored : {-1, 4, INT_MAX, INT_MIN}) {
    prefs().setInt(kLevelKey, stored);
    openOn("G1_Pondro_Game");
    EXPECT_EQ(vibrationPicture(), "vibrate_medium") << stored;
    tap("setting/panel/vibrationRow/vibration");
    // A stored 4 counts as medium, level 1, so the next step stores 2 and the bad value is gone
    // from the store.
    EXPECT_EQ(storedLevel(), 2) << stored;
    // The old dialog must be gone before the next round, or the paths would find it instead of the
    // one opened on the new value. A destroyed node lives to the end of its frame, hence the step.
    world.find("Canvas/setting")->destroy();
    stepFrames(1);
  }
  // Here the type is wrong rather than the number: the same key now holds a text, and opening the
  // dialog has to cope with it.
  prefs().setString(kLevelKey, "loud");
  openOn("G1_Pondro_Game");
  EXPECT_EQ(vibrationPicture(), "vibrate_medium") << "a text is no level";
}

TEST_F(SettingTest, MusicAndSoundFlipAndTellTheAudioManager) {
  openOn("G1_Pondro_Game");
  recordEvents({"musTogChange", "soundTogChange", "vibrateTogChange"});
  tap("setting/panel/musicRow/music");
  EXPECT_EQ(storedText("Key_BgMusic"), "0");
  EXPECT_FALSE(shown("musicRow/music/on"));
  EXPECT_TRUE(shown("musicRow/music/off"));
  // The music switch also raises the events of the sound and the vibration, while the sound switch
  // below raises two. ElementsAre checks the order as well.
  EXPECT_THAT(events, ElementsAre("musTogChange", "soundTogChange", "vibrateTogChange"));
  events.clear();
  tap("setting/panel/soundRow/sound");
  EXPECT_EQ(storedText("Key_Sound"), "0");
  EXPECT_TRUE(shown("soundRow/sound/off"));
  EXPECT_THAT(events, ElementsAre("soundTogChange", "vibrateTogChange"));
  // Music goes back on while sound stays off, so the last two checks would notice an audio manager
  // that mixed up the two flags.
  tap("setting/panel/musicRow/music");
  EXPECT_EQ(storedText("Key_BgMusic"), "1");
  EXPECT_TRUE(shown("musicRow/music/on"));
  EXPECT_TRUE(MO_Tool::audioMgr().musicStateIsOn) << "the audio manager follows";
  EXPECT_FALSE(MO_Tool::audioMgr().soundStatueIsOn);
}

TEST_F(SettingTest, OnTheBoardTheLevelIsPausedUntilContinueOrRestart) {
  for (const char* button : {"continue", "restart", "close"}) {
    // Cleared in each round, so that the true found after opening comes from the dialog and not
    // from an earlier round.
    G1_Pondro_Global::isPause = false;
    G1_Pondro_Setting* setting = openOn("G1_Pondro_Game");
    int restarts = 0;
    // The callback refers to a local of this round, which holds because the dialog is gone by the
    // round's end.
    setting->restartFun = [&restarts] { ++restarts; };
    EXPECT_TRUE(G1_Pondro_Global::isPause);
    EXPECT_TRUE(shown("continue"));
    EXPECT_FLOAT_EQ(eng::RectTransform(*find("")).size().y, 800);
    tap(std::string("setting/panel/") + button);
    EXPECT_FALSE(G1_Pondro_Global::isPause) << button;
    EXPECT_EQ(restarts, std::string(button) == "restart" ? 1 : 0);
    // The pause is lifted by the tap itself, but the dialog needs its closing animation before its
    // node disappears.
    stepFrames(kAnimaFrames);
    EXPECT_EQ(world.find("Canvas/setting"), nullptr) << button;
  }
}

TEST_F(SettingTest, OnTheHomeScreenItIsShortTitledSettingsWithoutTheBoardsButtons) {
  G1_Pondro_Global::isPause = false;
  openOn("G1_Pondro_Home");
  EXPECT_FLOAT_EQ(eng::RectTransform(*find("")).size().y, G1_Pondro_Setting::kHomeBodyHeight);
  EXPECT_EQ(find("title")->getComponent<eng::Text>()->text(), "Settings");
  for (const char* button : {"continue", "restart", "home", "album", "propList"}) EXPECT_FALSE(shown(button));
  EXPECT_FALSE(G1_Pondro_Global::isPause);
  // The opposite start from the check above: opening must not set the flag, and closing must not
  // clear it.
  G1_Pondro_Global::isPause = true;  // as the game starts: the next board's clock waits for a first move
  tap("setting/panel/close");
  EXPECT_TRUE(G1_Pondro_Global::isPause) << "the home screen leaves the pause flag alone";
}

TEST_F(SettingTest, HomeLeavesForTheHomeSceneATenthOfASecondLater) {
  // The target scene has to be registered before it can be loaded. Its builder is empty, as the
  // test looks at the scene's name and at the log.
  world.scenes().add(G1_Pondro_Setting::kHomeScene, [](eng::Scene&) {});
  openOn("G1_Pondro_Game");
  tap("setting/panel/home");
  // At 60 frames a second four frames are about 0.07 s, short of the delay, and the six after them
  // bring it to about 0.17 s.
  stepFrames(4);
  EXPECT_EQ(world.scenes().activeScene().name(), "G1_Pondro_Game");
  stepFrames(6);
  EXPECT_EQ(world.scenes().activeScene().name(), G1_Pondro_Setting::kHomeScene);
  EXPECT_TRUE(log.contains("跳转场景完成"));
}

TEST_F(SettingTest, ThePropListTakesItsPlaceAndTheLevelStaysPaused) {
  openOn("G1_Pondro_Game");
  tap("setting/panel/propList");
  stepFrames(3);
  // An assertion that ends the test, since the tap on the list's close button below needs the
  // panel to be there.
  ASSERT_NE(world.find("Canvas/propListShow"), nullptr);
  stepFrames(kAnimaFrames);
  EXPECT_EQ(world.find("Canvas/setting"), nullptr);
  tap("propListShow/panel/close");
  stepFrames(kAnimaFrames);
  EXPECT_EQ(world.find("Canvas/propListShow"), nullptr);
  // Neither handing over to the list nor closing the list lifts the pause, in contrast to the
  // dialog's own continue, restart and close.
  EXPECT_TRUE(G1_Pondro_Global::isPause);
}

TEST_F(SettingTest, TheAlbumOpensWithItsBackButtonShown) {
  // The template has its back button inactive, so finding it active proves that opening from the
  // settings switched it on. The node is found as "albumPage2", after the template's file, not as
  // the "album" that the template names.
  own.write("G1_Pondro/prefab/albumPage2.json",
            R"({"name": "album", "children": [{"name": "back", "active": false}]})");
  openOn("G1_Pondro_Game");
  tap("setting/panel/album");
  stepFrames(3);
  ASSERT_NE(world.find("Canvas/albumPage2/back"), nullptr);
  EXPECT_TRUE(world.find("Canvas/albumPage2/back")->activeInHierarchy());
}

}  // namespace
