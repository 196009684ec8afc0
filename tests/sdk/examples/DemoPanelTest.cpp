// The SDK's example scene as the player opens it: from its template in the resource tree, with
// the art the build makes, played through the real pointer input.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/platform/AndroidHost.h"
#include "engine/platform/Screen.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/examples/TesmerSDK_DemoPanel.h"
#include "sdk/services/TesmerSDKBase.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_CommonInit.h"
#include "support/WorldFixture.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/StandIns.h"

namespace {

// Every test starts with the scene open and `panel` set. SetUp calls open() last, when types,
// screen size and resource roots are ready, so a subclass can override it to put something in
// place before the scene loads.
class DemoPanelTest : public WorldTest {
 protected:
  void SetUp() override {
    // Component types are registered before any scene loads, so that the template can name them.
    eng::registerEngineTypes();
    registerSdkExampleTypes();
    eng::Screen::setSize(720, 1560);
    auto& resources = world.service<eng::Resources>();
    // Two roots: the templates come from the source assets and the built art from the generated
    // ones.
    resources.setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
    world.scenes().addSource(eng::sceneTemplates(resources, {"TesmerSDK/scenes"}));
    open();
  }
  // Loads the scene, as the player does first, and takes its panel.
  virtual void open() {
    world.scenes().loadScene("Demo");
    stepFrames(2);
    // Taken anew on each call, because loading the scene again replaces the panel and leaves the
    // old pointer stale.
    panel = world.find("Canvas")->getComponent<TesmerSDK_DemoPanel>();
    ASSERT_NE(panel, nullptr);
  }

  // Looks the button up on each call, so it also finds the label of a scene loaded later. The
  // reference must not be kept across a load.
  eng::Text& label(const std::string& button = "button") const {
    return *world.find("Canvas/" + button + "/label")->getComponent<eng::Text>();
  }

