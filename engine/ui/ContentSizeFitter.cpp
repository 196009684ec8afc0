/*
 * Sizes a node's own rect to its preferred size, one axis per call, by rewriting sizeDelta and
 * leaving the anchors alone.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/Axis.h"
#include "engine/ui/FieldChecks.h"

namespace eng {

void ContentSizeFitter::layOutSelf(int axis) {
  if (fit_[axis] == FitMode::Unconstrained) return;
  Node& own = *node();
  RectData rect = std::as_const(own).rect();
  Vec2 parentSize = own.parent() ? own.parent()->layoutRect().size : Vec2{};
  float anchorSpan = along(rect.anchorMax, axis) - along(rect.anchorMin, axis);
  // The anchors already contribute parent size times span, so sizeDelta holds only the rest:
  // preferred 300 in a parent of 400 with span 0.5 gives 300 - 200 = 100.
  along(rect.sizeDelta, axis) = preferredSizeOf(own, axis) - along(parentSize, axis) * anchorSpan;
  own.setRect(rect);
}

void ContentSizeFitter::bind(Fields& fields) {
  bindEnum(fields, "ContentSizeFitter", "horizontalFit", fit_[0], FitMode::PreferredSize);
  bindEnum(fields, "ContentSizeFitter", "verticalFit", fit_[1], FitMode::PreferredSize);
}

}  // namespace eng
