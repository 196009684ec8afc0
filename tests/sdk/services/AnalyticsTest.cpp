// Analytics: level records, custom events and advert records as the server receives them on the
// HTTP route, the host calls on the Android route, and which route start-up picks.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_CheckData.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/services/TesmerSDKBase.h"
#include "sdk/services/TesmerSDKForAndroid.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"
#include "sdk/services/TesmerSDK_CommonInit.h"

namespace {

constexpr int64_t kNoon = 1767268800000;  // 2026-01-01 12:00:00 UTC

class AnalyticsTest : public ServicesTest {
 protected:
  // The clock is pinned to a fixed time, in milliseconds, so that record times can be compared
  // exactly, and requests are answered with a success unless a test changes that.
  void SetUp() override {
    ServicesTest::SetUp();
    eng::registerEngineTypes();
    eng::Clock::set(kNoon);
    transfers.autoAnswer = httpAnswer(200, R"({"code":200})");
  }
  void TearDown() override {
    // The clock is shared by the whole process, so a pinned time left behind would reach the tests
    // that run later.
    eng::Clock::useSystem();
    ServicesTest::TearDown();
  }
  TesmerSDKManager& sdk() { return *TesmerSDKManager::GetInstance(); }
  // The plain base with both tracking switches on.
  TesmerSDKBase& tracking() {
    // The switches belong to the service object in use at the time of the call. Start-up may pick
    // another object, so a test that runs start-up calls this afterwards.
    TesmerSDKBase& base = sdk().sdk();
    base.haveTrack = true;
    base.Leveltrack = true;
    return base;
  }
  // Writes each request sent as method, path and body in one string, in sending order. The
  // server's address is cut off by its length without being compared, so a URL must be at least
  // that long or substr throws.
  std::vector<std::string> posts() const {
    std::vector<std::string> seen;
    for (const auto& sent : transfers.sent) {
      seen.push_back(sent.request.method + " " + sent.request.url.substr(std::string(kServer).size()) + " " +
                     sent.request.body);
    }
    return seen;
  }
};

// In these records type 0 is a start, 1 a finish and 2 a fail. Level 3 lasts 900 ms, which is cut
// to 0 s. Level 4 is started twice, and the second start begins the timing anew: the fail 5400 ms
// later reports 5 s, not the 15 s since the first start.
TEST_F(AnalyticsTest, ALevelRecordCarriesTheLevelsWholeSecondsAndItsEnd) {
  tracking();
  sdk().DotGameStart("level", 3);
  eng::Clock::advance(900);
  sdk().DotGameFinish("level", 3);
  sdk().DotGameStart("level", 4);
  eng::Clock::advance(10000);
  sdk().DotGameStart("level", 4);
  eng::Clock::advance(5400);
  sdk().DotGameFail("level", 4);
  EXPECT_EQ(
      posts(),
      (std::vector<std::string>{
          R"(POST /mini/events/levelRecord {"gameVersion":"1","level":"3","model":"level","time":"0","type":"0"})",
          R"(POST /mini/events/levelRecord {"gameVersion":"1","level":"3","model":"level","time":"0","type":"1"})",
          R"(POST /mini/events/levelRecord {"gameVersion":"1","level":"4","model":"level","time":"0","type":"0"})",
          R"(POST /mini/events/levelRecord {"gameVersion":"1","level":"4","model":"level","time":"0","type":"0"})",
          R"(POST /mini/events/levelRecord {"gameVersion":"1","level":"4","model":"level","time":"5","type":"2"})",
      }));
  EXPECT_TRUE(log.contains("---dot start"));
  EXPECT_TRUE(log.contains("-=======打点上报：/events/levelRecord"));
  EXPECT_FALSE(log.contains(R"("level":"3")")) << "bodies stay out of the log";
  // The answers reach their callbacks as frames run, so the line about the reply can be expected
  // after stepping.
  stepFrames(2);
  EXPECT_TRUE(log.contains("-=======打点上报back：/events/levelRecord ok"));
}

TEST_F(AnalyticsTest, AnEndWithoutAStartSendsNothing) {
  tracking();
  // This finish has no start, so it logs the odd duration and sends nothing. The start and the
  // first fail then send a record each, and that fail uses the start up, so the second fail is
  // again an end without one. That makes two requests and two log lines.
  sdk().DotGameFinish("level", 3);
  sdk().DotGameStart("level", 3);
  sdk().DotGameFail("level", 3);
  sdk().DotGameFail("level", 3);
  EXPECT_EQ(transfers.sent.size(), 2u) << "the start and the first fail";
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const eng::LogLine& line) { return line.text == "游戏时长异常"; }),
            2);
}

