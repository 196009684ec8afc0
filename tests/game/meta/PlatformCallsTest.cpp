// What the toolbox and the game state ask of the platform: rewarded videos, adverts, the video
// switch and analytics, with and without an Android host.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ShowToastMgr.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/ServicesFixture.h"
#include "sdk/services/TesmerSDKBase.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Drives MO_Tool and G1_Pondro_Global against a fake host and reads the effects in four places:
// `outcomes` for the video callbacks, `host.calls` for what was asked of the host,
// `transfers.sent` for the records bound for a server, and the toast pool for messages. A test
// that calls onAndroidWithAChannel() first makes its videos wait for hostSays(); without it the
// answer comes inside the lookVideo call.
class PlatformCallsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  }

  // Asks for a video; the outcomes go to `outcomes`.
  void lookVideo(const eng::Object* owner = nullptr) {
    // Both callbacks write to the fixture, so the list shows which ran and how often. A null owner
    // ties the answer to no node; once a given owner is destroyed, neither callback may run.
    MO_Tool::lookVideo([this] { outcomes.push_back("reward"); }, [this] { outcomes.push_back("no reward"); }, owner);
  }

  std::vector<std::string> toastTexts() const {
    std::vector<std::string> texts;
    for (const auto& toast : TesmerSDK_ShowToastMgr::GetInstance()->toastPool) {
      // The pool keeps toasts that no longer show, and an entry may be empty; neither counts.
      if (!toast || !toast->activeInHierarchy()) continue;
      if (auto* text = toast->getComponentInChildren<eng::Text>(true)) texts.push_back(text->text());
    }
    return texts;
  }

  std::vector<std::string> outcomes;
};

TEST_F(PlatformCallsTest, WithoutAPlatformEveryVideoIsWatchedAtOnce) {
  TesmerSDKManager::GetInstance()->SDKInit();
  lookVideo();
  // No frame is stepped between the request and this check, so the reward has to come within the
  // call itself.
  EXPECT_THAT(outcomes, ElementsAre("reward"));
  EXPECT_TRUE(MO_Tool::hasVideo());
}

TEST_F(PlatformCallsTest, AWatchedVideoRewardsOnceTheHostSaysSo) {
  onAndroidWithAChannel();
  lookVideo();
  EXPECT_THAT(host.calls, ElementsAre("callPay(2200)"));
  EXPECT_THAT(outcomes, IsEmpty()) << "it waits for the host";
  hostSays(R"({"code":2200,"flag":1})");
  // The answer reaches the game in the next frame, not inside hostSays().
  stepFrames(1);
  EXPECT_THAT(outcomes, ElementsAre("reward"));
  EXPECT_TRUE(log.contains("------tool video call:success"));
  EXPECT_THAT(toastTexts(), IsEmpty());
}

TEST_F(PlatformCallsTest, AMissedVideoShowsNoVideoInTheLanguageOfTheRunAndRewardsNothing) {
  onAndroidWithAChannel();
  for (const auto& [language, toast] : {std::pair{"en", "No video"}, std::pair{"zh", "暂无视频"}}) {
    // A round expects exactly one entry, so the one from the round before must go.
    outcomes.clear();
    G1_Pondro_i18nMgr::language = language;
    lookVideo();
    hostSays(R"({"code":2200,"flag":0})");
    stepFrames(1);
    EXPECT_THAT(outcomes, ElementsAre("no reward")) << language;
    // In the second round the English toast may still be up, hence Contains and not an exact list.
    EXPECT_THAT(toastTexts(), Contains(toast)) << language;
  }
  EXPECT_TRUE(log.contains("-------tool video call:fail"));

  MO_Tool::lookVideo([this] { outcomes.push_back("reward"); });
  hostSays(R"({"code":2200,"flag":0})");
  stepFrames(1);
  // The one entry is left over from the Chinese round above; this miss must add nothing to it.
  EXPECT_THAT(outcomes, ElementsAre("no reward")) << "a video button passes no failure action";
}

TEST_F(PlatformCallsTest, AVideoAnswerAfterItsPanelIsGoneGivesNothing) {
  onAndroidWithAChannel();
  eng::Node* panel = world.createNode("panel");
  lookVideo(panel);
  panel->destroy();
  // Lets the destruction take effect before the host answers.
  stepFrames(1);
  hostSays(R"({"code":2200,"flag":1})");
  stepFrames(1);
  EXPECT_THAT(outcomes, IsEmpty());

  // The same with a miss: the failure action is dropped with its owner, but the toast is not.
  eng::Node* other = world.createNode("other");
  lookVideo(other);
  other->destroy();
  stepFrames(1);
  hostSays(R"({"code":2200,"flag":0})");
  stepFrames(1);
  EXPECT_THAT(outcomes, IsEmpty());
  EXPECT_THAT(toastTexts(), Contains("No video")) << "the player still hears that there was none";
}

// The facade's custom event follows the platform object (here the plain base of a desktop with
// a server, tracking on); the toolkit's goes to the host alone, so the server never sees it.
TEST_F(PlatformCallsTest, TheToolkitsEventBypassesTheFacadesHttpRoute) {
  TesmerSDKManager& sdk = *TesmerSDKManager::GetInstance();
  sdk.SDKInit();
  sdk.sdk().haveTrack = true;
  sdk.CustomEventDot("loading_page_enter");
  // The count must be exactly one here, since the last check takes an unchanged count as proof
  // that the toolkit's event sent no record.
  ASSERT_EQ(transfers.sent.size(), 1u) << "the facade's event is a record on this route";
  MO_Tool::eventGameDot("loading_end");
  EXPECT_EQ(transfers.sent.size(), 1u);
}

TEST_F(PlatformCallsTest, AdvertsTheVideoSwitchAndAnalyticsReachTheHost) {
  onAndroidWithAChannel();
  // The fake host finds its answer by the text of the call, so this is set before hasVideo() asks.
  host.answers["getBooleanValue isOpenVideo"] = false;
  EXPECT_FALSE(MO_Tool::hasVideo());
  MO_Tool::showBanner();
  MO_Tool::showSpotByOther();
  MO_Tool::eventGameDot("prop_hint");
  // callLevel carries the level second and the stage third: 0 for a start, 1 for a finish, 2 for a
  // fail. gameDotFail(3) therefore arrives as callLevel("level", 3, 2).
  G1_Pondro_Global::gameDotStart(3);
  G1_Pondro_Global::gameDotFail(3);
  G1_Pondro_Global::gameDotFinish(4);
  EXPECT_THAT(host.calls, Contains("callAndroid(2102)"));
  EXPECT_THAT(host.calls, Contains("showOtherSpotsAd(\"Other\")"));
  EXPECT_THAT(host.calls, Contains("gameEvent(\"prop_hint\")"));
  EXPECT_THAT(host.calls, Contains("callLevel(\"level\", 3, 0)"));
  EXPECT_THAT(host.calls, Contains("callLevel(\"level\", 3, 2)"));
  EXPECT_THAT(host.calls, Contains("callLevel(\"level\", 4, 1)"));

  // Emptied so that whatever the list holds afterwards came from the two interstitials.
  host.calls.clear();
  MO_Tool::showSpotByPause();
  MO_Tool::showSpotByEnd();
  EXPECT_THAT(host.calls, Not(IsEmpty())) << "the facade's interstitials go to the host";
}

}  // namespace
