/*
 * Computes the draw colour afresh on each call from the stored colour, the tint and, given a node,
 * the group alpha.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

Color Graphic::drawColor() const {
  Color color = color_ * tint_;
  if (node()) color.a *= CanvasGroup::effectiveAlpha(*node());
  return color;
}

void Graphic::bind(Fields& fields) {
  fields.value("color", color_);
  fields.value("raycastTarget", raycastTarget_);
}

}  // namespace eng
