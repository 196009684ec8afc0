#pragma once

#include <optional>

#include "engine/core/Component.h"

// Two components that fit a template to the shape of the screen, by q = height ÷ width in
// whole numbers: tall phones (q ≥ 2, such as 1080 × 2340) against the 16 : 9 shape the
// templates are laid out for (1080 × 1920 gives 1). A screen without width (headless or
// minimised) has no shape, and both leave everything as it is.

namespace tesmer_detail {
// The screen's q, or none for a screen of no width.
std::optional<int> screenShape(int width, int height);
}  // namespace tesmer_detail

// Picks the canvas scaler's match on its node when it starts: height (1) for q < 2, width (0)
// for taller screens.
class TesmerSDK_ScalerInit : public eng::Component {
 protected:
  void start() override;
};

// Enlarges a background on tall screens, when it is created, by (height ÷ 1280) ÷ (width ÷ 720),
// so that it still covers the screen.
class TesmerSDK_BgFitScale : public eng::Component {
 public:
  // The scale for a screen, or none when the background keeps its own.
  static std::optional<float> scaleFor(int width, int height);

 protected:
  void awake() override;
};
