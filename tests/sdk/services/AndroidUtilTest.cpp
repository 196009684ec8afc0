// The bridge to the host application: each call's default off Android, what reaches the host on
// Android and what a failing host gives, the rewarded-video flow through the host's messages,
// and the rating prompt's schedule.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelpers.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Loading.h"
#include "sdk/framework/TesmerSDK_LoadingPanel.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"

namespace {

using Bridge = TesmerSDK_AndroidUtil;

// Fixture for the bridge cases. They share the base fixture's world, recording host and log, and
// `outcomes` shows which video actions ran and in what order.
class AndroidUtilTest : public ServicesTest {
 protected:
  // The base goes first, since it prepares what the later steps build on. GetInstance is called
  // for its effect alone: its result is dropped, and the cases then use the bridge through its
  // static calls.
  void SetUp() override {
    ServicesTest::SetUp();
    eng::registerEngineTypes();
    Bridge::GetInstance();
  }

  // A rewarded-video request that notes which of its actions ran.
  std::shared_ptr<TesmerSDK_IWatchingVeido> video(const std::string& name) {
    // Both actions capture the fixture by pointer, so they may run only while the case is alive;
    // the name is copied, so the caller's string may go. One entry per run means a doubled action
    // shows up as a doubled entry.
    return std::make_shared<TesmerSDK_WatchingVedio>([this, name] { outcomes.push_back(name + " watched"); },
                                                     [this, name] { outcomes.push_back(name + " failed"); });
  }

  // Entries are in the order the actions ran, which the cases compare exactly.
  std::vector<std::string> outcomes;
};

// Every call once, with the values it gives back.
std::vector<std::string> callEverything() {
  // The elements of a braced list are evaluated from left to right, so the host sees these five
  // questions in this order. Each value is turned into text so that one vector can hold strings,
  // numbers and booleans alike.
  std::vector<std::string> results = {
      Bridge::GetStringValue(),
      std::to_string(Bridge::isOpenInt("trackNum")),
      Bridge::getBoolValue("isVerified", true) ? "true" : "false",
      std::to_string(Bridge::getIntValue("rate_index", 3)),
      Bridge::getHeader(),
  };
  // These calls give nothing back and can only be judged by the host's record or the log. Their
  // order is part of the contract with the Android case, which compares the whole list of host
  // calls.
  Bridge::callAndroid(Bridge::ACTION_BANNER_SHOW);
  Bridge::showPauseAd(true, 300);
  Bridge::showResultAd(true, 300);
  Bridge::showSpotOther();
  Bridge::CustomEventDot("loading_page_enter");
  Bridge::DotGameStart("level", 3);
  Bridge::DotGameFinish("level", 3);
  Bridge::DotGameFail("level", 3);
  Bridge::showNativeView(120.5f);
  Bridge::closeNativeView();
  Bridge::Vibrate();
  return results;
}

TEST_F(AndroidUtilTest, OffAndroidEveryCallGivesItsDefaultWithoutCallingTheHost) {
  // With a host installed, an empty call list proves that the platform check holds the calls back,
  // not the lack of a host.
  world.service<eng::HostBridge>().setHost(std::make_unique<FakeHost>(host));  // present, but not asked
  // The empty strings and -1 come from the bridge itself, while "true" and "3" are the fallbacks
  // callEverything passed in.
  EXPECT_EQ(callEverything(), (std::vector<std::string>{"", "-1", "true", "3", ""}));
  EXPECT_TRUE(host.calls.empty());
  // These lines are written although the host is not called, so the bridge logs them off Android
  // too. Showing the native view writes two of them: the position, and the screen size.
  for (const char* early :
       {"===callAndroid actionCode:2102", "===showPauseAd:True top:300", "===showResultAd:True top:300",
        "===showNativeView :120.5", "Screen.width:720,Screen.height:1280", "===closeNativeView??", "===Vibrate s:20"}) {
    EXPECT_TRUE(log.contains(early)) << early;
  }
}

TEST_F(AndroidUtilTest, OnAndroidEachCallReachesItsHostMethodWithArgumentsOfTheirKinds) {
  onAndroid();
  // The integers are spelled int32_t because the kind held by the answer matters, not just its
  // value: the bridge takes only the kind a call reads.
  host.answers = {{"getStringValue", std::string("huawei")},
                  {"getValue2", int32_t{100}},
                  {"getBooleanValue", false},
                  {"getIngterValue", int32_t{7}},
                  {"getHeader", std::string("h")}};
  // Each answer differs from the default of its call (100 from -1, false from true, 7 from 3), so
  // a bridge that ignored the host could not pass.
  EXPECT_EQ(callEverything(), (std::vector<std::string>{"huawei", "100", "false", "7", "h"}));
  // The record holds argument kinds as well as values: the whole 300 arrives as the float 300.f.
  // isOpenInt accounts for two getValue2 entries, GetStringValue without an argument asks for
  // "channel", and the last number of callLevel tells start (0), finish (1) and fail (2) apart.
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            R"(getStringValue("channel"))",
                            R"(getValue2("trackNum"))",
                            R"(getValue2("trackNum"))",
                            R"(getBooleanValue("isVerified"))",
                            R"(getIngterValue("rate_index"))",
                            R"(getHeader())",
                            R"(callAndroid(2102))",
                            R"(showPauseAd(true, 300.f))",
                            R"(showResultAd(true, 300.f))",
                            R"(showOtherSpotsAd("Other"))",
                            R"(gameEvent("loading_page_enter"))",
                            R"(callLevel("level", 3, 0))",
                            R"(callLevel("level", 3, 1))",
                            R"(callLevel("level", 3, 2))",
                            R"(showNativeView(120.5f))",
                            R"(closeNativeView())",
                            R"(Vibrate(20))",
                        }));
}

