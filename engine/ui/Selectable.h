#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

// How a control shows that it is pressed or disabled:
//   None       it does not;
//   ColorTint  the target graphic's tint becomes normalColor, pressedColor or disabledColor,
//              fading over fadeDuration seconds of unscaled time;
//   Scale      the target graphic's node shrinks by pressedScale while the control is pressed.
enum class Transition { None, ColorTint, Scale };

// Base of the controls a player operates (buttons, toggles, sliders, input fields): an
// interactable flag, the graphic that shows the control, and its pressed and disabled looks.
//
// The control is pressed while a pointer that went down on it is still held, wherever it has
// moved to; it is disabled while it is not interactable (a CanvasGroup above may forbid it too),
// and disabled wins over pressed. The look follows the state in each late update, after the
// frame's tweens, and at once on a press or a release.
//
// The Scale look multiplies whatever scale it finds: when something else (a tween) sets the
// node's scale while the control is held, the new scale becomes the one to shrink, and the
// release puts back the scale last found, so the two never leave the node at a wrong size.
class Selectable : public Component, public PressHandler {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }
  // Interactable, enabled in an active node, and allowed by every CanvasGroup above it.
  bool isInteractable() const;
  // A pointer that went down on the control while it was interactable is still held.
  bool isPressed() const { return !pressedBy_.empty(); }

  // The graphic that shows the control; the node's own graphic when none is set.
  Graphic* targetGraphic() const;
  void setTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

  Transition transition() const { return transition_; }
  void setTransition(Transition transition);
  Color normalColor() const { return normalColor_; }
  void setNormalColor(Color color) { normalColor_ = color; }
  Color pressedColor() const { return pressedColor_; }
  void setPressedColor(Color color) { pressedColor_ = color; }
  Color disabledColor() const { return disabledColor_; }
  void setDisabledColor(Color color) { disabledColor_ = color; }
  float fadeDuration() const { return fadeDuration_; }
  void setFadeDuration(float seconds) { fadeDuration_ = seconds > 0 ? seconds : 0; }
  float pressedScale() const { return pressedScale_; }
  void setPressedScale(float scale) { pressedScale_ = scale; }

  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;

  void bind(Fields& fields) override;

 protected:
  Selectable() = default;

  void onEnable() override;
  void onDisable() override;
  void lateUpdate(float deltaTime) override;
  // Every frame until the look has caught up with the state (a colour fade, a press).
  double nextFrameIn(const Time& time) const override;

 private:
  // Brings the look in line with the state; `elapsed` seconds advance a colour fade, and an
  // instant refresh skips it.
  void refreshLook(float elapsed, bool instant);
  bool lookSettled() const;
  Color stateColor(bool disabled, bool pressed) const;
  void tintTowards(Color target, float elapsed, bool instant);
  void holdScale();
  void releaseScale();
  // Takes every look back: no tint, the scale as found.
  void clearLook();
  Node* scaleTarget() const;

  bool interactable_ = true;
  Weak<Graphic> targetGraphic_;
  Transition transition_ = Transition::ColorTint;
  Color normalColor_ = Color::white();
  Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration_ = 0.1f;
  float pressedScale_ = 0.92f;

  std::vector<int> pressedBy_;  // pointer ids
  Weak<Graphic> tinted_;        // the graphic whose tint this control sets
  Color tintFrom_ = Color::white();
  Color tintTo_ = Color::white();
  float tintElapsed_ = 0;
  Weak<Node> scaled_;  // the node held at its pressed scale, if any
  Vec3 scaleFound_;
  Vec3 scaleApplied_;
};

}  // namespace eng
