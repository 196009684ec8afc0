/*
 * Both components classify the screen by one whole-number ratio and act once, at start or at
 * creation, so a later change of screen size is not followed.
 */
#include "sdk/framework/TesmerSDK_ScreenFit.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace tesmer_detail {

std::optional<int> screenShape(int width, int height) {
  if (width <= 0) return std::nullopt;
  // Integer division drops the remainder: 1080 × 2340 gives 2, but 1080 × 2159 still gives 1.
  return height / width;
}

}  // namespace tesmer_detail

void TesmerSDK_ScalerInit::start() {
  auto shape = tesmer_detail::screenShape(eng::Screen::width(), eng::Screen::height());
  if (!shape) return;
  auto* scaler = getComponent<eng::CanvasScaler>();
  if (!scaler) {
    eng::Log::warning("TesmerSDK_ScalerInit: " + node()->path() + " has no CanvasScaler to set");
    return;
  }
  scaler->setMatchWidthOrHeight(*shape < 2 ? 1.0f : 0.0f);
}

std::optional<float> TesmerSDK_BgFitScale::scaleFor(int width, int height) {
  auto shape = tesmer_detail::screenShape(width, height);
  if (!shape || *shape < 2) return std::nullopt;
  // For 1080 × 2340 this is 1.828 ÷ 1.5, about 1.22. At a ratio of exactly 2 it is 1.125, so a
  // returned scale is above 1.
  return (static_cast<float>(height) / 1280) / (static_cast<float>(width) / 720);
}

void TesmerSDK_BgFitScale::awake() {
  if (auto scale = scaleFor(eng::Screen::width(), eng::Screen::height()))
    node()->setLocalScale({*scale, *scale, *scale});
}