TEST_F(AndroidUtilTest, AHostThatCannotServeACallGivesTheDefaultAndTheCallsLine) {
  onAndroid();
  // The list names every host method callEverything reaches, so not one of its calls is served. A
  // method added there belongs here too.
  for (const char* method :
       {"getStringValue", "getValue2", "getBooleanValue", "getIngterValue", "getHeader", "callAndroid", "showPauseAd",
        "showResultAd", "showOtherSpotsAd", "gameEvent", "callLevel", "showNativeView", "closeNativeView", "Vibrate"}) {
    host.missing.insert(method);
  }
  // These are the same five values as off Android: a caller cannot tell a failing host from an
  // absent one by the result.
  EXPECT_EQ(callEverything(), (std::vector<std::string>{"", "-1", "true", "3", ""}));
  for (const char* line :
       {"没有相应的安卓方法8", "没有相应的安卓方法7", "callAndroid 2102 error", "没有相应的安卓方法3",
        "没有相应的安卓方法5", "没有相应的安卓方法---showOtherSpotsAd", "自定义打点事件失败", "没有相应的安卓方法11",
        "没有相应的安卓方法2", "没有相应的安卓方法6"}) {
    EXPECT_TRUE(log.contains(line, eng::LogLevel::Warning)) << line;
  }

  // An answer of another kind than the call reads is no answer either.
  host.missing.clear();
  // Each answer here has the wrong kind for its call: a number for a string, text for a number, a
  // number for a boolean. The text "100" is not parsed into 100, so isOpenInt falls back to -1.
  host.answers = {{"getStringValue", int32_t{5}}, {"getValue2", std::string("100")}, {"getBooleanValue", int32_t{1}}};
  EXPECT_EQ(Bridge::GetStringValue("isbn"), "");
  EXPECT_EQ(Bridge::isOpenInt("trackNum"), -1);
  EXPECT_TRUE(Bridge::getBoolValue("isShowRate", true));
}

TEST_F(AndroidUtilTest, IsOpenIntAsksTwiceAndTakesTheSecondAnswer) {
  onAndroid();
  // A host whose answer depends on how often it was asked: 0 the first time and 100 from then on,
  // whatever the method or arguments.
  struct Changing : eng::AndroidHost {
    int asked = 0;
    eng::HostValue callStatic(std::string_view, std::string_view, const std::vector<eng::HostValue>&) override {
      return ++asked == 1 ? 0 : 100;
    }
  };
  // This replaces the recording host for the rest of the case, so host.calls says nothing here.
  world.service<eng::HostBridge>().setHost(std::make_unique<Changing>());
  // The first answer, 0, goes into the log line checked below, and the second, 100, is returned.
  // Asking once and reusing the answer would give 0.
  EXPECT_EQ(Bridge::isOpenInt("trackNum"), 100);
  EXPECT_TRUE(log.contains("isOpenInt:0"));
}

