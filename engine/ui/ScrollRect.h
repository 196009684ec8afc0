#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

// Lets the player drag a content node inside a viewport, following the pointer on the enabled
// axes and clamped so that the content always covers the viewport (content smaller than the
// viewport stays where its pivot puts it: a top pivot keeps it at the top). The content is
// clamped again after every frame's updates, so content that shrinks snaps back into place.
// A drag that starts while the content fits the viewport on every enabled axis goes to the
// scroll view around it, so that a list still scrolls over rows that hold short scroll views
// of their own.
class ScrollRect : public Component, public DragHandler {
 public:
  Node* content() const { return content_.get(); }
  void setContent(Node* content) { content_ = content; }
  // The visible area; the ScrollRect's own node when none is set.
  Node* viewport() const;
  void setViewport(Node* viewport) { viewport_ = viewport; }
  bool vertical() const { return vertical_; }
  void setVertical(bool vertical) { vertical_ = vertical; }
  bool horizontal() const { return horizontal_; }
  void setHorizontal(bool horizontal) { horizontal_ = horizontal; }

  // Moves the content back inside the limits at once.
  void clampContent();

  void onBeginDrag(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onEndDrag(const PointerEvent& event) override;

  void bind(Fields& fields) override;

 protected:
  void lateUpdate(float deltaTime) override;
  // The clamp answers changes made in a frame; it has nothing to do by itself.
  double nextFrameIn(const Time&) const override { return Time::kNever; }

 private:
  Vec2 viewportPoint(Vec2 screenPoint) const;
  // Whether the content is larger than the viewport on an enabled axis.
  bool hasRoomToScroll() const;
  // The nearest drag handler around this one, if any.
  Component* outerDragHandler() const;
  // Moves the content by `shift`, given in the viewport's space.
  void moveContent(Vec2 shift);

  Weak<Node> content_;
  Weak<Node> viewport_;
  bool vertical_ = true;
  bool horizontal_ = false;
  bool dragging_ = false;
  Weak<Component> passedTo_;  // the outer handler that takes the current drag
  Vec2 pressPoint_;      // in the viewport's space
  Vec3 contentAtPress_;  // the content's local position
};

}  // namespace eng
