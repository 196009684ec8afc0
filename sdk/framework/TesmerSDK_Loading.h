#pragma once

#include "engine/core/Object.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

class TesmerSDK_LoadingPanel;

// The SDK's busy overlay, on its persistent canvas: shown while the SDK waits on the host (a
// rewarded video being fetched), through TesmerSDK_CommonSimpleTool::ShowLoading and
// HideLoading. The overlay is made on the first show from the template "prefab/other/loading"
// of the game's folder, or of the SDK's when the game has none, and is then shown and hidden
// for the rest of the run.
class TesmerSDK_Loading : public TesmerSDK_SingletonMonoAddToDontCanvas<TesmerSDK_Loading> {
 public:
  static constexpr const char* kTemplate = "prefab/other/loading";

  eng::Weak<TesmerSDK_LoadingPanel> loadingPanel;  // none until the first show finds a template

  void showLoading();
  // The caller is done: one completion mark (see TesmerSDK_LoadingPanel). Nothing without an
  // overlay.
  void hideLoading();

 private:
  TesmerSDK_LoadingPanel* makePanel();
};