// ---------------------------------------------------------------- rewarded videos

TEST_F(AndroidUtilTest, OffAndroidARewardedVideoSucceedsBeforeTheCallReturns) {
  // No frame is stepped in this case, so the action must have run inside the call, and the request
  // must already be cleared when it returns.
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("a"));
  EXPECT_EQ(outcomes, std::vector<std::string>{"a watched"});
  EXPECT_EQ(Bridge::mWatchi(), nullptr);
  EXPECT_TRUE(log.contains("===callAndroid actionCode:2200"));
  // The success takes the form of a host message with flag 1 and the action id -1, so the log
  // reads as if a host had answered.
  EXPECT_TRUE(log.contains(R"(===android call data:{"code":2200,"flag":1,"action_id":-1})"));
}

TEST_F(AndroidUtilTest, TheHostsAnswerRunsOneActionOfTheRequestedVideoOnce) {
  onAndroid();
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("a"));
  // A video goes out through callPay, not through callAndroid as the other action codes do.
  EXPECT_EQ(host.calls, std::vector<std::string>{"callPay(2200)"});
  EXPECT_TRUE(outcomes.empty()) << "it waits for the host";
  // The same answer comes twice before a frame is stepped. The first runs the action and ends the
  // request; the second finds none pending and leaves only the line checked below, so a repeated
  // message cannot pay out twice.
  hostSays(R"({"code":2200,"flag":1,"action_id":7})");
  hostSays(R"({"code":2200,"flag":1,"action_id":7})");
  stepFrames(1);
  EXPECT_EQ(outcomes, std::vector<std::string>{"a watched"});
  EXPECT_TRUE(log.contains("a rewarded-video answer came while no video was requested; ignored"));

  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("b"));
  // Flag 0 is a failure. The missing code is accepted, unlike a wrong one, which is refused.
  hostSays(R"({"flag":0})");  // without a code it still answers the video
  stepFrames(1);
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("c"));
  hostSays("{}");  // without a flag it is no success
  stepFrames(1);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"a watched", "b failed", "c failed"}));
}

TEST_F(AndroidUtilTest, UntrustedHostMessagesChangeNothingAndLogOneLineEach) {
  onAndroid();
  // This request stays pending through all the bad messages below, so wrongly accepting one would
  // show up in `outcomes`.
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("a"));
  // One bad message and the warning it must leave.
  struct Case {
    const char* message;
    const char* line;
  };
  // The rows go from unreadable text to a well-formed answer with the wrong code. 4294967297 is
  // 2^32 + 1: cut to 32 bits it would become 1, the success flag, so the range has to be checked
  // before narrowing.
  const Case cases[] = {
      {"not json", "a host message that is not a JSON object is ignored"},
      {"[2200, 1]", "a host message that is not a JSON object is ignored"},
      {R"({"code":"2200","flag":1})", "code, flag or action_id is not a whole number"},
      {R"({"code":2200,"flag":true})", "code, flag or action_id is not a whole number"},
      {R"({"code":2200,"flag":1.5})", "code, flag or action_id is not a whole number"},
      {R"({"code":2200,"flag":4294967297})", "code, flag or action_id is not a whole number"},
      {R"({"code":2102,"flag":1})", "the code 2102 answers nothing that was asked"},
  };
  for (const Case& test : cases) {
    // Several rows expect the same line, so the log is emptied first; otherwise an earlier row's
    // warning would satisfy a later one.
    log.clear();
    hostSays(test.message);
    stepFrames(1);
    EXPECT_TRUE(log.contains(test.line, eng::LogLevel::Warning)) << test.message;
  }
  // Here the receiver is right but the method name is not one it knows, so the message is dropped
  // whatever its text holds.
  world.service<eng::HostBridge>().post("androidReceiverObj", "OnShare", "{}");
  stepFrames(1);
  EXPECT_TRUE(log.contains("the host message OnShare is unknown; ignored"));
  EXPECT_TRUE(outcomes.empty());
  EXPECT_NE(Bridge::mWatchi(), nullptr) << "still waiting for a real answer";
  // A proper answer after all the refused ones still reaches the same request, which shows that a
  // bad message does not use it up.
  hostSays(R"({"code":2200,"flag":1})");
  stepFrames(1);
  EXPECT_EQ(outcomes, std::vector<std::string>{"a watched"});
}

