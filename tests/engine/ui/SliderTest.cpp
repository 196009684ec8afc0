/*
 * Taps and drags a slider with simulated pointers and checks its value, the anchors of its fill
 * and handle, and the values it reports. makeSlider() builds the nodes and adds a listener that
 * appends to `reports`, while at() turns a fraction of the slider's length into the screen point
 * to press. The value goes in by pointer or by setter and comes out in three places, so the tests
 * compare them with one another. Reports pile up until a test clears them.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/Slider.h"

namespace {

using eng::Node;
using eng::Slider;
using eng::SliderDirection;
using eng::Vec2;

// A slider across the screen centre, with a fill stretched over it and a 40 × 40 handle.
class SliderTest : public UiTest {
 protected:
  void SetUp() override { makeSlider({400, 40}); }
  // Apart from SetUp so that a test can build a slider of another shape. It replaces the node
  // pointers but leaves `reports` as it is.
  void makeSlider(Vec2 size) {
    node = makeBox(makeCanvas(), "slider", {}, size);
    fill = makeBox(node, "fill");
    eng::RectTransform(*fill).fillParent();
    handle = makeBox(node, "handle", {}, {40, 40});
    slider = &node->addComponent<Slider>();
    slider->setFillRect(fill);
    slider->setHandleRect(handle);
    slider->onValueChanged.addListener([this](float value) { reports.push_back(value); });
  }
  // The screen point `fraction` of the way along the slider from its left or bottom edge.
  Vec2 at(float fraction, int axis = 0) const {
    // On the 400-wide slider, 0.25 gives 360 + 400 × (0.25 - 0.5) = 260. Fractions outside 0 to 1
    // give points beyond its ends.
    Vec2 size = eng::RectTransform(*node).size();
    return axis == 0 ? Vec2{kCentre.x + size.x * (fraction - 0.5f), kCentre.y}
                     : Vec2{kCentre.x, kCentre.y + size.y * (fraction - 0.5f)};
  }

  Node* node = nullptr;
  Node* fill = nullptr;
  Node* handle = nullptr;
  Slider* slider = nullptr;
  std::vector<float> reports;
};

TEST_F(SliderTest, APressJumpsToThePointerAndADragCarriesTheValue) {
  // The handle rests at the left end, x = 160, and reaches 20 to either side, so the press at x =
  // 260 lands beside it and the value jumps.
  eng::tap(world, at(0.25f));
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_EQ(fill->rect().anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(fill->rect().anchorMax, (Vec2{0.25f, 1}));
  EXPECT_FLOAT_EQ(handle->rect().anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(handle->rect().anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(eng::RectTransform(*handle).localToWorld({}).x, at(0.25f).x) << "the handle's centre at the value";
  EXPECT_EQ(reports, (std::vector<float>{0.25f}));

  reports.clear();
  // The handle is still at 0.25, so the press itself jumps to 0.5 and makes the first report; the
  // moves make the later ones.
  eng::drag(world, at(0.5f), at(0.9f), 4);
  EXPECT_FLOAT_EQ(slider->value(), 0.9f);
  EXPECT_FLOAT_EQ(reports.front(), 0.5f);
  EXPECT_FLOAT_EQ(reports.back(), 0.9f);
  eng::drag(world, at(0.9f), at(1.5f));
  EXPECT_FLOAT_EQ(slider->value(), 1) << "held to the range";

  // Pressed beside the handle's centre: no jump, and the handle keeps its distance.
  slider->setValue(0.5f);
  reports.clear();
  // 12 is less than half the handle's width of 40, so this press takes hold of the handle.
  Vec2 grip = at(0.5f) + Vec2{12, 0};
  input().pointerDown(0, grip);
  stepFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_TRUE(reports.empty());
  // 40 of 400 units is 0.1, so 0.5 becomes 0.6. Centring the handle on the pointer would add the
  // 12 of the grip as well and give 0.63.
  input().pointerMove(0, grip + Vec2{40, 0});
  // The move and the release fall in the same frame, and the move must still count.
  input().pointerUp(0, grip + Vec2{40, 0});
  stepFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.6f);

  slider->setInteractable(false);
  eng::tap(world, at(0.1f));
  EXPECT_FLOAT_EQ(slider->value(), 0.6f);
}

TEST_F(SliderTest, KeepsItsValueInTheRangeAndReportsOnlyChanges) {
  slider->setMaxValue(10);
  slider->setWholeNumbers(true);
  // 0.33 of the range 0 to 10 is 3.3, which rounds to 3.
  eng::tap(world, at(0.33f));
  EXPECT_FLOAT_EQ(slider->value(), 3);
  slider->setValue(7.6f);
  EXPECT_FLOAT_EQ(slider->value(), 8);
  slider->setValue(8.2f);
  EXPECT_EQ(reports, (std::vector<float>{3, 8})) << "8.2 rounds to the value it has";

  // The handle moves to 2 / 10 = 0.2, but no 2 appears in the reports checked below.
  slider->setValueWithoutNotify(2);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.2f);
  EXPECT_FLOAT_EQ(handle->rect().anchorMin.x, 0.2f);
  // Unlike the silent setter, a clamp caused by a new limit is reported: the value goes from 2 to
  // 1.
  slider->setMaxValue(1);
  EXPECT_FLOAT_EQ(slider->value(), 1) << "a range that shrinks past the value takes it along";
  EXPECT_FLOAT_EQ(handle->rect().anchorMin.x, 1);
  // NaN compares false with everything and could slip through a plain clamp; here it ends at the
  // minimum, 0, and is reported as a change.
  slider->setValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_EQ(reports, (std::vector<float>{3, 8, 1, 0}));

  // Both limits are now 1, so the range has no length to divide by, and the normalized value has
  // to be 0 rather than NaN.
  slider->setMinValue(1);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0) << "an empty range";
}

TEST_F(SliderTest, FollowsItsDirection) {
  struct Case {
    SliderDirection direction;
    int axis;
    float value;  // after a tap a quarter of the way from the left or the bottom
  };
  for (const Case& c : {Case{SliderDirection::LeftToRight, 0, 0.25f}, Case{SliderDirection::RightToLeft, 0, 0.75f},
                        Case{SliderDirection::BottomToTop, 1, 0.25f}, Case{SliderDirection::TopToBottom, 1, 0.75f}}) {
    // The fixture's pointers belong to the slider made before the reset, so makeSlider() has to
    // renew them before they are used.
    world.reset();
    makeSlider(c.axis == 0 ? Vec2{400, 40} : Vec2{40, 400});
    slider->setDirection(c.direction);
    eng::tap(world, at(0.25f, c.axis));
    EXPECT_FLOAT_EQ(slider->value(), c.value) << static_cast<int>(c.direction);
    // Whichever the direction, the fill covers the quarter from the left or the bottom up to the handle.
    eng::Rect fillBox = eng::RectTransform(*fill).screenBounds();
    float reach = c.axis == 0 ? fillBox.size.x : fillBox.size.y;
    // The fill's length is the value times the slider's 400: 0.25 gives 100, and the two reversed
    // directions, at 0.75, give 300.
    float expected = c.value == 0.25f ? 100 : 300;
    EXPECT_FLOAT_EQ(reach, expected) << static_cast<int>(c.direction);
    Vec2 handleCentre = eng::RectTransform(*handle).localToWorld({});
    // The handle's centre is at the tapped point in each direction; only the value read from that
    // point differs.
    EXPECT_FLOAT_EQ(c.axis == 0 ? handleCentre.x : handleCentre.y, c.axis == 0 ? at(0.25f).x : at(0.25f, 1).y);
  }
}

TEST_F(SliderTest, AFilledImageFillShowsTheValueByItsFillAmount) {
  auto* image = fill->getComponent<eng::Image>();
  // The type changes after the fill was handed to the slider, which must still notice it at the
  // updates that follow.
  image->setType(eng::ImageType::Filled);
  slider->setDirection(SliderDirection::RightToLeft);
  slider->setValue(0.4f);
  EXPECT_EQ(image->fillMethod(), eng::FillMethod::Horizontal);
  // Filling from the right is told by the origin, so the amount stays 0.4 and is not turned into
  // 0.6.
  EXPECT_EQ(image->fillOrigin(), 1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
  EXPECT_EQ(fill->rect().anchorMax, (Vec2{1, 1})) << "the rect stays stretched";
}

}  // namespace
