#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Component;

// Pointer and keyboard input for the UI, reached as world.service<eng::Input>(). The platform
// layer (or a test) injects events in screen pixels (origin bottom-left) at any time; they are
// dispatched in order in the next input phase of the world, after the layout pass has brought
// every layout group up to date:
//   down  the raycast picks the front-most target; the press, click and drag handlers found from
//         it are remembered for that pointer, and keyboard focus moves to the handler there
//         (or is dropped);
//   move  once the pointer is kDragThreshold pixels from its press, the drag handler begins a drag
//         (a click handler other than the dragging one then loses the click);
//   up    the press handler hears of the release; the click handler clicks when the release is
//         over the same handler; a drag ends.
// Typed text and keys go to the component with keyboard focus; a key that finds none (Escape,
// the back key of a phone, with no field being edited) goes to the onUnfocusedKey listeners.
// An exception thrown by a handler is logged and does not stop the dispatch.
class Input : public Service {
 public:
  static constexpr float kDragThreshold = 10;

  // Keys pressed while no component has the keyboard focus.
  UiEvent<Key> onUnfocusedKey{"Input.onUnfocusedKey"};

  // --- events
  void pointerDown(int pointerId, Vec2 screenPosition);
  void pointerMove(int pointerId, Vec2 screenPosition);
  void pointerUp(int pointerId, Vec2 screenPosition);
  void textInput(std::string utf8);
  void keyDown(Key key);

  // --- state as of the last input phase
  int touchCount() const { return static_cast<int>(pointers_.size()); }
  // The position of the index-th pointer held down, in the order they went down.
  std::optional<Vec2> touchPosition(int index) const;
  bool pointerPressedThisFrame() const { return pressedThisFrame_; }
  bool pointerReleasedThisFrame() const { return releasedThisFrame_; }

  // The component with keyboard focus (a KeyboardHandler), or null. A handler gives the focus
  // up when it is disabled; a destroyed one loses it.
  Component* focus() const;
  // Gives the focus to `target`, which must implement KeyboardHandler (null: nobody).
  void setFocus(Component* target);

  void processInput() override;
  // Events injected between frames are dispatched in the next one.
  double nextFrameIn(const Time&) const override { return queue_.empty() ? Time::kNever : 0; }

 private:
  struct Queued {
    enum class Kind { Down, Move, Up, Text, Key } kind;
    int pointerId = 0;
    Vec2 position{};
    std::string text{};
    Key key = Key::Enter;
  };
  struct Pointer {
    int id = 0;
    Vec2 position;
    Vec2 pressPosition;
    Weak<Component> pressHandler;
    Weak<Component> clickHandler;
    Weak<Component> dragHandler;
    bool dragging = false;
    bool clickAllowed = true;
  };

  void press(int pointerId, Vec2 position);
  void move(Pointer& pointer, Vec2 position);
  void release(int pointerId, Vec2 position);
  Pointer* find(int pointerId);
  // A focused component that can still take keys.
  bool hasLiveFocus() const;
  static PointerEvent eventOf(const Pointer& pointer, Vec2 delta = {});

  std::vector<Queued> queue_;
  std::vector<Pointer> pointers_;  // held down, in the order they went down
  Weak<Component> focus_;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
};

}  // namespace eng
