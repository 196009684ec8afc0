// The lucky box, through taps on its template: its countdown as the album manager ticks it, the
// claim through a video, and the claims that must not pay.
#include "PanelFixture.h"
#include "engine/assets/Template.h"
#include "engine/ui/Text.h"
#include "game/level/BoardScene.h"
#include "game/meta/G1_Pondro_LuckyBox.h"

namespace {

using ::testing::ElementsAre;

// Drives the lucky box in a headless world by tapping its buttons and stepping frames, and judges
// it by the stored countdown, the labels and the reward panel. The stored number is the shared
// state: a claim sets it to 600, the album manager counts it down, and -1 stands there while a
// claim is free. In LuckyBoxTest the countdown moves only after startTheClock, so tests without it
// see a fixed number. The last test walks the same claim through the board scene, where the prop
// badges show the result.
constexpr const char* kCountdownKey = "pondro_luckyboxdata_record";
constexpr int kSecond = 60;  // frames

class LuckyBoxTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The panel opens over "Canvas", which PanelTest::SetUp does not create; entering this scene
    // brings it.
    enterScene("G1_Pondro_Game");
  }

  // The album manager, which ticks the countdown once a second for the whole run.
  void startTheClock() {
    auto albumMgr = world.service<eng::Resources>().load<eng::Template>("G1_Pondro/prefab/other/albumMgr");
    ASSERT_NE(albumMgr, nullptr);
    albumMgr->instantiate(nullptr);
  }

  G1_Pondro_LuckyBox* openBox() {
    G1_Pondro_LuckyBox* box = open<G1_Pondro_LuckyBox>("luckyBox");
    EXPECT_NE(box, nullptr);
    // With the three frames that open() steps, the box takes 22 frames to appear. That is less
    // than a second, so a box opened soon after the clock starts still shows the full countdown.
    stepFrames(kAnimaFrames);
    return box;
  }

  void store(int32_t seconds) { prefs().setInt(kCountdownKey, seconds); }
  int32_t stored() { return std::get<int32_t>(*prefs().find(kCountdownKey)); }
  eng::Node* find(const std::string& path) { return world.find("Canvas/luckyBox/panel/" + path); }
  // The box has to be open, since the node found is used without a null check.
  bool shown(const std::string& path) { return find(path)->activeInHierarchy(); }
  std::string timeShown() { return find("btnTime/time")->getComponent<eng::Text>()->text(); }
  bool boxOpen() { return world.find("Canvas/luckyBox") != nullptr; }
  static int32_t props(const char* key) { return G1_Pondro_Global::getPropNumByKey(key, 0); }
};

TEST_F(LuckyBoxTest, ANewPlayerFindsTheBoxReadyToClaim) {
  openBox();
  EXPECT_TRUE(shown("btnFree"));
  EXPECT_FALSE(shown("btnTime"));
}

TEST_F(LuckyBoxTest, CountsDownOnceASecondAndShowsTheClaimASecondAfterZero) {
  startTheClock();
  store(2);
  stepFrames(5);
  openBox();
  EXPECT_EQ(timeShown(), "0:02");
  EXPECT_TRUE(shown("btnTime"));
  EXPECT_FALSE(shown("btnFree"));
  // 5 frames, 22 for opening and these 60 make 87, so one tick has passed and 2 has become 1.
  stepFrames(kSecond);
  EXPECT_EQ(timeShown(), "0:01");
  stepFrames(kSecond);
  EXPECT_EQ(stored(), 0);
  EXPECT_FALSE(shown("btnTime")) << "in its last second";
  EXPECT_FALSE(shown("btnFree"));
  // Zero lasts a second of its own with neither button showing; the tick after it brings the
  // claim.
  stepFrames(kSecond);
  EXPECT_TRUE(shown("btnFree"));
  EXPECT_FALSE(shown("btnTime"));
}

