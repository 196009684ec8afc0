/*
 * Rewrites a text from the SDK's coin copy whenever the coin event is raised. start() registers
 * refresh(), and onDestroy() removes the same pair of object and method, so that the event centre
 * does not call a destroyed label.
 */
#include "sdk/framework/TesmerSDK_CoinLable.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"

void TesmerSDK_CoinLable::bind(eng::Fields& fields) { fields.ref("txt", txt, eng::Required); }

void TesmerSDK_CoinLable::start() {
  auto* events = TesmerSDK_EventCenter::GetInstance();
  events->AddEventListener(TesmerSDK_CoinData::ON_COIN_CHANGE, {this, &TesmerSDK_CoinLable::refresh});
  // Raised after registering, so that this label is refreshed too.
  events->EventTrigger(TesmerSDK_CoinData::ON_COIN_CHANGE);
}

void TesmerSDK_CoinLable::onDestroy() {
  TesmerSDK_EventCenter::GetInstance()->RemoveEventListener(TesmerSDK_CoinData::ON_COIN_CHANGE,
                                                            {this, &TesmerSDK_CoinLable::refresh});
}

void TesmerSDK_CoinLable::refresh() {
  if (eng::Text* label = txt.get()) label->setText(TesmerSDK_CoinData::coinText(TesmerSDK_CoinData::coin()));
}
