/*
 * Turns pointer drags into movement of a content node and keeps that content covering the view. A
 * drag either belongs to this component, which records the press point and content position at its
 * begin and places the content afresh from them on each move, or is handed to an enclosing handler
 * chosen at the begin. Bounds, pointer points and shifts are measured in the viewport's space, and
 * moveContent alone converts a shift for the content's parent.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// The box around `node`'s rectangle, in the space of `space`.
std::optional<Rect> boundsIn(Node& node, Node& space) {
  // A space whose matrix has no inverse, such as one scaled to zero, gives no box, and the callers
  // then leave the content alone.
  auto toSpace = RectTransform(space).localToWorldMatrix().inverse();
  if (!toSpace) return std::nullopt;
  auto corners = RectTransform(node).worldCorners();
  Vec2 low = toSpace->apply(corners[0]);
  Vec2 high = low;
  // Visits all the corners because under rotation any of them can be the extreme one on an axis.
  for (Vec2 corner : corners) {
    Vec2 local = toSpace->apply(corner);
    low = {std::min(low.x, local.x), std::min(low.y, local.y)};
    high = {std::max(high.x, local.x), std::max(high.y, local.y)};
  }
  return Rect{low, high - low};
}

// How far content spanning [low, low + size] along an axis must move to cover the view's span;
// content shorter than the view is first grown to the view's length around its pivot.
float coverShift(float low, float size, float pivot, float viewLow, float viewSize) {
  if (size < viewSize) {
    // With size 60 at low 10, pivot 1 and a view from 0 to 100, low becomes -30 and high 70, so
    // the shift is 30 and the content ends up spanning 40 to 100, against the top.
    low -= (viewSize - size) * pivot;
    size = viewSize;
  }
  float high = low + size;
  float viewHigh = viewLow + viewSize;
  // The size is now at least the view's, so a gap can be open at one end only and the order of
  // these tests does not matter.
  if (low > viewLow) return viewLow - low;
  if (high < viewHigh) return viewHigh - high;
  return 0;
}

// Forwards a drag event to the outer handler that took the drag; false when there is none.
template <class Call>
bool forwardDrag(const Weak<Component>& outer, Call call) {
  // Looked up again for each event, since the outer component may be destroyed or disabled in the
  // middle of a drag.
  Component* component = outer.get();
  auto* handler = component && component->isActiveAndEnabled() ? dynamic_cast<DragHandler*>(component) : nullptr;
  if (handler) call(*handler);
  return handler != nullptr;
}

}  // namespace

Node* ScrollRect::viewport() const {
  Node* set = viewport_.get();
  return set ? set : node();
}

void ScrollRect::clampContent() {
  Node* content = content_.get();
  Node* view = viewport();
  if (!content || !view) return;
  auto bounds = boundsIn(*content, *view);
  if (!bounds) return;
  Rect viewRect = RectTransform(*view).rect();
  Vec2 pivot = std::as_const(*content).rect().pivot;
  Vec2 shift{horizontal_ ? coverShift(bounds->min.x, bounds->size.x, pivot.x, viewRect.min.x, viewRect.size.x) : 0,
             vertical_ ? coverShift(bounds->min.y, bounds->size.y, pivot.y, viewRect.min.y, viewRect.size.y) : 0};
  if (shift.x != 0 || shift.y != 0) moveContent(shift);
}

// Content that is missing or cannot be measured counts as having no room, so onBeginDrag offers
// the drag to an outer handler.
bool ScrollRect::hasRoomToScroll() const {
  Node* content = content_.get();
  Node* view = viewport();
  if (!content || !view) return false;
  auto bounds = boundsIn(*content, *view);
  if (!bounds) return false;
  const Rect viewRect = RectTransform(*view).rect();
  constexpr float kSlack = 0.5f;  // layout rounding is no room
  return (horizontal_ && bounds->size.x > viewRect.size.x + kSlack) ||
         (vertical_ && bounds->size.y > viewRect.size.y + kSlack);
}

Component* ScrollRect::outerDragHandler() const {
  // Starts at the parent, so this component can never find itself and forward a drag in a circle.
  for (Node* around = node()->parent(); around; around = around->parent()) {
    for (const auto& component : around->components()) {
      if (component->isActiveAndEnabled() && dynamic_cast<DragHandler*>(component.get())) return component.get();
    }
  }
  return nullptr;
}

void ScrollRect::onBeginDrag(const PointerEvent& event) {
  // Forget a handler left from a drag whose end never arrived; otherwise onDrag would keep
  // forwarding to it.
  passedTo_ = {};
  if (!hasRoomToScroll()) {
    passedTo_ = outerDragHandler();
    forwardDrag(passedTo_, [&](DragHandler& outer) { outer.onBeginDrag(event); });
    return;
  }
  Node* content = content_.get();
  if (!content) return;
  dragging_ = true;
  // Measured from the press and not from the current position, so the first move includes the
  // distance the pointer has already covered.
  pressPoint_ = viewportPoint(event.pressPosition);
  contentAtPress_ = content->localPosition();
}

void ScrollRect::onDrag(const PointerEvent& event) {
  if (forwardDrag(passedTo_, [&](DragHandler& outer) { outer.onDrag(event); })) return;
  Node* content = content_.get();
  if (!dragging_ || !content) return;
  Vec2 pointer = viewportPoint(event.position) - pressPoint_;
  // Starts again from the recorded position, so moves do not add up and clamping loses nothing: a
  // pointer 50 units past a limit must come back those 50 before the content follows.
  content->setLocalPosition(contentAtPress_);
  moveContent({horizontal_ ? pointer.x : 0, vertical_ ? pointer.y : 0});
  clampContent();
}

void ScrollRect::onEndDrag(const PointerEvent& event) {
  forwardDrag(passedTo_, [&](DragHandler& outer) { outer.onEndDrag(event); });
  passedTo_ = {};
  dragging_ = false;
}

void ScrollRect::bind(Fields& fields) {
  fields.ref("content", content_);
  fields.ref("viewport", viewport_);
  fields.value("vertical", vertical_);
  fields.value("horizontal", horizontal_);
}

void ScrollRect::lateUpdate(float) { clampContent(); }

Vec2 ScrollRect::viewportPoint(Vec2 screenPoint) const {
  Node* view = viewport();
  return view ? RectTransform(*view).worldToLocal(screenPoint).value_or(Vec2{}) : Vec2{};
}

void ScrollRect::moveContent(Vec2 shift) {
  Node* content = content_.get();
  Node* view = viewport();
  Node* parent = content ? content->parent() : nullptr;
  if (!parent || !view) return;
  // The shift goes through world space as a difference, not a point. With the view at world scale
  // 2 and the parent at 4, a shift of 10 is 20 in the world and 5 for the content.
  Vec2 world = RectTransform(*view).localToWorldMatrix().applyToVector(shift);
  auto toParent = RectTransform(*parent).localToWorldMatrix().inverse();
  if (!toParent) return;
  Vec2 local = toParent->applyToVector(world);
  Vec3 position = content->localPosition();
  content->setLocalPosition({position.x + local.x, position.y + local.y, position.z});
}

}  // namespace eng
