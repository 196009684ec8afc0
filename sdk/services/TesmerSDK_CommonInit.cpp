/*
 * Brings the SDK up in a fixed order behind one flag. The shorter Init overloads fill in defaults
 * and forward to the longest, which stores the game's settings, starts the audio and calls
 * BaseInit. There the coin and check data are initialised on every call, while the rest runs only
 * until isInitOver is set.
 */
#include "sdk/services/TesmerSDK_CommonInit.h"

#include <utility>

#include "engine/core/Statics.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"
#include "sdk/framework/TesmerSDK_CheckData.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"
#include "sdk/services/TesmerSDK_BuriedPointInfo.h"

bool TesmerSDK_CommonInit::isInitOver = false;
// Registers the reset during static initialisation, so a reset of the engine's statics lets the
// next BaseInit run the whole start-up again.
const bool TesmerSDK_CommonInit::resetRegistered = (eng::Statics::onReset([] { isInitOver = false; }), true);

// A single bool after soundInfo selects this overload and means the inspector; two or more mean
// preloading and music first.
void TesmerSDK_CommonInit::Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo,
                                bool isAddBuriedPointInfoModule) {
  Init(gameName, std::move(soundInfo), false, false, TesmerSDK_CoinAniNodeType::Spread, isAddBuriedPointInfoModule);
}

void TesmerSDK_CommonInit::Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo,
                                TesmerSDK_CoinAniNodeType coinType, bool isAddBuriedPointInfoModule) {
  Init(gameName, std::move(soundInfo), false, false, coinType, isAddBuriedPointInfoModule);
}

void TesmerSDK_CommonInit::Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo, bool isLoadWhenInit,
                                bool isPlayOInit, bool isAddBuriedPointInfoModule) {
  Init(gameName, std::move(soundInfo), isLoadWhenInit, isPlayOInit, TesmerSDK_CoinAniNodeType::Spread,
       isAddBuriedPointInfoModule);
}

void TesmerSDK_CommonInit::Init(const std::string& gameName, TesmerSDK_AudioInfo soundInfo, bool isLoadWhenInit,
                                bool isPlayOInit, TesmerSDK_CoinAniNodeType coinType, bool isAddBuriedPointInfoModule) {
  // Stored first, so everything started below already finds the coin flight and the game name in
  // place.
  TesmerSDK_GlobalValue::CoinType = coinType;
  TesmerSDK_GlobalValue::GameName = gameName;
  TesmerSDK_AudioMgr::GetInstance()->Init(std::move(soundInfo), isLoadWhenInit, isPlayOInit, false);
  BaseInit(isAddBuriedPointInfoModule);
}

void TesmerSDK_CommonInit::BaseInit(bool isAddBuriedPointInfoModule) {
  TesmerSDK_CoinData::OnInit();
  TesmerSDK_CheckData::OnInit();
  if (isInitOver) return;
  // Set before the steps below, so a nested call made from one of them returns early. The first
  // call also decides about the inspector: a later call with true does not add it.
  isInitOver = true;
  // Must come before the inspector is created, because its awake chooses the length of the gesture
  // window from isAudit.
  InitAuditStatue();
  TesmerSDK_AndroidUtil::GetInstance();
  if (isAddBuriedPointInfoModule) {
    TesmerSDK_CanvasDontDestory::GetInstance()->GetOtherInstance<TesmerSDK_BuriedPointInfoManager>();
  }
  TesmerSDKTimer::Init();
  TesmerSDKManager* sdk = TesmerSDKManager::GetInstance();
  sdk->SDKInit();
  // Asked for now, answered some frames later; nothing waits for it.
  sdk->initOnlineData();
}

void TesmerSDK_CommonInit::InitAuditStatue() {
  // The fallback of true also gives the inspector its 10-second window when no host answers.
  TesmerSDK_GlobalValue::isAudit = TesmerSDK_AndroidUtil::getBoolValue("isAudit", true);
  TesmerSDK_GlobalValue::isOpenVedio = TesmerSDK_AndroidUtil::getBoolValue(TesmerSDK_AndroidUtil::isOpenVideo, true);
}

void TesmerSDK_CommonInit::SetInitGold(float gold) {
  TesmerSDK_CoinData::CoinInitVal = tesmer_detail::decimalText(gold);
}

void TesmerSDK_CommonInit::SetInitGold(int32_t gold) { TesmerSDK_CoinData::CoinInitVal = std::to_string(gold); }