  TesmerSDK_DemoPanel* panel = nullptr;
};

TEST_F(DemoPanelTest, LaysTheTilePicturesOutInRowsOfEight) {
  eng::Node* tiles = world.find("Canvas/tiles");
  // 44 pictures and the inactive item they are copied from.
  ASSERT_EQ(tiles->childCount(), 45u) << "the item it copies, and one copy per picture";
  EXPECT_FALSE(tiles->child(0)->activeSelf());
  auto centre = [&](int code) {
    return eng::RectTransform(*tiles->find("tile" + std::to_string(code))).worldPosition();
  };
  EXPECT_FLOAT_EQ(centre(2).x - centre(1).x, 84) << "a cell and its spacing";
  // With eight to a row, picture 9 is the first of row two, so it shares its x with picture 1 and
  // lies one step of 84 lower. World y grows upwards, hence the order of the subtraction below.
  EXPECT_FLOAT_EQ(centre(9).x, centre(1).x) << "the ninth picture starts the second row";
  EXPECT_FLOAT_EQ(centre(1).y - centre(9).y, 84);
}

TEST_F(DemoPanelTest, ATapOnTheButtonReachesTheCommandBouncesAndCounts) {
  ASSERT_TRUE(eng::tapNode(world, "Canvas/button"));
  EXPECT_EQ(panel->taps(), 1);
  EXPECT_EQ(label().text(), "点了 1 次 · tapped");
  EXPECT_TRUE(log.contains("demo: tap 1 on the button"));
  EXPECT_TRUE(world.find("Canvas/button")->getComponent<eng::AudioSource>()->isPlaying());
  // Three frames in, the bounce is still under way; after 30 more the scale must be exactly 1
  // again, or repeated taps would leave the button a little larger each time.
  stepFrames(3);
  EXPECT_GT(world.find("Canvas/button")->localScale().x, 1) << "mid-bounce";
  stepFrames(30);
  EXPECT_FLOAT_EQ(world.find("Canvas/button")->localScale().x, 1);
}

TEST_F(DemoPanelTest, TheCountsKeepInsideTheirButtonsHoweverLongTheyGrow) {
  for (int i = 0; i < 12; ++i) {
    eng::tapNode(world, "Canvas/button");
    eng::tapNode(world, "Canvas/video");
  }
  // Makes sure that the labels have grown to two digits; shorter texts might fit without shrinking
  // and prove nothing.
  ASSERT_EQ(label().text(), "点了 12 次 · tapped");
  ASSERT_EQ(label("video").text(), "看完 12 次 · watched");
  for (eng::Text* count : {&label(), &label("video")}) {
    eng::Rect box = eng::RectTransform(*count->node()).rect();
    auto lines = count->layoutLines();
    // One line means that the text shrank to fit and was not wrapped. The smaller effective size
    // shows that it would have been too wide at its own size, and the two edges are then checked
    // against the button's label box.
    ASSERT_EQ(lines.size(), 1u) << count->text();
    EXPECT_LT(count->effectiveFontSize(), count->fontSize()) << "it had to shrink";
    EXPECT_GE(lines[0].left, box.min.x) << count->text();
    EXPECT_LE(lines[0].left + lines[0].width, box.max().x) << count->text();
  }
}

TEST_F(DemoPanelTest, WithoutAHostAVideoIsWatchedAtOnceAndAnInterstitialIsALogLine) {
  ASSERT_TRUE(eng::tapNode(world, "Canvas/video"));
  // No frame is stepped between the tap and this check: without a host the reward comes inside the
  // tap itself.
  EXPECT_EQ(panel->videosWatched(), 1);
  EXPECT_EQ(label("video").text(), "看完 1 次 · watched");
  EXPECT_TRUE(log.contains("demo: video 1 watched"));
  ASSERT_TRUE(eng::tapNode(world, "Canvas/interstitial"));
  EXPECT_TRUE(log.contains("------sdk base:其他插屏"));
}

TEST_F(DemoPanelTest, TheSdkStartsOnceWhateverTheSceneIsOpenedAgain) {
  EXPECT_TRUE(TesmerSDK_CommonInit::isInitOver);
  TesmerSDKManager* sdk = TesmerSDKManager::GetInstance();
  TesmerSDKBase* platform = &sdk->sdk();
  std::string device = sdk->openid_uuid;
  // Loads the scene a second time in the same world. The manager, its platform object and the
  // device id must all be the same afterwards, or a return to the scene would start the SDK twice
  // and change the player's identity.
  open();
  EXPECT_EQ(TesmerSDKManager::GetInstance(), sdk);
  EXPECT_EQ(&sdk->sdk(), platform);
  EXPECT_EQ(sdk->openid_uuid, device);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/video"));
  EXPECT_EQ(panel->videosWatched(), 1) << "the new panel counts";
}

// The demo as `pondro --host dev` shows it: the adverts as the development host's stand-ins.
class DemoWithTheDevelopmentHost : public DemoPanelTest {
 protected:
  // The host goes in before the scene loads, so the panel meets it from its first frame. Installed
  // later, the SDK could already have come up without one.
  void open() override {
    devhost::DevHostSettings settings = devhost::DevHostSettings::load(PONDRO_DEVHOST_FILE);
    // One second, so that the 70 frames the tests step, about 1.17 s, outlast the video.
    settings.videoSeconds = 1;
    devhost::install(world, settings);
    DemoPanelTest::open();
  }
  devhost::StandIns& standIns() {
    // The cast holds because open() installed a DevHost as the bridge's host before any test body
    // runs.
    return static_cast<devhost::DevHost*>(world.service<eng::HostBridge>().host())->standIns();
  }
};

TEST_F(DemoWithTheDevelopmentHost, AVideoCountsOnceItHasPlayedAndAnInterstitialShows) {
  ASSERT_TRUE(eng::tapNode(world, "Canvas/video"));
  EXPECT_TRUE(standIns().videoPlaying());
  // The counterpart of the test without a host: here the tap only starts the video, and the count
  // waits for its end.
  EXPECT_EQ(panel->videosWatched(), 0) << "not before it has played";
  stepFrames(70);
  EXPECT_FALSE(standIns().videoPlaying());
  EXPECT_EQ(panel->videosWatched(), 1);
  EXPECT_EQ(label("video").text(), "看完 1 次 · watched");

  ASSERT_TRUE(eng::tapNode(world, "Canvas/interstitial"));
  ASSERT_TRUE(standIns().interstitialShowing());
  EXPECT_EQ(world.find("DevHost/interstitial/card/title")->getComponent<eng::Text>()->text(),
            "插屏广告\ninterstitial · Other");
}

TEST_F(DemoWithTheDevelopmentHost, AVideoThatEndsAfterItsPanelHasGoneCountsNowhere) {
  ASSERT_TRUE(eng::tapNode(world, "Canvas/video"));
  // Replaces the scene while the video plays. The `panel` member still points to the old panel, so
  // the new one is looked up below and read through `next`.
  world.scenes().loadScene("Demo");
  stepFrames(70);
  EXPECT_FALSE(standIns().videoPlaying());
  // The answer did arrive and was logged, so the zero below means that it was dropped for want of
  // its panel, not that it never came.
  EXPECT_TRUE(log.contains("===android call data:"));
  TesmerSDK_DemoPanel* next = world.find("Canvas")->getComponent<TesmerSDK_DemoPanel>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->videosWatched(), 0);
  EXPECT_EQ(label("video").text(), "视频 Video");
}

}  // namespace