TEST_F(AndroidUtilTest, AVideoThatCannotReachTheHostFailsAtOnceAndIsNoLongerPending) {
  onAndroid();
  host.missing.insert("callPay");
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("a"));
  // No frame has passed, so the failure action ran inside the call.
  EXPECT_EQ(outcomes, std::vector<std::string>{"a failed"});
  EXPECT_EQ(Bridge::mWatchi(), nullptr);
  // The flag for an open video must fall together with the request, or the game would go on as if
  // one were playing.
  EXPECT_FALSE(TesmerSDK_GlobalValue::isOpenVedio);
  EXPECT_TRUE(log.contains("没有相应的安卓方法12"));
  hostSays(R"({"code":2200,"flag":1})");
  stepFrames(1);
  EXPECT_EQ(outcomes, std::vector<std::string>{"a failed"}) << "a late answer credits nothing";
}

TEST_F(AndroidUtilTest, ANewRequestReplacesThePendingOneWhichFails) {
  onAndroid();
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("a"));
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("b"));
  // The replaced request fails at once, within the second call and before any host message, so its
  // caller is not left waiting.
  EXPECT_EQ(outcomes, std::vector<std::string>{"a failed"});
  // An answer carries no mark of which request it belongs to, so it goes to the one pending now:
  // "b".
  hostSays(R"({"code":2200,"flag":1})");
  stepFrames(1);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"a failed", "b watched"}));
}

TEST_F(AndroidUtilTest, OnAndroidTheBusyOverlayShowsWhileTheHostFetchesTheVideo) {
  registerSdkFrameworkTypes();
  world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  // The panel is read afresh on each call, because it is null until the overlay is first shown.
  auto overlay = [] { return TesmerSDK_Loading::GetInstance()->loadingPanel.get(); };
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("a"));
  EXPECT_EQ(overlay(), nullptr) << "off Android the video is there at once";

  onAndroid();
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("b"));
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(overlay()->isShow);
  stepFrames(60);
  hostSays(R"({"code":2200,"flag":1})");
  stepFrames(1);
  EXPECT_FALSE(overlay()->isShow) << "the answer takes it down";

  // The last argument turns the overlay off for this request. It is still unanswered when the case
  // ends, so "c" has no outcome below.
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, video("c"), false);
  EXPECT_FALSE(overlay()->isShow) << "not asked for";
  EXPECT_EQ(outcomes, (std::vector<std::string>{"a watched", "b watched"}));
}

TEST_F(AndroidUtilTest, AnActionThatThrowsStillEndsItsRequest) {
  // Off Android the action runs inside the call, so an exception let through would end the test
  // here. It is caught and logged with its text instead, and the request is still cleared. The
  // failure action may be null.
  Bridge::callRewardedVideo(Bridge::ACTION_AD_WATCH, std::make_shared<TesmerSDK_WatchingVedio>(
                                                         [] { throw std::runtime_error("reward"); }, nullptr));
  EXPECT_TRUE(log.contains("a rewarded video's success action failed: reward", eng::LogLevel::Error));
  EXPECT_EQ(Bridge::mWatchi(), nullptr);
}

// ---------------------------------------------------------------- rating prompt

class RatingPromptTest : public AndroidUtilTest {
 protected:
  // Builds the tree Canvas/rate/Comment with the buttons Yes and No. The taps below find the
  // buttons by this path, so the names matter. The prompt starts hidden, which leaves showing it
  // to ShowRate.
  void SetUp() override {
    AndroidUtilTest::SetUp();
    eng::Node* canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    prompt = world.createNode("rate", canvas);
    prompt->setActive(false);
    eng::Node* comment = world.createNode("Comment", prompt);
    // The buttons sit at -150 and 150, so a tap aimed at one does not land on the other.
    for (auto [name, x] : {std::pair{"Yes", -150.0f}, std::pair{"No", 150.0f}}) {
      eng::Node* button = world.createNode(name, comment);
      button->addComponent<eng::Image>();
      button->addComponent<eng::Button>();
      button->setLocalPosition({x, 0, 0});
    }
  }
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }

  // Points into the world's tree; the fixture does not own it.
  eng::Node* prompt = nullptr;
};

