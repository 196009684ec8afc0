#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace eng {

// A pointer (a finger or the mouse) as the Input service reports it; positions in screen pixels.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;       // where the pointer is now
  Vec2 pressPosition;  // where it went down
  Vec2 delta;          // moved since the previous event of this pointer
};

// Components receive pointer events by implementing these interfaces. The Input service sends
// each event to the first enabled component implementing it on the node that the raycast hit
// or on the nearest ancestor, so a button receives the clicks of its child image.

// Press and release, on the target of the press.
class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void onPointerDown(const PointerEvent& event) = 0;
  virtual void onPointerUp(const PointerEvent& event) = 0;
};

// A release over the same handler that took the press, without a drag by another handler.
class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& event) = 0;
};

// Movement of a pressed pointer beyond the drag threshold, until its release.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& event) = 0;
  virtual void onDrag(const PointerEvent& event) = 0;
  virtual void onEndDrag(const PointerEvent& event) = 0;
};

// The keys the UI understands beyond typed text.
enum class Key { Backspace, Delete, Enter, Escape, Left, Right, Home, End };

// Keyboard focus: a press on a node focuses its handler (a press elsewhere takes the focus away)
// and the keyboard's text and keys then go to it.
class KeyboardHandler {
 public:
  virtual ~KeyboardHandler() = default;
  virtual bool acceptsFocus() const = 0;
  virtual void onFocus() = 0;
  virtual void onBlur() = 0;
  virtual void onTextInput(std::string_view utf8) = 0;
  virtual void onKey(Key key) = 0;
};

}  // namespace eng
