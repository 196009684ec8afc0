#pragma once

#include <string>

// The SDK's one-line entries to its persistent-canvas services, for game and SDK code alike.
class TesmerSDK_CommonSimpleTool {
 public:
  // A toast with `des` over everything, gone by itself after a moment.
  static void ShowToast(const std::string& des);
  // Every toast that shows starts hiding now.
  static void HideAllToast();
};
