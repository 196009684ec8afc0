// The development host as the SDK meets it: its answers from the settings file, its rewarded
// videos, interstitials and banner as stand-ins on screen, and its messages back through the
// receiver node.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/net/Http.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/services/TesmerSDKForAndroid.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"
#include "sdk/services/TesmerSDK_CommonInit.h"
#include "support/WorldFixture.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/StandIns.h"

namespace {

// A file that can't be opened reads as empty text.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Refuses every request, and counts them.
class CountingTransport final : public eng::HttpTransport {
 public:
  // The count belongs to the fixture, which can still read it after the transport has been moved
  // into the HTTP client. It has to outlive every call of start().
  explicit CountingTransport(int& count) : count_(count) {}
  void start(eng::HttpId, const eng::HttpRequest&) override { ++count_; }
  void cancel(eng::HttpId) override {}
  // Adds no answers, so a request that was started is never completed by this transport.
  void poll(std::vector<std::pair<eng::HttpId, eng::HttpResponse>>&) override {}

 private:
  int& count_;
};

TEST(DevHostSettingsTest, TheRepositorysFileReadsAndBadFilesSayWhy) {
  std::string error;
  auto settings = devhost::DevHostSettings::parse(fileText(PONDRO_DEVHOST_FILE), error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(std::get<std::string>(settings->values.at("channel")), "devhost");
  EXPECT_EQ(settings->videoOutcome, devhost::VideoOutcome::Success);
  EXPECT_FLOAT_EQ(settings->videoSeconds, 3);

  // Each text is paired with a part of the reason that parse must give for it.
  const std::pair<const char*, const char*> bad[] = {
      {"[]", "not a JSON object"},
      {R"({"values": {"trackNum": 1.5}})", "the value of 'trackNum' must be a text, a whole number or true/false"},
      {R"({"rewardedVideo": {"outcome": "maybe"}})", "'rewardedVideo.outcome' must be"},
      {R"({"rewardedVideo": {"seconds": -1}})", "'seconds' must be a number of seconds from 0 to 600"},
      {R"({"missingMethods": "callPay"})", "'missingMethods' must be a list of method names"},
  };
  for (auto [text, reason] : bad) {
    // Cleared each time, so that a reason left by the case before can't satisfy this one.
    error.clear();
    EXPECT_FALSE(devhost::DevHostSettings::parse(text, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

// SetUp only prepares: a test may still change the settings, then calls start() to bring up host
// and SDK, and only then plays videos. Every answer to a video is appended to the outcomes, so
// they show both what was answered and how often.
class DevHostTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    // In place before the SDK starts, so requests made during its start are counted too.
    world.service<eng::Http>().setTransport(std::make_unique<CountingTransport>(requests));
    settings = devhost::DevHostSettings::load(PONDRO_DEVHOST_FILE);
    // One second instead of the file's three: 60 frames of stepping.
    settings.videoSeconds = 1;
  }
  void start() {
    // The host goes in first, so that it is there when Init runs.
    devhost::install(world, settings);
    TesmerSDK_CommonInit::Init("G1_Pondro", {});
  }
  devhost::StandIns& standIns() {
    // The cast is unchecked and holds only after start() has installed a DevHost.
    return static_cast<devhost::DevHost*>(world.service<eng::HostBridge>().host())->standIns();
  }
  void video() {
    TesmerSDKManager::GetInstance()->showRewardVideo([this] { outcomes.push_back("watched"); },
                                                     [this] { outcomes.push_back("not watched"); });
  }

  devhost::DevHostSettings settings;
  int requests = 0;
  std::vector<std::string> outcomes;
};

TEST_F(DevHostTest, TheSdkStartsAsOnAPhoneAndTracksThroughTheHost) {
  start();
  TesmerSDKManager& sdk = *TesmerSDKManager::GetInstance();
  // Null if the SDK chose another implementation than the Android one; the assertion then ends the
  // test before the pointer is used.
  auto* android = dynamic_cast<TesmerSDKForAndroid*>(&sdk.sdk());
  ASSERT_NE(android, nullptr);
  EXPECT_EQ(sdk.platform, "2");
  EXPECT_EQ(sdk.platformString, "devhost");
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, 1);
  EXPECT_TRUE(android->haveTrack && android->Leveltrack);
  EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit) << "its integer isAudit is 1";
  EXPECT_NE(sdk.GetISBNContent().find('~'), std::string::npos);

  sdk.DotGameStart("level", 3);
  sdk.DotGameFinish("level", 3);
  sdk.CustomEventDot("loading_page_enter");
  TesmerSDK_AndroidUtil::Vibrate(40);
  EXPECT_TRUE(log.contains("devhost: level 3 start"));
  EXPECT_TRUE(log.contains("devhost: level 3 finish"));
  EXPECT_TRUE(log.contains("devhost: event loading_page_enter"));
  EXPECT_TRUE(log.contains("devhost: vibrate 40 ms"));
  // Two frames run before counting, so a request put off to a later frame would be noticed as
  // well.
  stepFrames(2);
  EXPECT_EQ(requests, 0) << "no service address: nothing is sent; and records go to the host";
}

TEST_F(DevHostTest, AVideoPlaysAsAStandInForItsTimeAndThenSucceedsOnce) {
  start();
  video();
  stepFrames(1);
  ASSERT_TRUE(standIns().videoPlaying());
  eng::Node* overlay = world.find("DevHost/video");
  ASSERT_TRUE(overlay && overlay->activeInHierarchy());
  EXPECT_EQ(overlay->find("title")->getComponent<eng::Text>()->text(), "激励视频\nrewarded video");
  EXPECT_EQ(overlay->find("countdown")->getComponent<eng::Text>()->text(), "1");
  EXPECT_TRUE(outcomes.empty());
  world.setTimeScale(0);  // a paused game does not hold the video
  stepFrames(62);         // its second, and the frame its answer arrives in
  EXPECT_EQ(outcomes, std::vector<std::string>{"watched"});
  // The overlay is switched off and not destroyed, so the pointer found earlier can still be used.
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(log.contains(R"(===android call data:{"code":2200,"flag":1,"action_id":1})"));
  // Another second goes by to show that the answer doesn't come again.
  stepFrames(60);
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(DevHostTest, AVideoClosedEarlyOrFailedIsNotWatched) {
  start();
  auto& input = world.service<eng::Input>();
  // One way to end a running video and the answer it must give. The ASSERT in the close button's
  // action leaves only that lambda; the checks after it still run.
  struct Case {
    const char* how;
    std::function<void()> act;
    const char* outcome;
  };
  const Case cases[] = {
      {"Escape", [&input] { input.keyDown(eng::Key::Escape); }, "not watched"},
      {"close button", [this] { ASSERT_TRUE(eng::tapNode(world, "DevHost/video/close")); }, "not watched"},
      {"F", [&input] { input.textInput("f"); }, "not watched"},
      {"Enter", [&input] { input.keyDown(eng::Key::Enter); }, "watched"},
  };
  for (const Case& test : cases) {
    // The cases share one world, so each starts with no outcomes and must end with exactly one.
    outcomes.clear();
    video();
    stepFrames(1);
    test.act();
    // Only 3 frames pass per case, 0.05 of the video's 1 second, so it's the input that ends the
    // video and not its time.
    stepFrames(2);
    EXPECT_EQ(outcomes, std::vector<std::string>{test.outcome}) << test.how;
    EXPECT_FALSE(standIns().videoPlaying()) << test.how;
  }
}

TEST_F(DevHostTest, TheSettingsCanChooseFailureOrAnEarlyClose) {
  settings.videoOutcome = devhost::VideoOutcome::Failure;
  start();
  video();
  stepFrames(1);
  EXPECT_EQ(world.find("DevHost/video/title")->getComponent<eng::Text>()->text(), "视频加载失败\nno video to show");
  // Enter completes a video that plays, as the cases above show; here it must not turn the failure
  // into a success.
  world.service<eng::Input>().keyDown(eng::Key::Enter);
  stepFrames(2);
  EXPECT_TRUE(outcomes.empty()) << "what failed to load cannot be watched";
  stepFrames(60);
  EXPECT_EQ(outcomes, std::vector<std::string>{"not watched"});
}

TEST_F(DevHostTest, AHostWithoutTheVideoMethodFailsTheVideoAtOnce) {
  settings.missingMethods = {"callPay"};
  start();
  video();
  // No frame has been stepped: the answer comes within the call itself, and the SDK's flag for an
  // open video is not left set.
  EXPECT_EQ(outcomes, std::vector<std::string>{"not watched"});
  EXPECT_FALSE(TesmerSDK_GlobalValue::isOpenVedio);
}

TEST_F(DevHostTest, InterstitialsAndTheBannerShowInTheirPlaces) {
  start();
  TesmerSDKManager& sdk = *TesmerSDKManager::GetInstance();
  // The banner stays requested while both interstitials come and go, the first closed by a tap and
  // the second by its time.
  sdk.showBanner();
  EXPECT_TRUE(standIns().bannerShowing());
  sdk.showSpotByPause();
  ASSERT_TRUE(standIns().interstitialShowing());
  EXPECT_EQ(world.find("DevHost/interstitial/card/title")->getComponent<eng::Text>()->text(),
            "插屏广告\ninterstitial · pause");
  stepFrames(1);
  ASSERT_TRUE(eng::tapNode(world, "DevHost/interstitial/card/close"));
  EXPECT_FALSE(standIns().interstitialShowing());
  sdk.showSpotByFinish();
  // The set time in frames plus two to spare: 2 seconds would give 122.
  stepFrames(int(settings.interstitialSeconds * 60) + 2);
  EXPECT_FALSE(standIns().interstitialShowing()) << "it closes after its time";
  sdk.hideBanner();
  EXPECT_FALSE(standIns().bannerShowing());
}

TEST_F(DevHostTest, TheVideoStandInCoversTheScreen) {
  // Opened before the host starts and drawn offscreen, so no window is needed and the pixels can
  // be read back.
  ASSERT_TRUE(
      world.service<eng::Renderer>().open({.target = eng::RenderTarget::Offscreen, .width = 720, .height = 1560}));
  start();
  video();
  // A third of a second, well within the video's one second, so the last frame still shows it.
  stepFrames(20);
  eng::Frame frame = world.service<eng::Renderer>().lastFrame();
  auto brightness = [&frame](int x, int y) {
    uint32_t pixel = frame.pixel(x, y);
    // The sum of the three upper bytes, from 0 for black to 765 for white; the lowest byte is left
    // out.
    return ((pixel >> 24) & 0xff) + ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff);
  };
  // Points near two opposite corners, low in the middle and at the left edge. A sum below 60 means
  // under 20 per channel on average.
  for (auto [x, y] : {std::pair{10, 10}, {710, 1550}, {360, 1300}, {30, 700}}) {
    EXPECT_LT(brightness(x, y), 60u) << "dark at " << x << "," << y;
  }
  int bright = 0;
  // Counts the bright rows along the middle column, x = 360 of 720. Without this check a plain
  // black screen would pass.
  for (int y = 0; y < frame.height; ++y) bright += brightness(360, y) > 500;
  EXPECT_GT(bright, 20) << "the countdown and the title show through the middle";
}

}  // namespace
