#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Redraw.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Clips its node's subtree to the node's rectangle, for drawing and for the raycast alike. The
// clip is the rectangle's box on screen (a rotated mask clips to the box around it).
class Mask : public Component {
 public:
  // Whether the mask's own graphic is drawn, or only used as the clip.
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void setShowMaskGraphic(bool show) { Redraw::set(showMaskGraphic_, show); }

  Rect screenClipRect() const;
  // Whether some enabled mask on `node` or above it clips the screen point away.
  static bool clipsAway(const Node& node, Vec2 screenPoint);

  void bind(Fields& fields) override;

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace eng
