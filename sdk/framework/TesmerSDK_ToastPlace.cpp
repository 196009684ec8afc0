/*
 * Keeps the active toast places in the order they were enabled and answers with the newest. A
 * place joins at the back when enabled and leaves when disabled, so closing the top panel gives
 * toasts back to the one below. The entries are weak, and dead ones are dropped as the list is
 * used.
 */
#include "sdk/framework/TesmerSDK_ToastPlace.h"

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/ui/RectTransform.h"

namespace {

// The active places, in the order they were enabled.
std::vector<eng::Weak<TesmerSDK_ToastPlace>>& places() {
  static std::vector<eng::Weak<TesmerSDK_ToastPlace>> enabled;
  return enabled;
}

const bool resetRegistered = (eng::Statics::onReset([] { places().clear(); }), true);

}  // namespace

TesmerSDK_ToastPlace* TesmerSDK_ToastPlace::current() {
  auto& enabled = places();
  std::erase_if(enabled, [](const eng::Weak<TesmerSDK_ToastPlace>& place) { return !place; });
  return enabled.empty() ? nullptr : enabled.back().get();
}

void TesmerSDK_ToastPlace::putAway(const eng::Node& panel) {
  if (auto* place = panel.getComponentInChildren<TesmerSDK_ToastPlace>(true)) place->setEnabled(false);
}

std::optional<eng::Vec2> TesmerSDK_ToastPlace::centreFor(const eng::Node& toast) const {
  const eng::Rect rect = eng::RectTransform(*node()).rect();
  const eng::Vec2 centre = eng::RectTransform(*node()).localToWorld(rect.center());
  eng::Node* parent = toast.parent();
  if (!parent) return centre;
  return eng::RectTransform(*parent).worldToLocal(centre);
}

void TesmerSDK_ToastPlace::onEnable() {
  // Takes out its own old entry first, so that a place is listed once and always moves to the
  // back.
  onDisable();
  places().emplace_back(this);
}

void TesmerSDK_ToastPlace::onDisable() {
  std::erase_if(places(), [this](const eng::Weak<TesmerSDK_ToastPlace>& place) { return !place || place == this; });
}