TEST_F(AnalyticsTest, ACustomEventCarriesItsNameTheUnixSecondAndActionMinusOne) {
  // A custom event needs haveTrack alone, so it still goes out while the level start is dropped.
  // Its time is the pinned clock in seconds: 1767268800000 / 1000 = 1767268800.
  tracking().Leveltrack = false;
  sdk().CustomEventDot("loading_page_enter");
  sdk().DotGameStart("level", 1);
  EXPECT_EQ(
      posts(),
      (std::vector<std::string>{
          R"(POST /mini/events/customCheckpointRecord {"event":"loading_page_enter","gameVersion":"-1","time":"1767268800","type":"-1"})"}))
      << "level records need Leveltrack too";
}

TEST_F(AnalyticsTest, WithTrackingOffNothingIsSent) {
  sdk().sdk().haveTrack = false;
  sdk().DotGameStart("level", 1);
  sdk().CustomEventDot("loading_page_enter");
  sdk().sdk().adTrackPust(1, 2);
  EXPECT_TRUE(transfers.sent.empty());
}

TEST_F(AnalyticsTest, AdvertRecordsGoOutOnlyWhenTheyAreNotSuppressed) {
  TesmerSDKBase& base = sdk().sdk();
  base.adTrackPust(1, 2, "banner-1");
  EXPECT_TRUE(transfers.sent.empty()) << "suppressed at first";
  // The flag works in reverse: true, its first value, holds advert records back, and false lets
  // them out.
  base.ad_track_log = false;
  base.adTrackPust(1, 2, "banner-1");
  // The arguments are the action, the type and the advert's id. The id may be left out and is then
  // sent as an empty string.
  base.adTrackPust(3, 4);
  EXPECT_EQ(
      posts(),
      (std::vector<std::string>{
          R"(POST /mini/events/adRecord {"action":"1","clickLocation":"","location":"","advertId":"banner-1","type":"2"})",
          R"(POST /mini/events/adRecord {"action":"3","clickLocation":"","location":"","advertId":"","type":"4"})"}));
  // Throws away the successes that were queued automatically, so that the first record gets the
  // 500 given next and its failure is logged.
  transfers.ready.clear();
  answer(0, httpAnswer(500, "oops"));
  stepFrames(2);
  EXPECT_TRUE(log.contains(
      "-=======打点上报back：/events/adRecord failed: HTTP/1.1 500 Internal Server Error-----adTrackPust"));
}

TEST_F(AnalyticsTest, OnAndroidLevelsAndEventsGoToTheHostAndNothingOverHttp) {
  onAndroid();
  // The fake host's answers are keyed by the call and its argument. The test sets no tracking
  // switch itself, so SDKInit has this value for trackNum to go by.
  host.answers = {{"getValue2 trackNum", int32_t{100}}};
  sdk().SDKInit();
  // Drops the calls made during initialisation, because the list below is compared as a whole.
  host.calls.clear();
  sdk().DotGameStart("level", 3);
  sdk().DotGameFinish("level", 3);
  // Level 4 was not started, yet its fail reaches the host. The check for a missing start that
  // holds back HTTP records does not apply on this route. The last argument of callLevel is 0 for
  // a start, 1 for a finish and 2 for a fail.
  sdk().DotGameFail("level", 4);
  sdk().CustomEventDot("loading_page_enter");
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{R"(callLevel("level", 3, 0))", R"(callLevel("level", 3, 1))",
                                      R"(callLevel("level", 4, 2))", R"(gameEvent("loading_page_enter"))"}));
  stepFrames(2);
  EXPECT_TRUE(transfers.sent.empty()) << "no HTTP record";
}

// ---------------------------------------------------------------- start-up

class StartupTest : public AnalyticsTest {};

