#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Redraw.h"

namespace eng {

// Base of everything a canvas draws: a colour, and whether pointer raycasts stop on it.
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color color) { Redraw::set(color_, color); }
  // When false, the raycast looks through this graphic to whatever is behind it.
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool target) { raycastTarget_ = target; }

  // A factor on the colour that the graphic's control sets to show its state (a pressed or
  // disabled button's tint), kept apart from color() so that neither overwrites the other.
  // Not a template field: it is runtime state.
  Color tint() const { return tint_; }
  void setTint(Color tint) { Redraw::set(tint_, tint); }

  // The colour to draw with: color() times tint(), its alpha multiplied by the CanvasGroups above.
  Color drawColor() const;

  void bind(Fields& fields) override;

 protected:
  Graphic() = default;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace eng