TEST_F(RatingPromptTest, ComesUpAtTheFifthEighthAndEleventhRequestUntilAccepted) {
  std::vector<int> shownAt;
  for (int request = 1; request <= 12; ++request) {
    if (Bridge::ShowRate(prompt)) shownAt.push_back(request);
    // Hiding the node directly is neither accepting nor declining, so only the count of requests
    // decides when it comes up again.
    prompt->setActive(false);
  }
  // The first showing is at request 5 and then every third: 5, 8, 11. Request 12 is counted but
  // shows nothing.
  EXPECT_EQ(shownAt, (std::vector<int>{5, 8, 11}));
  EXPECT_EQ(prefs().getInt("rate_reqcount"), 12);
  EXPECT_TRUE(log.contains("reqCount：12"));
}

TEST_F(RatingPromptTest, AcceptingItRatesOnceAndRetiresIt) {
  onAndroid();
  int heard = 0;
  // The comparison adds 1 for the rating event and 0 for the others, so unrelated events do not
  // disturb the count.
  Bridge::instance()->AddEventListener(
      [&heard](TesmerSDK_AdType type) { heard += type == TesmerSDK_AdType::Active_showRate; });
  // ShowRate counts its own request, so a stored 4 makes the next one the fifth, which is due; 7
  // leads to the eighth in the same way.
  prefs().setInt("rate_reqcount", 4);
  ASSERT_TRUE(Bridge::ShowRate(prompt));
  prefs().setInt("rate_reqcount", 7);
  ASSERT_TRUE(Bridge::ShowRate(prompt)) << "declined by nobody yet: shown again";
  stepFrames(1);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/rate/Comment/Yes"));
  EXPECT_FALSE(prompt->activeSelf());
  // The prompt was shown twice before this single tap. Had each showing added another handler to
  // the button, the value would be 2.
  EXPECT_EQ(prefs().getInt("isShow"), 1) << "one tap counts once, however often it was shown";
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "callAndroid(1201)"), 1);
  // The next request is the eleventh and would be due, so the refusal comes from the acceptance
  // stored in isShow.
  prefs().setInt("rate_reqcount", 10);
  EXPECT_FALSE(Bridge::ShowRate(prompt));
}

TEST_F(RatingPromptTest, DecliningHidesItAndManyFormerShowingsRetireIt) {
  prefs().setInt("rate_reqcount", 4);
  ASSERT_TRUE(Bridge::ShowRate(prompt));
  stepFrames(1);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/rate/Comment/No"));
  EXPECT_FALSE(prompt->activeSelf());
  // Declining only hides the prompt; isShow stays 0, so it may come up again.
  EXPECT_EQ(prefs().getInt("isShow"), 0);

  // The count of showings is set directly to reach the limit. Request 8 is due, but with 5
  // showings stored the bridge sets isShow to 1 instead of showing the prompt.
  prefs().setInt("showRateCount", 5);
  prefs().setInt("rate_reqcount", 7);
  EXPECT_FALSE(Bridge::ShowRate(prompt)) << "due, but retired instead";
  EXPECT_EQ(prefs().getInt("isShow"), 1);
}

TEST_F(RatingPromptTest, TheResultAdvertGivesWayWhileThePromptShows) {
  onAndroid();
  // A key may also name the argument, which lets the two getIngterValue questions have answers of
  // their own. The boolean answer has no argument in its key and serves each question of that
  // kind.
  host.answers = {{"getBooleanValue", true},
                  {"getIngterValue rate_index", int32_t{3}},
                  {"getIngterValue rate_interval", int32_t{3}}};
  prefs().setInt("rate_reqcount", 4);
  // With 4 requests stored, the first call is the fifth: the prompt comes up and the host is told
  // showResultAd(false, 0.f). The second call is the sixth, which is not due, so the advert goes
  // out with the caller's own values.
  Bridge::showResultAd(prompt, true, 300);
  Bridge::showResultAd(prompt, true, 300);
  EXPECT_EQ(host.calls.back(), "showResultAd(true, 300.f)");
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "showResultAd(false, 0.f)"), host.calls.end());
  EXPECT_TRUE(log.contains("===showResultAd:True top:300  isShowRate:True"));
  EXPECT_TRUE(log.contains("===showResultAd:True top:300  isShowRate:False"));
}

}  // namespace