TEST_F(LuckyBoxTest, AClaimPaysThroughTheRewardPanelClosesTheBoxAndStartsTheCountdownAgain) {
  openBox();
  tap("luckyBox/panel/btnFree");
  EXPECT_EQ(stored(), 600);
  EXPECT_THAT(awardShown(), ElementsAre("bomb x1", "hint x1", "upset x1"));
  EXPECT_TRUE(awardButtonShown("btnVideo")) << "the double is on offer";
  stepFrames(kAnimaFrames);
  EXPECT_FALSE(boxOpen());
  collectAward();
  EXPECT_EQ(props("hint"), 101);
  EXPECT_EQ(props("bomb"), 101);
  EXPECT_EQ(props("upset"), 101);

  startTheClock();
  openBox();
  EXPECT_EQ(timeShown(), "10:00");
  EXPECT_TRUE(shown("btnTime"));
  EXPECT_FALSE(shown("btnFree"));
  stepFrames(kSecond);
  EXPECT_EQ(timeShown(), "9:59");
  // The claim button is hidden while the box counts, so the claim goes straight to btnCall instead
  // of through a tap.
  world.find("Canvas/luckyBox")->getComponent<G1_Pondro_LuckyBox>()->btnCall("free");
  stepFrames(kAwardPopFrames);
  EXPECT_EQ(awardPanelsOpen(), 0) << "a claim while it counts gives nothing";
  EXPECT_GT(stored(), 590) << "and leaves the countdown alone";
}

TEST_F(LuckyBoxTest, TwoTapsBeforeTheVideoEndsClaimOnce) {
  onAndroidWithAChannel();
  openBox();
  tap("luckyBox/panel/btnFree");
  EXPECT_TRUE(busyOverlayShown());
  // The overlay would take the second tap. Once it is gone, only the box itself can refuse the
  // claim.
  outlastBusyOverlay();
  tap("luckyBox/panel/btnFree");
  EXPECT_EQ(videosAsked(), 1) << "the box's own guard, the answer still pending";
  EXPECT_EQ(stored(), -1) << "nothing is claimed before the video ends";
  videoEnds(true);
  EXPECT_THAT(awardShown(), ElementsAre("bomb x1", "hint x1", "upset x1"));
  EXPECT_EQ(awardPanelsOpen(), 1);
  EXPECT_EQ(stored(), 600);
}

TEST_F(LuckyBoxTest, AVideoThatEndsAfterTheCountdownStartedAgainPaysNothing) {
  onAndroidWithAChannel();
  openBox();
  tap("luckyBox/panel/btnFree");
  G1_Pondro_Global::getLuckyBox(0, true);  // claimed elsewhere meanwhile
  // The answer arrives with 600 already stored; a second payment would show as an open reward
  // panel.
  videoEnds(true);
  stepFrames(kAwardPopFrames);
  EXPECT_EQ(awardPanelsOpen(), 0);
  EXPECT_TRUE(boxOpen());
  EXPECT_EQ(stored(), 600);
  EXPECT_TRUE(log.contains("the countdown started again while the video played; nothing is given"));
}

TEST_F(LuckyBoxTest, AMissedVideoClaimsNothingAndTheBoxCanBeTriedAgain) {
  onAndroidWithAChannel();
  openBox();
  tap("luckyBox/panel/btnFree");
  videoEnds(false);
  stepFrames(kAwardPopFrames);
  EXPECT_EQ(awardPanelsOpen(), 0);
  EXPECT_EQ(stored(), -1);
  EXPECT_TRUE(boxOpen());
  // The overlay has to go before the button can be tapped. The second request then shows that a
  // miss lets the box ask again.
  outlastBusyOverlay();
  tap("luckyBox/panel/btnFree");
  EXPECT_EQ(videosAsked(), 2);
}

// ---------------------------------------------------------------- on the board

class LuckyBoxOnTheBoardTest : public BoardSceneTest {
 protected:
  std::string badge(const std::string& prop) {
    return world.find("Canvas/bottomUI/props/" + prop + "/num/Text")->getComponent<eng::Text>()->text();
  }
};

TEST_F(LuckyBoxOnTheBoardTest, TheBoardCountsTheClaimedPropsOnceTheyAreCollected) {
  loadBoard();
  ASSERT_TRUE(tapNode("Canvas/topUI/lucky"));
  // 22 frames are the same wait as in openBox, three to load and 19 to appear; the 16 after the
  // claim are the reward panel's pop-in.
  stepFrames(22);
  ASSERT_TRUE(tapNode("Canvas/luckyBox/panel/btnFree"));
  stepFrames(16);
  EXPECT_EQ(badge("hint"), "100") << "nothing is credited before get";
  ASSERT_TRUE(tapNode("Canvas/awardGetPanel/panel/btnGet"));
  for (const char* prop : {"hint", "bomb", "upset"}) EXPECT_EQ(badge(prop), "101") << prop;
}

}  // namespace
