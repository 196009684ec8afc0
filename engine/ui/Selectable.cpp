/*
 * Keeps a control's appearance in step with its pressed and disabled state. Pointer events and
 * late updates lead to refreshLook, which works out the state anew and then fades the target
 * graphic's tint or scales its node. The control remembers which graphic and node it changed, so
 * that a new target, a new transition or disabling can undo the change on the right object.
 * lookSettled repeats refreshLook's decisions without acting on them, so the two must be changed
 * together, or frames could stop being requested before the look is finished.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FieldChecks.h"

namespace eng {
namespace {

Color mix(Color from, Color to, float t) {
  auto channel = [t](float a, float b) { return a + (b - a) * t; };
  return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

}  // namespace

bool Selectable::isInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::allowsInteraction(*node());
}

Graphic* Selectable::targetGraphic() const {
  if (Graphic* graphic = targetGraphic_.get()) return graphic;
  return getComponent<Graphic>();
}

void Selectable::setTransition(Transition transition) {
  if (transition == transition_) return;
  // Must run under the old transition's state: the refresh below handles only the new kind of look
  // and would leave an old tint or scale in place.
  clearLook();
  transition_ = transition;
  if (isActiveAndEnabled()) refreshLook(0, true);
}

void Selectable::onPointerDown(const PointerEvent& event) {
  if (!isInteractable()) return;
  // Each pointer is listed once. With two fingers down, lifting one leaves the other's id, and the
  // control stays pressed.
  if (std::find(pressedBy_.begin(), pressedBy_.end(), event.pointerId) == pressedBy_.end()) {
    pressedBy_.push_back(event.pointerId);
  }
  // Zero elapsed seconds sets the fade's new goal now and leaves its progress to lateUpdate.
  refreshLook(0, false);
}

void Selectable::onPointerUp(const PointerEvent& event) {
  // Done even when the control is not interactable; an id left behind would show it as pressed
  // once it became interactable again.
  std::erase(pressedBy_, event.pointerId);
  refreshLook(0, false);
}

void Selectable::bind(Fields& fields) {
  fields.value("interactable", interactable_);
  fields.ref("targetGraphic", targetGraphic_);
  bindEnum(fields, "Selectable", "transition", transition_, Transition::Scale);
  fields.value("normalColor", normalColor_);
  fields.value("pressedColor", pressedColor_);
  fields.value("disabledColor", disabledColor_);
  fields.value("fadeDuration", fadeDuration_);
  // Loading bypasses setFadeDuration, so its lower bound is applied here too.
  fadeDuration_ = std::max(fadeDuration_, 0.0f);
  fields.value("pressedScale", pressedScale_);
}

void Selectable::onEnable() { refreshLook(0, true); }

void Selectable::onDisable() {
  // A release may not be seen while disabled, so held pointers are forgotten and the control comes
  // back unpressed.
  pressedBy_.clear();
  clearLook();
}

void Selectable::lateUpdate(float) { refreshLook(World::current().time().unscaledDeltaTime, false); }

void Selectable::refreshLook(float elapsed, bool instant) {
  if (transition_ == Transition::None) return;
  bool disabled = !isInteractable();
  bool pressed = !disabled && isPressed();
  if (transition_ == Transition::ColorTint) {
    tintTowards(stateColor(disabled, pressed), elapsed, instant);
  } else if (pressed) {
    holdScale();
  } else {
    releaseScale();
  }
}

Color Selectable::stateColor(bool disabled, bool pressed) const {
  return disabled ? disabledColor_ : pressed ? pressedColor_ : normalColor_;
}

double Selectable::nextFrameIn(const Time&) const { return lookSettled() ? Time::kNever : 0; }

// Whether refreshLook would leave everything as it is.
bool Selectable::lookSettled() const {
  if (transition_ == Transition::None) return true;
  bool disabled = !isInteractable();
  bool pressed = !disabled && isPressed();
  if (transition_ == Transition::ColorTint) {
    Graphic* graphic = targetGraphic();
    if (!graphic) return true;
    // Compares the graphic's actual tint as well, so a tint set by other code makes the look
    // unsettled again.
    return tinted_.get() == graphic && tintTo_ == stateColor(disabled, pressed) && graphic->tint() == tintTo_;
  }
  if (!pressed) return !scaled_;
  Node* target = scaleTarget();
  return !target || (scaled_.get() == target && target->localScale() == scaleApplied_);
}

void Selectable::tintTowards(Color target, float elapsed, bool instant) {
  Graphic* graphic = targetGraphic();
  if (tinted_.get() != graphic) {
    if (Graphic* previous = tinted_.get()) previous->setTint(Color::white());
    tinted_ = graphic;
    // Taking the new graphic's own tint as the last goal makes the test below start a fade from it
    // whenever the state's colour differs.
    tintTo_ = graphic ? graphic->tint() : Color::white();
  }
  if (!graphic) return;
  if (!(target == tintTo_)) {
    // Starts from the tint now showing, so a reversal does not jump: a channel halfway from 1 to
    // 0.78 is at 0.89 and fades back from there.
    tintFrom_ = graphic->tint();
    tintTo_ = target;
    tintElapsed_ = 0;
  }
  if (graphic->tint() == tintTo_) return;
  tintElapsed_ += elapsed;
  // A zero duration counts as done, which also keeps the division below from being reached with
  // it.
  bool done = instant || fadeDuration_ <= 0 || tintElapsed_ >= fadeDuration_;
  graphic->setTint(done ? tintTo_ : mix(tintFrom_, tintTo_, tintElapsed_ / fadeDuration_));
}

void Selectable::holdScale() {
  Node* target = scaleTarget();
  if (scaled_.get() != target) releaseScale();
  if (!target) return;
  // While held, scaleFound_ stays the unshrunk scale, so repeated calls do not compound: a scale
  // of 1 at factor 0.92 stays at 0.92 and does not go on to 0.8464.
  if (!scaled_) {
    scaled_ = target;
    scaleFound_ = target->localScale();
  } else if (!(target->localScale() == scaleApplied_)) {
    scaleFound_ = target->localScale();  // set by someone else since the last look
  }
  scaleApplied_ = {scaleFound_.x * pressedScale_, scaleFound_.y * pressedScale_, scaleFound_.z};
  target->setLocalScale(scaleApplied_);
}

void Selectable::releaseScale() {
  Node* target = scaled_.get();
  scaled_ = nullptr;
  // A scale set by someone else since the last look is theirs to keep.
  if (target && target->localScale() == scaleApplied_) target->setLocalScale(scaleFound_);
}

void Selectable::clearLook() {
  releaseScale();
  if (Graphic* graphic = tinted_.get()) graphic->setTint(Color::white());
  tinted_ = nullptr;
  tintTo_ = Color::white();
}

Node* Selectable::scaleTarget() const {
  // Without a graphic the Scale look still works, on the control's own node, whereas a tint has
  // nothing to act on.
  Graphic* graphic = targetGraphic();
  return graphic ? graphic->node() : node();
}

}  // namespace eng
