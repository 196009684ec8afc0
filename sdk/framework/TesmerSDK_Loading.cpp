/*
 * Makes the busy overlay on demand and passes show and hide requests to its panel. showLoading
 * reuses the panel if it is still alive and otherwise has makePanel build it; hideLoading never
 * builds one.
 */
#include "sdk/framework/TesmerSDK_Loading.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_LoadingPanel.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"

void TesmerSDK_Loading::showLoading() {
  TesmerSDK_LoadingPanel* panel = loadingPanel ? loadingPanel.get() : makePanel();
  if (!panel) return;
  panel->node()->setAsLastSibling();
  panel->showLoading();
}

void TesmerSDK_Loading::hideLoading() {
  if (TesmerSDK_LoadingPanel* panel = loadingPanel.get()) panel->finishedStemp(panel->finishedStemp() + 1);
}

TesmerSDK_LoadingPanel* TesmerSDK_Loading::makePanel() {
  auto& resources = *TesmerSDK_ResMgr::GetInstance();
  auto source = resources.Load<eng::Template>(kTemplate);
  // The second lookup runs only when the game's folder has no such template, so a game's own
  // overlay wins over the SDK's.
  if (!source) source = resources.Load<eng::Template>(kTemplate, true, true);
  if (!source) {
    eng::Log::warning(TesmerSDK_GlobalValue::GameName + "/" + kTemplate + "不存在");
    return nullptr;
  }
  eng::Node* made = source->instantiate(node());
  auto* panel = made->getComponent<TesmerSDK_LoadingPanel>();
  if (!panel) {
    eng::Log::warning(std::string("TesmerSDK_Loading: the overlay template \"") + kTemplate +
                      "\" has no TesmerSDK_LoadingPanel; nothing is shown");
    // loadingPanel stays empty on this path, so the next show tries again; without the destroy
    // each try would leave another copy behind.
    made->destroy();
    return nullptr;
  }
  loadingPanel = panel;
  return panel;
}
