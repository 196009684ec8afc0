/*
 * Converts between a node's stored layout values, its rectangle and world space. Setters copy the
 * node's rect data, change the copy and hand it back whole, while offsets are computed from
 * anchoredPosition, sizeDelta and pivot rather than stored. Conversions build one matrix by
 * walking up the parents on every call, so nothing is cached and results follow the current tree.
 * Hit tests go through the inverse matrix, which may not exist.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/Node.h"

namespace eng {
namespace {

Vec2 one() { return {1, 1}; }

Rect parentRectOf(const Node& node) { return node.parent() ? node.parent()->layoutRect() : Rect{}; }

}  // namespace

// The columns are the images of the x and y axes: 90 degrees with scale (2, 3) sends (1, 0) to
// about (0, 2) and (0, 1) to about (-3, 0).
Affine2 Affine2::trs(Vec2 translation, float degrees, Vec2 scale) {
  float radians = degrees * std::numbers::pi_v<float> / 180;
  float cosine = std::cos(radians);
  float sine = std::sin(radians);
  return {cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, translation.x, translation.y};
}

std::optional<Affine2> Affine2::inverse() const {
  float determinant = a * d - b * c;
  if (determinant == 0 || !std::isfinite(determinant)) return std::nullopt;
  float ia = d / determinant;
  float ib = -b / determinant;
  float ic = -c / determinant;
  float id = a / determinant;
  // The translation is the original one sent through the inverted linear part and negated, so
  // applying both maps returns the starting point.
  return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// The product applies `inner` first, then `outer`; swapping them gives a different map in general.
Affine2 operator*(const Affine2& outer, const Affine2& inner) {
  return {outer.a * inner.a + outer.c * inner.b,
          outer.b * inner.a + outer.d * inner.b,
          outer.a * inner.c + outer.c * inner.d,
          outer.b * inner.c + outer.d * inner.d,
          outer.a * inner.tx + outer.c * inner.ty + outer.tx,
          outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

Rect RectTransform::rect() const { return node_->layoutRect(); }

Vec2 RectTransform::anchoredPosition() const { return node_->anchoredPosition(); }

void RectTransform::setAnchoredPosition(Vec2 position) { node_->setAnchoredPosition(position); }

const RectData& RectTransform::data() const { return std::as_const(*node_).rect(); }

Vec2 RectTransform::sizeDelta() const { return data().sizeDelta; }

void RectTransform::setSizeDelta(Vec2 sizeDelta) {
  RectData changed = data();
  changed.sizeDelta = sizeDelta;
  node_->setRect(changed);
}

void RectTransform::setAnchors(Vec2 anchorMin, Vec2 anchorMax) {
  RectData changed = data();
  changed.anchorMin = anchorMin;
  changed.anchorMax = anchorMax;
  node_->setRect(changed);
}

void RectTransform::setPivot(Vec2 pivot) {
  RectData changed = data();
  changed.pivot = pivot;
  node_->setRect(changed);
}

// The pivot splits sizeDelta between the two sides: position 10, sizeDelta 100 and pivot 0.5 on an
// axis give offsets -40 and 60.
Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta() * data().pivot; }

Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta() * (one() - data().pivot); }

// Moves the lower-left corner and leaves offsetMax unchanged. From position 10, sizeDelta 100 and
// pivot 0.5, setting 0 gives a shift of 40, position 30 and sizeDelta 60, so the upper offset is
// still 60.
void RectTransform::setOffsetMin(Vec2 offset) {
  Vec2 shift = offset - offsetMin();
  setAnchoredPosition(anchoredPosition() + shift * (one() - data().pivot));
  setSizeDelta(sizeDelta() - shift);
}

void RectTransform::setOffsetMax(Vec2 offset) {
  // The shift is taken before either setter runs, because both change what offsetMax() returns.
  Vec2 shift = offset - offsetMax();
  setAnchoredPosition(anchoredPosition() + shift * data().pivot);
  setSizeDelta(sizeDelta() + shift);
}

void RectTransform::setSize(Vec2 size) {
  Rect parent = parentRectOf(*node_);
  // In a parent 400 wide, anchors 0 to 1 and a size of 300 give a sizeDelta of -100; with both
  // anchors at one point, sizeDelta is the size itself.
  setSizeDelta(size - parent.size * (data().anchorMax - data().anchorMin));
}

// Both offsets at 0 leave anchoredPosition and sizeDelta at 0, whatever the pivot.
void RectTransform::fillParent() {
  setAnchors({0, 0}, {1, 1});
  setOffsetMin({0, 0});
  setOffsetMax({0, 0});
}

Affine2 RectTransform::localToWorldMatrix() const {
  Affine2 matrix;
  for (const Node* node = node_; node; node = node->parent()) {
    Vec3 scale = node->localScale();
    // Each ancestor's map goes on the left, so it applies after those below it. Only the z
    // rotation and the x and y scale take part.
    matrix = Affine2::trs(node->localPosition().xy(), node->localEulerAngles().z, {scale.x, scale.y}) * matrix;
  }
  return matrix;
}

std::optional<Vec2> RectTransform::worldToLocal(Vec2 worldPoint) const {
  auto toLocal = localToWorldMatrix().inverse();
  if (!toLocal) return std::nullopt;
  return toLocal->apply(worldPoint);
}

Vec3 RectTransform::worldPosition() const {
  float z = 0;
  for (const Node* node = node_; node; node = node->parent()) z += node->localPosition().z;
  // The local origin is the pivot, so its image is the pivot's world position.
  Vec2 xy = localToWorld({0, 0});
  return {xy.x, xy.y, z};
}

void RectTransform::setWorldPosition(Vec3 position) {
  Node* parent = node_->parent();
  if (!parent) {
    node_->setLocalPosition(position);
    return;
  }
  RectTransform parentLayout(*parent);
  auto local = parentLayout.worldToLocal(position.xy());
  if (!local) return;
  // Subtracting the parent's summed z mirrors worldPosition(), which adds z without scaling it.
  node_->setLocalPosition({local->x, local->y, position.z - parentLayout.worldPosition().z});
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
  Rect local = rect();
  Affine2 toWorld = localToWorldMatrix();
  Vec2 max = local.max();
  return {toWorld.apply(local.min), toWorld.apply({local.min.x, max.y}), toWorld.apply(max),
          toWorld.apply({max.x, local.min.y})};
}

Rect RectTransform::screenBounds() const {
  auto corners = worldCorners();
  Vec2 low = corners[0];
  Vec2 high = corners[0];
  // All four corners count, since under rotation or negative scale any of them can be the extreme
  // one.
  for (Vec2 corner : corners) {
    low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
    high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
  }
  return {low, high - low};
}

// Testing in local space keeps the check exact for a rotated rectangle; without an inverse the
// answer is false.
bool RectTransform::containsScreenPoint(Vec2 point) const {
  auto local = worldToLocal(point);
  return local && rect().contains(*local);
}

}  // namespace eng