TEST_F(StartupTest, StartUpBringsTheServicesUpOnceAndTheCoinAndCheckInDataOnEveryCall) {
  // Set before Init, which reads the coin data: with no stored amount the player begins with these
  // 250.
  TesmerSDK_CommonInit::SetInitGold(250);
  TesmerSDK_CommonInit::Init("G1_Pondro", {}, TesmerSDK_CoinAniNodeType::Spread);
  EXPECT_TRUE(TesmerSDK_CommonInit::isInitOver);
  EXPECT_EQ(TesmerSDK_GlobalValue::GameName, "G1_Pondro");
  EXPECT_FLOAT_EQ(TesmerSDK_CoinData::coin(), 250);
  EXPECT_EQ(TesmerSDK_CheckData::todayTimeStemp, eng::Clock::nowSeconds()) << "the check-in day is taken";
  eng::Node* receiver = world.find("androidReceiverObj");
  ASSERT_NE(receiver, nullptr);
  EXPECT_NE(receiver->getComponent<TesmerSDK_AndroidUtil>(), nullptr);
  EXPECT_TRUE(TesmerSDKManager::GetInstance()->openid_uuid.size() == 32);
  EXPECT_TRUE(TesmerSDK_GlobalValue::isAudit) << "no host: the boolean's default";
  EXPECT_TRUE(TesmerSDK_GlobalValue::isOpenVedio);
  ASSERT_EQ(transfers.sent.size(), 1u) << "the online configuration is asked for";
  // A result of 0 from find means the URL begins with this text. Whatever follows in the query is
  // left open.
  EXPECT_EQ(sent(0).request.url.find("https://api.pondro.test/mini/login/login?dataVersion=0&gameVersion=1"), 0u);
  eng::Node* canvas = world.find("TesmerSDK_CanvasDontDestory");
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->getComponent<TesmerSDKTimer>(), nullptr) << "the timer component is on the SDK's canvas";
  EXPECT_EQ(world.find("TesmerSDKTimer"), nullptr) << "and on no node of its own";
  // Shows that the component on the canvas is really updated: the timer of 0.01 s has to fire
  // once, and no more, within two frames.
  int fired = 0;
  TesmerSDKTimer::Once(0.01f, [&fired] { ++fired; });
  stepFrames(2);
  EXPECT_EQ(fired, 1) << "the timer component runs";

  // Written straight into the stored preferences, behind the SDK's back, so the new values can
  // show up just by being read again. The check-in key starts with the game's name, while the gold
  // key does not.
  world.service<eng::Prefs>().setString("Key_Gold", "900");
  world.service<eng::Prefs>().setString("G1_PondrocheckinData_checkCount", "3");
  // Kept to show that a second Init does not make a new identifier.
  std::string identifier = TesmerSDKManager::GetInstance()->openid_uuid;
  TesmerSDK_CommonInit::Init("G1_Pondro", {});
  EXPECT_FLOAT_EQ(TesmerSDK_CoinData::coin(), 900) << "the coin data is read again";
  EXPECT_EQ(TesmerSDK_CheckData::checkCount, 3) << "and so is the check-in data";
  EXPECT_EQ(transfers.sent.size(), 1u) << "the rest runs once";
  EXPECT_EQ(TesmerSDKManager::GetInstance()->openid_uuid, identifier);
}

TEST_F(StartupTest, TheSoundTableReachesTheAudioManagerWithItsPreloadAndMusicFlags) {
  world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  // Names the entry of the table that is to play as background music, so it has to match the key
  // "BGM".
  TesmerSDK_GlobalValue::bgMus = "BGM";
  // Builds a new table for each Init, so the second does not begin with entries the first has
  // worked on.
  auto table = [] {
    return TesmerSDK_AudioInfo{{"BGM", TesmerSDK_musInfo(1, true, true)},
                               {"click", TesmerSDK_musInfo(1, false, false)}};
  };
  TesmerSDK_AudioMgr& audio = *TesmerSDK_AudioMgr::GetInstance();
  // With the last two arguments left out, the table is registered but no clip is loaded and no
  // music plays. The second Init passes true for both.
  TesmerSDK_CommonInit::Init("G1_Pondro", table());
  EXPECT_TRUE(audio.isInit);
  ASSERT_EQ(audio.audioInfo.size(), 2u);
  EXPECT_EQ(audio.audioInfo[1].second.clip, nullptr) << "nothing preloaded";
  EXPECT_TRUE(audio.audioList.empty()) << "no music started";

  // Empties the manager first, so that the two entries and the loaded clip found afterwards come
  // from the second Init.
  audio.ClearAudioData();
  TesmerSDK_CommonInit::Init("G1_Pondro", table(), true, true);
  ASSERT_EQ(audio.audioInfo.size(), 2u);
  EXPECT_NE(audio.audioInfo[1].second.clip, nullptr) << "preloaded";
  ASSERT_EQ(audio.audioList.size(), 1u);
  EXPECT_EQ(audio.audioList[0].name, "BGM") << "the background music starts";
}

