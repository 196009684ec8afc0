/*
 * Holds the SDK's process-wide settings and tells listeners when test mode is set. The same first
 * values are used twice, by the definitions at start-up and by restoreFirstValues, which is
 * registered to run on a statics reset; a change to one place must be made in the other.
 */
#include "sdk/framework/TesmerSDK_GlobalValue.h"

#include <algorithm>

#include "engine/core/Guarded.h"
#include "engine/core/Statics.h"

namespace {

// These constants stay above the static members: dynamic initialization within a file follows the
// order of definition, and the members copy them.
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
  TesmerSDK_GlobalValue::GameTestModeEvent.clear();
  // Quietly: the listeners are gone already.
  TesmerSDK_GlobalValue::GameTestMode(false);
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
std::vector<TesmerSDK_Action<bool>> TesmerSDK_GlobalValue::GameTestModeEvent;
bool TesmerSDK_GlobalValue::_GameTestMode = false;

void TesmerSDK_GlobalValue::GameTestMode(bool value) {
  // Stored before the calls, so a listener that reads GameTestMode() sees the new value. There is
  // no comparison with the old one: setting true twice notifies twice.
  _GameTestMode = value;
  std::erase_if(GameTestModeEvent, [](const TesmerSDK_Action<bool>& listener) { return listener.ended(); });
  // A copy, so that a listener may add or remove listeners while the list is walked.
  auto listeners = GameTestModeEvent;
  // With A and B listed, B is still called this time if A removes it, and a listener added by A
  // first hears the next change.
  for (const auto& listener : listeners) {
    if (listener.ended()) continue;
    eng::runGuarded("TesmerSDK_GlobalValue.GameTestMode: a listener failed", [&] { listener(value); });
  }
}

void TesmerSDK_GlobalValue::GameTestModeAddEvent(const TesmerSDK_Action<bool>& addEvent) {
  if (std::find(GameTestModeEvent.begin(), GameTestModeEvent.end(), addEvent) == GameTestModeEvent.end()) {
    GameTestModeEvent.push_back(addEvent);
  }
}

void TesmerSDK_GlobalValue::GameTestModeRemoveEvent(const TesmerSDK_Action<bool>& cutEvent) {
  std::erase(GameTestModeEvent, cutEvent);
}
