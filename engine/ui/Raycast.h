#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Graphic;

// The UI raycast: which raycast targets lie under a screen point. Canvases are asked front to
// back; inside a canvas, later siblings and children are in front of earlier siblings and their
// parent (the reverse of the draw order). A graphic counts when it is enabled in an active node,
// is a raycast target, covers the point, is not clipped away by a Mask and no CanvasGroup above
// it has blocksRaycasts off.
std::vector<Graphic*> raycastAll(Vec2 screenPoint);
// The front-most of them, or null.
Graphic* raycast(Vec2 screenPoint);

}  // namespace eng
