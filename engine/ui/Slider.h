#pragma once

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

// The way a slider's value grows across its area.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value from minValue to maxValue (0 … 1 unless set; whole numbers only if asked) that the
// player sets along the slider's area: a press there moves the value to the pointer, and a drag
// carries it along. A press on the handle does not jump: the handle then keeps its distance to
// the pointer as it is dragged.
//
// The value shows on two optional nodes, laid out whenever it changes:
//   fillRect    covers its parent from the start side up to the value: its anchors span that
//               part, and the whole parent across (its offsets are kept); an Image of type
//               Filled instead spans the whole parent and shows the fraction as its fill amount,
//               filled from the start side;
//   handleRect  is anchored at the value in its parent, along the direction (the other axis
//               keeps its anchors).
// The area is the handle's parent, or the fill's when there is no handle, or the slider's node.
class Slider : public Selectable, public DragHandler {
 public:
  float value() const { return value_; }
  // Clamped to the range (and rounded for whole numbers); raises onValueChanged on a change.
  void setValue(float value) { set(value, true); }
  void setValueWithoutNotify(float value) { set(value, false); }
  // The value's place in the range, from 0 at minValue to 1 at maxValue (0 for an empty range).
  float normalizedValue() const;
  void setNormalizedValue(float fraction);

  // Changing the range or rounding keeps the value inside it, raising onValueChanged when that
  // moves it.
  float minValue() const { return minValue_; }
  void setMinValue(float value);
  float maxValue() const { return maxValue_; }
  void setMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool whole);

  SliderDirection direction() const { return direction_; }
  void setDirection(SliderDirection direction);
  Node* fillRect() const { return fillRect_.get(); }
  void setFillRect(Node* fill);
  Node* handleRect() const { return handleRect_.get(); }
  void setHandleRect(Node* handle);

  UiEvent<float> onValueChanged{"Slider.onValueChanged"};

  void onPointerDown(const PointerEvent& event) override;
  void onBeginDrag(const PointerEvent&) override {}
  void onDrag(const PointerEvent& event) override;
  void onEndDrag(const PointerEvent&) override {}

  void bind(Fields& fields) override;

 protected:
  void onEnable() override;

 private:
  void set(float value, bool notify);
  float clamped(float value) const;
  int axis() const;
  bool reversed() const;
  Node* area() const;
  // Sets the value to the pointer's place in the area (less the grab offset).
  void moveToPointer(Vec2 screenPoint);
  void layOut();

  float value_ = 0;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Weak<Node> fillRect_;
  Weak<Node> handleRect_;
  float grabOffset_ = 0;  // pointer less handle centre along the axis, in the area's space
};

}  // namespace eng
