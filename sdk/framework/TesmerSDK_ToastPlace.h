#pragma once

#include <optional>
#include "engine/core/Component.h"

#include "engine/core/Math.h"

namespace eng {
class Node;
}

// Where toasts show while its panel is up: a panel's template puts one on a node at a spot that
// covers neither its header nor its buttons, and the toasts shown while the node is active are
// centred on it. Of several active places, the one enabled last (the panel opened last) counts;
// without any, a toast keeps the height its own template gives it.
class TesmerSDK_ToastPlace : public eng::Component {
 public:
  // The place toasts go to now, or none.
  static TesmerSDK_ToastPlace* current();
  // A panel on its way out gives up its place at once, so that a toast raised as it leaves
  // takes the place of what stays on the screen.
  static void putAway(const eng::Node& panel);

  // The place's centre in the space of the parent of `toast`; none when the two do not meet on
  // the screen (a place under a parent squeezed to nothing).
  std::optional<eng::Vec2> centreFor(const eng::Node& toast) const;

 protected:
  void onEnable() override;
  void onDisable() override;
};
