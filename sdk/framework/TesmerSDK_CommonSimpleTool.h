#pragma once

#include <string>

struct TesmerSDK_CoinAniNodeData;

// The SDK's one-line entries to its persistent-canvas services, for game and SDK code alike.
class TesmerSDK_CommonSimpleTool {
 public:
  // A toast with `des` over everything, gone by itself after a moment.
  static void ShowToast(const std::string& des);
  // Every toast that shows starts hiding now.
  static void HideAllToast();
  // The busy overlay (TesmerSDK_Loading): shown for at least its minimum time and at most its
  // maximum time, and hidden once the caller has said it is done and the minimum time is over.
  static void ShowLoading();
  static void HideLoading();
  // The SDK's coin flight, of the kind TesmerSDK_GlobalValue::CoinType names.
  static void ShowCoinAni(const TesmerSDK_CoinAniNodeData& data);
};