TEST_F(StartupTest, OnAndroidTheAudioManagersVibrationReachesTheHost) {
  // Must come before Init, which picks the route. The calls made during start-up are cleared
  // below, so that the vibration is the one call left.
  onAndroid();
  TesmerSDK_CommonInit::Init("G1_Pondro", {});
  host.calls.clear();
  TesmerSDK_AudioMgr::GetInstance()->vibrateByPlatform(30);
  EXPECT_EQ(host.calls, std::vector<std::string>{"Vibrate(30)"});
}

TEST_F(StartupTest, WithAServiceAddressAndNoHostTheBaseSendsRecordsOnceTheServerSwitchesTrackingOn) {
  // Without automatic answers the configuration request stays open, so the state before the
  // server's reply can be checked first.
  transfers.autoAnswer.reset();
  TesmerSDK_CommonInit::Init("G1_Pondro", {});
  // On a reference to a polymorphic object typeid gives the type of the actual object, so this
  // tells the plain base from a class derived from it.
  EXPECT_EQ(typeid(sdk().sdk()), typeid(TesmerSDKBase));
  sdk().DotGameStart("level", 1);
  EXPECT_EQ(transfers.sent.size(), 1u) << "tracking is off until the server says otherwise";
  // This answer alone turns the tracking on; the test does not touch the switches. The same level
  // start that was dropped before is now sent, which with the configuration request and the custom
  // event makes three.
  answer(0, httpAnswer(200, R"({"code":200,"data":{"gameConfig":{"serverVersoin":1,"isOpenVideo":"1",)"
                            R"("trackNum":"100","isbn":"","ad_track_log":true},"AgeAppropriate":1}})"));
  stepFrames(2);
  sdk().DotGameStart("level", 1);
  sdk().CustomEventDot("loading_page_enter");
  ASSERT_EQ(transfers.sent.size(), 3u);
  EXPECT_EQ(sent(1).request.url, "https://api.pondro.test/mini/events/levelRecord");
  EXPECT_EQ(sent(2).request.url, "https://api.pondro.test/mini/events/customCheckpointRecord");
  EXPECT_EQ(sent(2).header("platform"), "1");
  EXPECT_EQ(sent(2).header("channel"), "base");
}

// A desktop run without a server and without a host: the Android object, every read at its
// default, nothing sent.
TEST_F(StartupTest, WithNeitherAServiceAddressNorAHostTheAndroidObjectGivesEveryDefaultAndSendsNothing) {
  // The address has to be emptied before Init, because start-up chooses the service object by it.
  TesmerSDK_ConfigData::SetServiceUrl("");
  TesmerSDK_CommonInit::Init("G1_Pondro", {});
  TesmerSDKBase& object = sdk().sdk();
  EXPECT_EQ(typeid(object), typeid(TesmerSDKForAndroid));
  EXPECT_EQ(sdk().platform, "2");
  EXPECT_EQ(sdk().platformString, "");
  EXPECT_EQ(TesmerSDK_ConfigData::tesmer_AgeAppropriate, -1) << "no age icon";
  EXPECT_EQ(sdk().GetAgeIconInd(), 0);
  EXPECT_EQ(object.GetIsbnTest(), "") << "no publication-number panel";
  EXPECT_EQ(object.isProtocol, -1);
  EXPECT_FALSE(object.isVerified);
  EXPECT_FALSE(TesmerSDK_GlobalValue::isAudit);
  EXPECT_FALSE(object.haveTrack);
  EXPECT_FALSE(object.Leveltrack);
  EXPECT_FALSE(sdk().isShenhe());

  tracking();  // even with the switches forced on, the host route sends nothing over HTTP
  sdk().DotGameStart("level", 1);
  sdk().DotGameFinish("level", 1);
  sdk().CustomEventDot("loading_page_enter");
  int watched = 0;
  sdk().showRewardVideo([&watched] { ++watched; }, nullptr);
  stepFrames(3);
  // Covers start-up too: not even the online configuration was asked for.
  EXPECT_TRUE(transfers.sent.empty());
  EXPECT_EQ(watched, 1) << "a video succeeds at once";
  EXPECT_TRUE(host.calls.empty()) << "there is no host to call";
}

}  // namespace
