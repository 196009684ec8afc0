#pragma once

#include <array>
#include <optional>

#include "engine/core/Math.h"

namespace eng {

class Node;
struct RectData;

// A 2D affine map: (x, y) → (a·x + c·y + tx, b·x + d·y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Translation after rotation (degrees, anticlockwise) after scale.
  static Affine2 trs(Vec2 translation, float degrees, Vec2 scale);
  Vec2 apply(Vec2 point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }
  Vec2 applyToVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // None when the map flattens the plane (a scale of 0 on some axis).
  std::optional<Affine2> inverse() const;
  friend Affine2 operator*(const Affine2& outer, const Affine2& inner);
};

// The layout of a node's rectangle, read and changed through the node's RectData and anchored
// position:
//
//   size            = parent size · (anchorMax − anchorMin) + sizeDelta
//   rect            = the node's rectangle in its own space: the pivot sits at (0, 0)
//   anchor point    = the point of the anchor box at the node's pivot fraction, in the parent's
//                     space (where the parent's pivot sits at (0, 0))
//   localPosition   = anchor point + anchoredPosition (x and y; z is the node's own)
//   offsetMin / Max = the rectangle's lower-left / upper-right corner relative to the anchor
//                     box's corners
//
// The node stores the anchoredPosition, so children stay pinned to their anchors whatever
// changes their parent's rectangle (a stretched panel keeps its corner buttons in the corners).
// A node without a parent lays out in an empty rectangle at the origin.
//
// World space is the space of the screen: a root canvas maps its rectangle onto the screen's
// pixels (origin at the bottom-left), so world and screen coordinates are the same.
class RectTransform {
 public:
  explicit RectTransform(Node& node) : node_(&node) {}
  Node& node() const { return *node_; }

  // --- layout
  Rect rect() const;
  Vec2 size() const { return rect().size; }
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 position);
  Vec2 sizeDelta() const;
  void setSizeDelta(Vec2 sizeDelta);
  // Keep anchoredPosition and sizeDelta: the rectangle moves around its pivot.
  void setAnchors(Vec2 anchorMin, Vec2 anchorMax);
  void setPivot(Vec2 pivot);
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void setOffsetMin(Vec2 offset);
  void setOffsetMax(Vec2 offset);
  // Gives the rectangle this size under the current anchors (sizeDelta absorbs the anchors' span).
  void setSize(Vec2 size);
  // Stretches the rectangle over its parent's: anchors (0, 0)–(1, 1), both offsets 0.
  void fillParent();

  // --- spaces
  Affine2 localToWorldMatrix() const;
  Vec2 localToWorld(Vec2 localPoint) const { return localToWorldMatrix().apply(localPoint); }
  // None when some ancestor's scale is 0 on an axis.
  std::optional<Vec2> worldToLocal(Vec2 worldPoint) const;
  // The pivot's place in world space (z adds up the local z of the node and its ancestors).
  Vec3 worldPosition() const;
  // Moves the node so its pivot lands on `position` (ignored while an ancestor's scale is 0).
  void setWorldPosition(Vec3 position);
  // Corners of the rectangle in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> worldCorners() const;
  // The screen-space box around the world corners.
  Rect screenBounds() const;
  // Whether the (possibly rotated) rectangle covers a screen point.
  bool containsScreenPoint(Vec2 point) const;

 private:
  // The node's rect data, read without asking for a redraw.
  const RectData& data() const;

  Node* node_;
};

}  // namespace eng
