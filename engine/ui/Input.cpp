/*
 * Queues injected events and dispatches them in processInput, which turns raw pointer events into
 * presses, clicks, drags and focus changes. A press looks up its handlers once and stores them in
 * pointers_; later moves and the release of that pointer go to those handlers, wherever the
 * pointer then is. Handlers are held weakly and checked again at each delivery, because a callback
 * may destroy or disable the next receiver. Text and keys follow focus_ instead.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Guarded.h"
#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/Raycast.h"

namespace eng {
namespace {

// The first enabled component implementing Handler on `node` or its nearest ancestor.
template <class Handler>
Component* handlerFor(Node* node) {
  // The walk starts at the hit node itself, so a label inside a button finds the button. A null
  // node, from a raycast that hit nothing, gives null.
  for (; node; node = node->parent()) {
    for (const auto& component : node->components()) {
      if (component->isActiveAndEnabled() && dynamic_cast<Handler*>(component.get())) return component.get();
    }
  }
  return nullptr;
}

// Calls `call` on the target if it is still alive, enabled and a Handler.
template <class Handler, class Call>
void deliver(const Weak<Component>& target, Call call) {
  Component* component = target.get();
  // Checked at delivery, not at lookup: an earlier callback for the same event may have disabled
  // or destroyed the target.
  if (!component || !component->isActiveAndEnabled()) return;
  if (auto* handler = dynamic_cast<Handler*>(component)) {
    runGuarded("Input: a listener threw", [&] { call(*handler); });
  }
}

Node* hitNode(Vec2 position) {
  Graphic* hit = raycast(position);
  return hit ? hit->node() : nullptr;
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void Input::pointerDown(int pointerId, Vec2 screenPosition) {
  queue_.push_back({Queued::Kind::Down, pointerId, screenPosition});
}

void Input::pointerMove(int pointerId, Vec2 screenPosition) {
  queue_.push_back({Queued::Kind::Move, pointerId, screenPosition});
}

void Input::pointerUp(int pointerId, Vec2 screenPosition) {
  queue_.push_back({Queued::Kind::Up, pointerId, screenPosition});
}

void Input::textInput(std::string utf8) { queue_.push_back({Queued::Kind::Text, 0, {}, std::move(utf8)}); }

void Input::keyDown(Key key) { queue_.push_back({Queued::Kind::Key, 0, {}, {}, key}); }

std::optional<Vec2> Input::touchPosition(int index) const {
  if (index < 0 || index >= touchCount()) return std::nullopt;
  return pointers_[static_cast<size_t>(index)].position;
}

Component* Input::focus() const { return focus_.get(); }

bool Input::hasLiveFocus() const {
  Component* focused = focus_.get();
  return focused && focused->isActiveAndEnabled();
}

void Input::setFocus(Component* target) {
  // A component that cannot take keys counts as null, so passing one clears the focus.
  if (target && !dynamic_cast<KeyboardHandler*>(target)) target = nullptr;
  Weak<Component> previous = focus_;
  if (previous.get() == target) return;
  // Changed before the callbacks, so that onBlur already sees the new focus through focus().
  focus_ = target;
  deliver<KeyboardHandler>(previous, [](KeyboardHandler& handler) { handler.onBlur(); });
  deliver<KeyboardHandler>(focus_, [](KeyboardHandler& handler) { handler.onFocus(); });
}

void Input::processInput() {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  // Handlers may inject more events; those wait for the next frame.
  std::vector<Queued> events;
  std::swap(events, queue_);
  // Text and keys look up nothing by position, so a batch made only of them needs no layout pass
  // here.
  bool pointerEvents = std::any_of(events.begin(), events.end(), [](const Queued& event) {
    return event.kind == Queued::Kind::Down || event.kind == Queued::Kind::Move || event.kind == Queued::Kind::Up;
  });
  // Taps find things where the player sees them, after whatever changed since the last frame.
  if (pointerEvents) layoutNow();
  for (const Queued& event : events) {
    switch (event.kind) {
      case Queued::Kind::Down:
        press(event.pointerId, event.position);
        break;
      case Queued::Kind::Move:
        // Moves of a pointer that is not held down are dropped; there is no hover.
        if (Pointer* pointer = find(event.pointerId)) move(*pointer, event.position);
        break;
      case Queued::Kind::Up:
        release(event.pointerId, event.position);
        break;
      case Queued::Kind::Text:
        deliver<KeyboardHandler>(focus_, [&](KeyboardHandler& handler) { handler.onTextInput(event.text); });
        break;
      case Queued::Kind::Key:
        // A focused component that has been disabled does not swallow the key; it goes to the
        // onUnfocusedKey listeners. Text has no such fallback and is dropped.
        if (hasLiveFocus()) {
          deliver<KeyboardHandler>(focus_, [&](KeyboardHandler& handler) { handler.onKey(event.key); });
        } else {
          onUnfocusedKey.invoke(event.key);
        }
        break;
    }
  }
}

void Input::press(int pointerId, Vec2 position) {
  // A second press of a pointer that never reported its release ends the first one, unclicked.
  if (Pointer* stale = find(pointerId)) {
    stale->clickAllowed = false;
    // Passing the last known position keeps release from adding a movement to the old press.
    release(pointerId, stale->position);
  }
  Node* target = hitNode(position);
  Component* focusable = handlerFor<KeyboardHandler>(target);
  auto* keyboard = dynamic_cast<KeyboardHandler*>(focusable);
  // Runs before the press is delivered, so a field being edited ends its edit first. A press on
  // empty space, or on a handler that refuses focus, drops the focus.
  setFocus(keyboard && keyboard->acceptsFocus() ? focusable : nullptr);

  // The three handlers are looked up separately and may sit on different nodes, such as a click
  // handler on an item and a drag handler on the list around it.
  Pointer pointer{pointerId,
                  position,
                  position,
                  handlerFor<PressHandler>(target),
                  handlerFor<ClickHandler>(target),
                  handlerFor<DragHandler>(target)};
  // Stored before onPointerDown is delivered, so touchCount() already includes this pointer there.
  pointers_.push_back(pointer);
  pressedThisFrame_ = true;
  deliver<PressHandler>(pointer.pressHandler, [&](PressHandler& handler) { handler.onPointerDown(eventOf(pointer)); });
}

void Input::move(Pointer& pointer, Vec2 position) {
  Vec2 delta = position - pointer.position;
  pointer.position = position;
  // Measured from the press, not from the last move: pressed at (100, 100), a move to (106, 100)
  // is 6 pixels and does nothing, then (106, 108) is exactly 10 and begins the drag.
  if (!pointer.dragging && pointer.dragHandler && distance(position, pointer.pressPosition) >= kDragThreshold) {
    pointer.dragging = true;
    if (!(pointer.clickHandler == pointer.dragHandler)) pointer.clickAllowed = false;
    PointerEvent begin = eventOf(pointer, delta);
    deliver<DragHandler>(pointer.dragHandler, [&](DragHandler& handler) { handler.onBeginDrag(begin); });
  }
  // The move that begins the drag also sends onDrag with the same delta. Earlier moves below the
  // threshold are in no delta; a handler that needs them compares position with pressPosition.
  if (pointer.dragging) {
    PointerEvent drag = eventOf(pointer, delta);
    deliver<DragHandler>(pointer.dragHandler, [&](DragHandler& handler) { handler.onDrag(drag); });
  }
}

void Input::release(int pointerId, Vec2 position) {
  Pointer* held = find(pointerId);
  if (!held) return;
  // A release somewhere new counts as a final move first, so it can still begin or advance a drag,
  // and thereby cancel the click.
  if (!(position == held->position)) move(*held, position);
  // Copied because the erase below invalidates held. Erasing before the callbacks means they see
  // touchCount() without this pointer.
  Pointer pointer = *held;
  std::erase_if(pointers_, [pointerId](const Pointer& p) { return p.id == pointerId; });
  releasedThisFrame_ = true;

  PointerEvent event = eventOf(pointer);
  deliver<PressHandler>(pointer.pressHandler, [&](PressHandler& handler) { handler.onPointerUp(event); });
  // The raycast is repeated at the release point and must lead to the same click handler; the node
  // hit may differ, as long as its nearest handler is the one pressed. The order is onPointerUp,
  // click, then onEndDrag.
  if (pointer.clickAllowed && pointer.clickHandler &&
      handlerFor<ClickHandler>(hitNode(position)) == pointer.clickHandler.get()) {
    deliver<ClickHandler>(pointer.clickHandler, [&](ClickHandler& handler) { handler.onPointerClick(event); });
  }
  if (pointer.dragging) {
    deliver<DragHandler>(pointer.dragHandler, [&](DragHandler& handler) { handler.onEndDrag(event); });
  }
}

Input::Pointer* Input::find(int pointerId) {
  for (Pointer& pointer : pointers_) {
    if (pointer.id == pointerId) return &pointer;
  }
  return nullptr;
}

PointerEvent Input::eventOf(const Pointer& pointer, Vec2 delta) {
  return {pointer.id, pointer.position, pointer.pressPosition, delta};
}

}  // namespace eng
