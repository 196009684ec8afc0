/*
 * Keeps a list of the enabled canvases and lays the root ones over the screen. Enabling a canvas
 * lists it, subscribes it to screen changes and fits it; changes to a scaler lead to the same
 * fitToScreen(), which asks the scaler for its factor. Whether a canvas is a root is worked out
 * from its ancestors at each call, not stored.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/platform/Screen.h"
#include "engine/ui/FieldChecks.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

struct CanvasRegistry {
  std::vector<Canvas*> enabled;
  uint64_t enableCount = 0;
};

CanvasRegistry& registry() {
  static CanvasRegistry canvases = [] {
    // Registered once, on the first call. The hook calls registry() itself, so it must not run
    // before this initializer has returned.
    Statics::onReset([] { registry() = CanvasRegistry{}; });
    return CanvasRegistry{};
  }();
  return canvases;
}

}  // namespace

bool Canvas::isRootCanvas() const {
  Node* parent = node() ? node()->parent() : nullptr;
  return !parent || !parent->getComponentInParent<Canvas>();
}

float Canvas::scaleFactor() const {
  auto* scaler = getComponent<CanvasScaler>();
  return scaler && scaler->isActiveAndEnabled() ? scaler->scaleFactorFor(Screen::size()) : 1.0f;
}

void Canvas::fitToScreen() {
  if (!node() || !isRootCanvas()) return;
  float scale = scaleFactor();
  Vec2 screen = Screen::size();
  RectTransform layout(*node());
  layout.setAnchors({0, 0}, {0, 0});
  layout.setPivot({0.5f, 0.5f});
  // For a 1440 x 2560 screen and a scale of 2 the rect is 720 x 1280 units; with the pivot in its
  // middle, the node goes to (720, 1280).
  layout.setSizeDelta(screen * (1 / scale));
  node()->setLocalPosition({screen.x / 2, screen.y / 2, node()->localPosition().z});
  node()->setLocalEulerAngles({});
  node()->setLocalScale({scale, scale, scale});
}

std::vector<Canvas*> Canvas::rootCanvasesInDrawOrder() {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : registry().enabled) {
    if (canvas->isRootCanvas()) roots.push_back(canvas);
  }
  std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder_ != b->sortingOrder_ ? a->sortingOrder_ < b->sortingOrder_
                                                : a->enableOrder_ < b->enableOrder_;
  });
  return roots;
}

void Canvas::bind(Fields& fields) { fields.value("sortingOrder", sortingOrder_); }

void Canvas::onEnable() {
  CanvasRegistry& canvases = registry();
  // The count only grows, so no two enabled canvases tie in the sort, and enabling one again moves
  // it in front of others with its sortingOrder.
  enableOrder_ = ++canvases.enableCount;
  canvases.enabled.push_back(this);
  // The listener holds a weak handle, so it does nothing once the canvas is gone.
  Weak<Canvas> self(this);
  screenListener_ = Screen::addListener([self] {
    if (Canvas* canvas = self.get()) canvas->fitToScreen();
  });
  fitToScreen();
}

void Canvas::onDisable() {
  std::erase(registry().enabled, this);
  Screen::removeListener(screenListener_);
}

void CanvasScaler::setReferenceResolution(Vec2 resolution) {
  referenceResolution_ = resolution;
  refitCanvas();
}

void CanvasScaler::setMatchWidthOrHeight(float match) {
  matchWidthOrHeight_ = clampUnit(match);
  refitCanvas();
}

float CanvasScaler::scaleFactorFor(Vec2 screenSize) const {
  Vec2 reference = referenceResolution_;
  // Written as a negation so that NaN is refused too.
  if (!(reference.x > 0 && reference.y > 0)) {
    Log::warning("CanvasScaler: reference resolution " + std::to_string(reference.x) + " x " +
                 std::to_string(reference.y) + " is not positive; the canvas is not scaled");
    return 1;
  }
  float logWidth = std::log2(screenSize.x / reference.x);
  float logHeight = std::log2(screenSize.y / reference.y);
  // With a 720 x 1280 reference and a 1440 x 1280 screen the logarithms are 1 and 0: a match of 0
  // gives 2, 1 gives 1, and 0.5 gives about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight_);
}

void CanvasScaler::bind(Fields& fields) {
  fields.value("referenceResolution", referenceResolution_);
  fields.value("matchWidthOrHeight", matchWidthOrHeight_);
  matchWidthOrHeight_ = clampUnit(matchWidthOrHeight_);
}

void CanvasScaler::refitCanvas() {
  auto* canvas = getComponent<Canvas>();
  if (canvas && canvas->isActiveAndEnabled()) canvas->fitToScreen();
}

}  // namespace eng
