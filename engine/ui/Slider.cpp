/*
 * Converts between a value in a range, a pointer position along one axis, and the anchors of the
 * fill and handle nodes. Pointer input becomes a fraction of the area and then goes through
 * setValue, whose shared path clamps, stores, lays out and notifies, in that order. Direction
 * matters only to the geometry: axis picks x or y, and reversed flips the fraction both when
 * reading the pointer and when placing the nodes. Loading fields does not lay anything out;
 * onEnable does.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Axis.h"
#include "engine/ui/FieldChecks.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

float Slider::normalizedValue() const {
  float range = maxValue_ - minValue_;
  // Also works when the minimum is above the maximum: 7.5 in a range from 10 to 0 gives -2.5 / -10
  // = 0.25.
  return range == 0 ? 0 : clampUnit((value_ - minValue_) / range);
}

void Slider::setNormalizedValue(float fraction) { setValue(minValue_ + (maxValue_ - minValue_) * clampUnit(fraction)); }

void Slider::setMinValue(float value) {
  minValue_ = value;
  set(value_, true);
  // Needed even when the value stays, because its fraction moves with the range: 5 in 0 to 10 sits
  // at 0.5, but at 0.75 once the minimum is -10.
  layOut();
}

void Slider::setMaxValue(float value) {
  maxValue_ = value;
  set(value_, true);
  layOut();
}

void Slider::setWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  set(value_, true);
}

void Slider::setDirection(SliderDirection direction) {
  direction_ = direction;
  layOut();
}

void Slider::setFillRect(Node* fill) {
  fillRect_ = fill;
  layOut();
}

void Slider::setHandleRect(Node* handle) {
  handleRect_ = handle;
  layOut();
}

void Slider::onPointerDown(const PointerEvent& event) {
  Selectable::onPointerDown(event);
  if (!isInteractable()) return;
  // Cleared first, so a press beside the handle does not inherit the offset of an earlier grab.
  grabOffset_ = 0;
  Node* handle = handleRect_.get();
  if (handle && handle->activeInHierarchy() && RectTransform(*handle).containsScreenPoint(event.position)) {
    RectTransform space(*area());
    RectTransform handleLayout(*handle);
    auto pointer = space.worldToLocal(event.position);
    auto centre = space.worldToLocal(handleLayout.localToWorld(handleLayout.rect().center()));
    // With the handle's centre at 40 and the pointer at 46 the offset is 6; moveToPointer
    // subtracts it and arrives at 40 again, so the press itself leaves the handle in place.
    if (pointer && centre) grabOffset_ = along(*pointer, axis()) - along(*centre, axis());
  }
  moveToPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
  if (isInteractable()) moveToPointer(event.position);
}

void Slider::bind(Fields& fields) {
  Selectable::bind(fields);
  fields.value("minValue", minValue_);
  fields.value("maxValue", maxValue_);
  fields.value("wholeNumbers", wholeNumbers_);
  fields.value("value", value_);
  // Comes after the range and the rounding flag are read, since clamped uses them, and assigns
  // directly so that loading raises no event.
  value_ = clamped(value_);
  bindEnum(fields, "Slider", "direction", direction_, SliderDirection::TopToBottom);
  fields.ref("fillRect", fillRect_);
  fields.ref("handleRect", handleRect_);
}

void Slider::onEnable() {
  Selectable::onEnable();
  layOut();
}

void Slider::set(float value, bool notify) {
  float next = clamped(value);
  // An unchanged value raises no event, so a listener that sets the same value again does not
  // recurse.
  if (next == value_) return;
  value_ = next;
  layOut();
  // Comes last, so listeners find the new value stored and the nodes already laid out.
  if (notify) onValueChanged.invoke(value_);
}

float Slider::clamped(float value) const {
  // Ordered here because std::clamp requires its low bound not to exceed its high one.
  float low = std::min(minValue_, maxValue_);
  float high = std::max(minValue_, maxValue_);
  // NaN would pass through std::clamp, and as it never equals itself, set would treat it as a
  // change every time.
  if (std::isnan(value)) return low;
  value = std::clamp(value, low, high);
  return wholeNumbers_ ? std::round(value) : value;
}

int Slider::axis() const {
  return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
  return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

Node* Slider::area() const {
  if (Node* handle = handleRect_.get(); handle && handle->parent()) return handle->parent();
  if (Node* fill = fillRect_.get(); fill && fill->parent()) return fill->parent();
  return node();
}

void Slider::moveToPointer(Vec2 screenPoint) {
  RectTransform space(*area());
  auto local = space.worldToLocal(screenPoint);
  Rect rect = space.rect();
  float length = along(rect.size, axis());
  // An area with no length or no usable mapping leaves the value as it is and avoids dividing by
  // zero.
  if (!local || length <= 0) return;
  // The area's low edge need not be at 0: in an area from -100 with length 200, a pointer at 50
  // gives 150 / 200 = 0.75, or 0.25 when reversed.
  float fraction = (along(*local, axis()) - grabOffset_ - along(rect.min, axis())) / length;
  setNormalizedValue(reversed() ? 1 - fraction : fraction);
}

void Slider::layOut() {
  float fraction = normalizedValue();
  int main = axis();
  if (Node* fill = fillRect_.get()) {
    RectData rect = std::as_const(*fill).rect();
    // Both axes start from the full span, so a change of direction leaves no old fraction on the
    // other axis.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    auto* image = fill->getComponent<Image>();
    if (image && image->type() == ImageType::Filled) {
      image->setFillMethod(main == 0 ? FillMethod::Horizontal : FillMethod::Vertical);
      // Fill origin 0 is the left or bottom edge, 1 the right or top one.
      image->setFillOrigin(reversed() ? 1 : 0);
      image->setFillAmount(fraction);
    } else if (reversed()) {
      // A reversed fill keeps its far edge and moves the near one: at 0.25 it spans 0.75 to 1.
      along(rect.anchorMin, main) = 1 - fraction;
    } else {
      along(rect.anchorMax, main) = fraction;
    }
    fill->setRect(rect);
  }
  if (Node* handle = handleRect_.get()) {
    // The same flip as in moveToPointer, so the handle lands where the pointer put the value.
    float at = reversed() ? 1 - fraction : fraction;
    RectData rect = std::as_const(*handle).rect();
    along(rect.anchorMin, main) = at;
    along(rect.anchorMax, main) = at;
    handle->setRect(rect);
  }
}

}  // namespace eng
