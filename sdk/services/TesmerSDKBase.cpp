/*
 * Provides the default platform behaviour, where adverts are only logged and tracking becomes HTTP
 * posts. Level and event calls pass their switches, build a text map and go through sendRecord,
 * which logs the path, posts the map and logs the outcome. gameStartTime links a level's start to
 * its end, so a start has to come before a finish or fail for a record of the end to be sent.
 */
#include "sdk/services/TesmerSDKBase.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/services/TesmerSDK_Endpoints.h"
#include "sdk/services/TesmerSDK_WebRequest.h"

namespace {

// The answer to a record is only logged, as its path and outcome: bodies stay out of the log.
TesmerSDK_WebRequest::TextResult logAnswer(std::string path, std::string suffix = "") {
  // Path and suffix are moved into the callback because the answer may arrive after sendRecord has
  // returned.
  return [path = std::move(path), suffix = std::move(suffix)](bool failed, const std::string& text) {
    eng::Log::debug("-=======打点上报back：" + path + (failed ? " failed: " + text : " ok") + suffix);
  };
}

void sendRecord(const std::string& path, const TesmerSDK_TextMap& record, std::string answerSuffix = "") {
  eng::Log::debug("-=======打点上报：" + path);
  TesmerSDK_WebRequest::GetInstance()->Post(path, record, logAnswer(path, std::move(answerSuffix)));
}

// Whole seconds from `start` to now; 0 for less than one and for what does not fit.
int32_t secondsSince(int64_t startMillis) {
  // The division drops the fraction, so 65,900 ms gives 65 and 999 ms gives 0. A clock set back
  // since the start gives a negative difference, which also becomes 0.
  int64_t seconds = (eng::Clock::nowMillis() - startMillis) / 1000;
  if (seconds < 1 || seconds >= std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(seconds);
}

}  // namespace

void TesmerSDKBase::Init() {
  isbn = "版号测试版号测试\n版号测试版号测试\n版号测试版号测试";
  TesmerSDK_ConfigData::tesmer_AgeAppropriate = 1;
}

void TesmerSDKBase::CustomEventDot(const std::string& key) { setGameEventTrack(key, -1, eng::Clock::nowSeconds()); }

void TesmerSDKBase::setLevelTrack(int32_t level, const std::string& mode, int32_t action) {
  // With either switch off the call ends before gameStartTime is touched, so a level started while
  // tracking was off has no start time to measure from.
  if (!haveTrack || !Leveltrack) return;
  int32_t duration = 0;
  if (action == 1 || action == 2) {
    // A finish or fail without a kept start is logged and dropped. This also stops a second finish
    // for the same level from sending another record.
    if (gameStartTime == 0) {
      eng::Log::debug("游戏时长异常");
      return;
    }
    duration = secondsSince(gameStartTime);
    gameStartTime = 0;
  } else if (action == 0) {
    // A start overwrites the time of an unfinished level and is itself sent with a duration of 0.
    gameStartTime = eng::Clock::nowMillis();
  }
  eng::runGuarded("------setLevelTrack err", [&] {
    sendRecord(TesmerSDK_Endpoints::kLevelRecord, {{"gameVersion", std::to_string(gameVersion)},
                                                   {"level", std::to_string(level)},
                                                   {"model", mode},
                                                   {"time", std::to_string(duration)},
                                                   {"type", std::to_string(action)}});
  });
}

void TesmerSDKBase::setGameEventTrack(const std::string& eventName, int32_t action, int64_t time) {
  if (!haveTrack) return;
  eng::runGuarded("-------setGameEventTrack  error", [&] {
    // The version is the fixed text "-1" here, unlike level records, which send gameVersion.
    sendRecord(TesmerSDK_Endpoints::kCustomEventRecord, {{"event", eventName},
                                                         {"gameVersion", "-1"},
                                                         {"time", std::to_string(time)},
                                                         {"type", std::to_string(action)}});
  });
}

void TesmerSDKBase::adTrackPust(int32_t action, int32_t type, const std::string& advertId) {
  // Advert records depend on this switch alone; haveTrack and Leveltrack have no say in them.
  if (ad_track_log) return;
  sendRecord(TesmerSDK_Endpoints::kAdvertRecord,
             {{"action", std::to_string(action)},
              {"clickLocation", ""},
              {"location", ""},
              {"advertId", advertId},
              {"type", std::to_string(type)}},
             "-----adTrackPust");
}

void TesmerSDKBase::hideBanner() { eng::Log::debug("------sdk base:隐藏banner"); }

void TesmerSDKBase::showBanner() { eng::Log::debug("------sdk base:显示banner"); }

void TesmerSDKBase::showSpotByPause() { eng::Log::debug("------sdk base:暂停插屏"); }

void TesmerSDKBase::showSpotOther() { eng::Log::debug("------sdk base:其他插屏"); }

void TesmerSDKBase::showSpotByFinish() { eng::Log::debug("------sdk base:结算插屏"); }

void TesmerSDKBase::showRewardVideo(std::function<void()> success, std::function<void()> /*fail*/) {
  eng::Log::debug("------sdk base:激励视频");
  // The reward is granted inside the call itself, so a caller must be ready for success to run
  // before showRewardVideo returns.
  if (success) success();
}
