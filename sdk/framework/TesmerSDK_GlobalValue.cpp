#include "sdk/framework/TesmerSDK_GlobalValue.h"

#include "engine/core/Statics.h"

namespace {

const std::string kInitialGameName = "YouGameName";
const std::string kInitialSdkFolder = "TesmerSDK";
const std::string kInitialBgMus = "bg";

void restoreFirstValues() {
  TesmerSDK_GlobalValue::GameName = kInitialGameName;
  TesmerSDK_GlobalValue::SdkForderName = kInitialSdkFolder;
  TesmerSDK_GlobalValue::bgMus = kInitialBgMus;
  TesmerSDK_GlobalValue::CoinType = TesmerSDK_CoinAniNodeType::Spread;
  TesmerSDK_GlobalValue::isAudit = true;
  TesmerSDK_GlobalValue::isOpenVedio = true;
  TesmerSDK_GlobalValue::isTestVideo = false;
}

// Registered here, beside the definitions, so that any use of the settings links it in.
const bool resetsRegistered = (eng::Statics::onReset(restoreFirstValues), true);

}  // namespace

std::string TesmerSDK_GlobalValue::GameName = kInitialGameName;
std::string TesmerSDK_GlobalValue::SdkForderName = kInitialSdkFolder;
std::string TesmerSDK_GlobalValue::bgMus = kInitialBgMus;
TesmerSDK_CoinAniNodeType TesmerSDK_GlobalValue::CoinType = TesmerSDK_CoinAniNodeType::Spread;
bool TesmerSDK_GlobalValue::isAudit = true;
bool TesmerSDK_GlobalValue::isOpenVedio = true;
bool TesmerSDK_GlobalValue::isTestVideo = false;
