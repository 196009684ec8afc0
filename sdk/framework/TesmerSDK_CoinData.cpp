#include "sdk/framework/TesmerSDK_CoinData.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

const std::string kInitialCoinText = "0";

TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

}  // namespace

std::string TesmerSDK_CoinData::CoinInitVal = kInitialCoinText;
float TesmerSDK_CoinData::_coin = 0;
const bool TesmerSDK_CoinData::resetRegistered = (eng::Statics::onReset([] {
                                                    CoinInitVal = kInitialCoinText;
                                                    _coin = 0;
                                                  }),
                                                  true);

void TesmerSDK_CoinData::OnInit() {
  std::string text = storage().GetString(TesmerSDK_GlobalValue::Key_Gold, CoinInitVal, false);
  if (auto balance = tesmer_detail::parseDecimalFloat(text)) {
    setCoin(*balance);
  } else {
    eng::Log::warning(std::string("TesmerSDK_CoinData: \"") + TesmerSDK_GlobalValue::Key_Gold + "\" holds \"" + text +
                      "\", not a number; the balance stays " + tesmer_detail::decimalText(_coin));
  }
}

void TesmerSDK_CoinData::setCoin(float value) {
  _coin = value < 0 ? 0 : value;
  if (!storage().JudgeHasKey(TesmerSDK_GlobalValue::Key_Gold, false)) {
    storage().SetString(TesmerSDK_GlobalValue::Key_Gold, tesmer_detail::decimalText(_coin), false);
  }
}

bool TesmerSDK_CoinData::AddCoin(int32_t addCoin, float delayTime) {
  return AddCoin(static_cast<float>(addCoin), delayTime);
}

bool TesmerSDK_CoinData::AddCoin(float addCoin, float /*delayTime*/) {
  if (addCoin < 0 && _coin < std::fabs(addCoin)) return false;
  setCoin(_coin + addCoin);
  storage().SetString(TesmerSDK_GlobalValue::Key_Gold, tesmer_detail::decimalText(_coin), false);
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(ON_COIN_CHANGE);
  return true;
}
