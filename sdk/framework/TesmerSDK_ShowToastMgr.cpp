/*
 * Reuses toast nodes from a pool instead of making one for each message. A request takes the first
 * inactive toast, or makes another when all are busy, so the pool grows to the number shown at the
 * same time. A toast returns by deactivating itself after its hide animation; nothing has to hand
 * it back. The pool belongs to one game name and is rebuilt when that changes.
 */
#include "sdk/framework/TesmerSDK_ShowToastMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/framework/TesmerSDK_ShowToastBase.h"

void TesmerSDK_ShowToastMgr::showToast(const std::string& des) {
  // The template is looked up in the game's folder first, so toasts made for the previous game may
  // look different and are not kept.
  if (TesmerSDK_GlobalValue::GameName != curGameName) {
    for (auto& toast : toastPool) {
      if (toast) toast->destroy();
    }
    toastPool.clear();
    curGameName = TesmerSDK_GlobalValue::GameName;
  }
  // This must come before freeToast, which uses each pooled node without a null check.
  std::erase_if(toastPool, [](const eng::Weak<eng::Node>& toast) { return !toast; });
  TesmerSDK_ShowToastBase* toast = freeToast();
  if (!toast) toast = newToast();
  if (!toast) return;
  toast->showToast(des);
  // Moves the toast to the end of its siblings, so the newest message is drawn over older ones.
  toast->node()->setAsLastSibling();
}

TesmerSDK_ShowToastBase* TesmerSDK_ShowToastMgr::freeToast() {
  for (auto& pooled : toastPool) {
    eng::Node* toast = pooled.get();
    if (toast->activeSelf()) continue;
    if (auto* base = toast->getComponent<TesmerSDK_ShowToastBase>()) return base;
  }
  return nullptr;
}

TesmerSDK_ShowToastBase* TesmerSDK_ShowToastMgr::newToast() {
  auto& resources = *TesmerSDK_ResMgr::GetInstance();
  auto source = resources.Load<eng::Template>(kToastTemplate);
  // The last argument switches the lookup from the game's folder to the SDK's.
  if (!source) source = resources.Load<eng::Template>(kToastTemplate, true, true);
  if (!source) {
    eng::Log::warning(std::string("TesmerSDK_ShowToastMgr: no toast template \"") + kToastTemplate +
                      "\" in the game's folder or the SDK's; the toast is not shown");
    return nullptr;
  }
  eng::Node* made = source->instantiate(node());
  auto* base = made->getComponent<TesmerSDK_ShowToastBase>();
  if (!base) {
    eng::Log::warning(std::string("TesmerSDK_ShowToastMgr: the toast template \"") + kToastTemplate +
                      "\" has no TesmerSDK_ShowToastBase; the toast is not shown");
    // The copy is already in the scene under this node, so it is removed, not left behind outside
    // the pool.
    made->destroy();
    return nullptr;
  }
  toastPool.push_back(made);
  return base;
}

void TesmerSDK_ShowToastMgr::HideAllToast() {
  for (auto& pooled : toastPool) {
    eng::Node* toast = pooled.get();
    // Inactive toasts are already free. The others play their hide animation and stay in the pool,
    // becoming free when it ends.
    if (!toast || !toast->activeSelf()) continue;
    if (auto* base = toast->getComponent<TesmerSDK_ShowToastBase>()) base->hideQuick();
  }
}
