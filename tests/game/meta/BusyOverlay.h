#pragma once

// The SDK's busy overlay as the panels' tests meet it: while a rewarded video waits for the
// host's answer, the overlay covers the screen and takes every tap, for five seconds at most.
// A panel's own guard against a second video is reached the way a player reaches it: after the
// overlay's longest time, with the answer still pending.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "sdk/framework/TesmerSDK_Loading.h"
#include "sdk/framework/TesmerSDK_LoadingPanel.h"

inline bool busyOverlayShown() {
  const TesmerSDK_LoadingPanel* overlay = TesmerSDK_Loading::GetInstance()->loadingPanel.get();
  return overlay && overlay->node()->activeInHierarchy();
}

// Steps frames of 1/60 s until the overlay is gone; never longer than its longest time.
inline void outlastBusyOverlay(eng::World& world) {
  const TesmerSDK_LoadingPanel* overlay = TesmerSDK_Loading::GetInstance()->loadingPanel.get();
  const int longest = overlay ? static_cast<int>(overlay->totleTime * 60) + 1 : 0;
  for (int frame = 0; frame < longest && busyOverlayShown(); ++frame) world.step(1.0f / 60);
}
