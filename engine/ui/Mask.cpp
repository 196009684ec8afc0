/*
 * Tests screen points against the on-screen boxes of the enabled masks on a node and its
 * ancestors; a point must lie inside all of them, so nested masks clip to their overlap.
 */
#include "engine/ui/Mask.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"

namespace eng {

Rect Mask::screenClipRect() const { return RectTransform(*node()).screenBounds(); }

bool Mask::clipsAway(const Node& node, Vec2 screenPoint) {
  for (const Node* at = &node; at; at = at->parent()) {
    for (Mask* mask : at->getComponents<Mask>()) {
      if (mask->enabled() && !mask->screenClipRect().contains(screenPoint)) return true;
    }
  }
  return false;
}

void Mask::bind(Fields& fields) { fields.value("showMaskGraphic", showMaskGraphic_); }

}  // namespace eng
