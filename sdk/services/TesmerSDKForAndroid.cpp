/*
 * Forwards the platform operations to the Android host through TesmerSDK_AndroidUtil. Init copies
 * the host's switches into the inherited fields and the shared configuration, while later calls
 * such as isOpen or getPlatformString ask the host again each time. The overridden tracking calls
 * bypass the base's HTTP records and its level timing.
 */
#include "sdk/services/TesmerSDKForAndroid.h"

#include <memory>

#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"

namespace {

// The facade's interstitials: native adverts allowed, 300 from the top.
constexpr bool kSupportNative = true;
// Passed with kSupportNative to both the pause and the result advert, so a change here moves both.
constexpr float kAdvertTop = 300;

}  // namespace

void TesmerSDKForAndroid::Init() {
  isProtocol = isOpen("isProtocol");
  TesmerSDK_ConfigData::tesmer_AgeAppropriate = isOpen("AgeAppropriate");
  // Only the exact value 100 turns tracking on; 1 or 99 leaves it off. Both switches get the same
  // result, but they gate the inherited setLevelTrack and setGameEventTrack, not the DotGame calls
  // or CustomEventDot overridden below.
  bool tracking = isOpen("trackNum") == 100;
  Leveltrack = tracking;
  haveTrack = tracking;
  isVerified = getBoolValue("isVerified", false);
  isbn = GetIsbnTest();
  // TesmerSDKManager::applyOnlineData writes this same flag, so an online answer applied later
  // replaces the host's value.
  TesmerSDK_GlobalValue::isAudit = TesmerSDK_AndroidUtil::isOpenInt("isAudit") == 0;
}

bool TesmerSDKForAndroid::isShenhe() {
  // platformString is filled during TesmerSDKManager::SDKInit, so before that this returns false
  // without asking the host. Afterwards it reads the host's boolean "isAudit", a separate query
  // from the integer that Init reads under the same name.
  if (TesmerSDKManager::GetInstance()->platformString.empty()) return false;
  return TesmerSDK_AndroidUtil::getBoolValue("isAudit", true);
}

std::string TesmerSDKForAndroid::getPlatformString() { return TesmerSDK_AndroidUtil::GetStringValue("channel"); }

// The start goes straight to the host and gameStartTime stays untouched, so no duration is worked
// out on this side.
void TesmerSDKForAndroid::DotGameStart(const std::string& mode, int32_t value) {
  TesmerSDK_AndroidUtil::DotGameStart(mode, value);
}

void TesmerSDKForAndroid::DotGameFinish(const std::string& mode, int32_t value) {
  TesmerSDK_AndroidUtil::DotGameFinish(mode, value);
}

void TesmerSDKForAndroid::DotGameFail(const std::string& mode, int32_t value) {
  TesmerSDK_AndroidUtil::DotGameFail(mode, value);
}

void TesmerSDKForAndroid::CustomEventDot(const std::string& key) { TesmerSDK_AndroidUtil::CustomEventDot(key); }

int32_t TesmerSDKForAndroid::isOpen(const std::string& key) { return TesmerSDK_AndroidUtil::isOpenInt(key); }

bool TesmerSDKForAndroid::getBoolValue(const std::string& key, bool flag) {
  return TesmerSDK_AndroidUtil::getBoolValue(key, flag);
}

std::string TesmerSDKForAndroid::GetStringValue(const std::string& key) {
  return TesmerSDK_AndroidUtil::GetStringValue(key);
}

std::string TesmerSDKForAndroid::getHeader() { return TesmerSDK_AndroidUtil::getHeader(); }

void TesmerSDKForAndroid::hideBanner() {
  TesmerSDK_AndroidUtil::callAndroid(TesmerSDK_AndroidUtil::ACTION_BANNER_HIDE);
}

void TesmerSDKForAndroid::showBanner() {
  TesmerSDK_AndroidUtil::callAndroid(TesmerSDK_AndroidUtil::ACTION_BANNER_SHOW);
}

void TesmerSDKForAndroid::showSpotByPause() {
  // The base version only writes a log line; the host call after it requests the advert.
  TesmerSDKBase::showSpotByPause();
  TesmerSDK_AndroidUtil::showPauseAd(kSupportNative, kAdvertTop);
}

void TesmerSDKForAndroid::showSpotOther() {
  TesmerSDKBase::showSpotOther();
  TesmerSDK_AndroidUtil::showSpotOther();
}

void TesmerSDKForAndroid::showSpotByFinish() { TesmerSDK_AndroidUtil::showResultAd(kSupportNative, kAdvertTop); }

void TesmerSDKForAndroid::showRewardVideo(std::function<void()> success, std::function<void()> fail) {
  // Both callbacks are moved into one shared object, so they can outlive this call and run when
  // the host reports how the video ended.
  TesmerSDK_AndroidUtil::callRewardedVideo(
      TesmerSDK_AndroidUtil::ACTION_AD_WATCH,
      std::make_shared<TesmerSDK_WatchingVedio>(std::move(success), std::move(fail)));
}

std::string TesmerSDKForAndroid::GetIsbnTest() { return TesmerSDK_AndroidUtil::GetStringValue("isbn"); }
