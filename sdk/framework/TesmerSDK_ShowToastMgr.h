#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Node;
}

class TesmerSDK_ShowToastBase;

// The toasts, on the SDK's persistent canvas: a pool of toast nodes made from the template
// "prefab/other/toastNode", which comes from the game's folder or, when the game has none, from
// the SDK's. There is no queue: toasts asked for while others show appear at once on further
// nodes, the newest on top, so the pool grows to the most toasts ever shown together. The pool
// is made anew when the game name changes.
class TesmerSDK_ShowToastMgr : public TesmerSDK_SingletonMonoAddToDontCanvas<TesmerSDK_ShowToastMgr> {
 public:
  static constexpr const char* kToastTemplate = "prefab/other/toastNode";

  void showToast(const std::string& des);
  // Every toast that shows starts hiding now.
  void HideAllToast();

  std::vector<eng::Weak<eng::Node>> toastPool;  // nodes destroyed elsewhere drop out
  std::string curGameName;

 private:
  TesmerSDK_ShowToastBase* freeToast();
  TesmerSDK_ShowToastBase* newToast();
};
