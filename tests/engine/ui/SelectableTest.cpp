/*
 * Drives a button through presses, releases and state changes and checks the look it shows: a
 * tint, a scale or none. SetUp builds one button with a zero fade, and press() and release() send
 * a pointer event at its centre and then step a frame, so the checks after them read a settled
 * look. Tests about fading set a duration of their own and count frames against it. The scale
 * tests let a tween and a click listener write the same node scale that the pressed look changes.
 */
#include "UiFixture.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputHelpers.h"

namespace {

using eng::Color;
using eng::Node;
using eng::Transition;
using eng::Vec3;

const Color kPressed{0.5f, 0.5f, 0.5f, 1};
const Color kDisabled{0.8f, 0.8f, 0.8f, 0.5f};

// A button at the screen centre; its image is the target graphic.
class SelectableTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = makeCanvas();
    node = makeBox(canvas, "button");
    button = &node->addComponent<eng::Button>();
    button->setPressedColor(kPressed);
    button->setDisabledColor(kDisabled);
    // With no fade the tint reaches its target within the one frame that press() and release()
    // step.
    button->setFadeDuration(0);
  }
  Color tint() const { return node->getComponent<eng::Image>()->tint(); }
  float scale() const { return node->localScale().x; }
  void press(int pointer = 0) {
    input().pointerDown(pointer, kCentre);
    stepFrames(1);
  }
  void release(int pointer = 0) {
    input().pointerUp(pointer, kCentre);
    stepFrames(1);
  }

  Node* canvas = nullptr;
  Node* node = nullptr;
  eng::Button* button = nullptr;
};

TEST_F(SelectableTest, ColorTintShowsPressedWhileHeldAndDisabledWhileNotInteractable) {
  EXPECT_EQ(tint(), Color::white());
  press(0);
  EXPECT_EQ(tint(), kPressed);
  // The second pointer goes down before the first comes up, so the button is held without a gap.
  press(1);
  release(0);
  EXPECT_EQ(tint(), kPressed) << "a second finger still holds it";
  // The box is 100 wide, so its edge is 50 from the centre and 300 is well outside.
  input().pointerMove(1, kCentre + eng::Vec2{300, 0});
  stepFrames(1);
  EXPECT_EQ(tint(), kPressed) << "held, even away from the button";
  release(1);
  EXPECT_EQ(tint(), Color::white());

  button->setInteractable(false);
  stepFrames(1);
  EXPECT_EQ(tint(), kDisabled);
  press();
  EXPECT_EQ(tint(), kDisabled) << "a press on a disabled button does not count";
  button->setInteractable(true);
  stepFrames(1);
  EXPECT_EQ(tint(), Color::white()) << "that press does not count later either";
  release();

  auto& group = canvas->addComponent<eng::CanvasGroup>();
  group.setInteractable(false);
  stepFrames(1);
  EXPECT_EQ(tint(), kDisabled) << "a group above forbids it";
  group.setInteractable(true);
  stepFrames(1);
  EXPECT_EQ(tint(), Color::white());

  // The tint multiplies the graphic's own colour; neither overwrites the other.
  auto* image = node->getComponent<eng::Image>();
  image->setColor({1, 0, 0, 1});
  press();
  EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
  // Channel by channel: red 1 × 0.5 = 0.5, green and blue 0 × 0.5 = 0, alpha 1 × 1 = 1.
  EXPECT_EQ(image->drawColor(), (Color{0.5f, 0, 0, 1}));
  button->setEnabled(false);
  EXPECT_EQ(tint(), Color::white()) << "a disabled component takes its look back";
}

TEST_F(SelectableTest, ColorTintFadesInUnscaledTime) {
  button->setFadeDuration(0.1f);
  world.setTimeScale(0);  // a paused game still shows its buttons pressed
  press();
  stepFrames(2, 0.025f);  // 0.05 s of the fade, plus the press frame's 1/60 s
  // Elapsed 0.05 + 0.0167 = 0.0667 s, two thirds of the fade, so red has gone from 1 to 1 - 0.5 ×
  // 0.667 = 0.667.
  float expected = 1 - (1 - kPressed.r) * (0.05f + 1.0f / 60) / 0.1f;
  EXPECT_NEAR(tint().r, expected, 1e-4);
  // Another 0.075 s brings the total to about 0.142 s, past the fade's 0.1 s, so the colour must
  // be exact.
  stepFrames(3, 0.025f);
  EXPECT_EQ(tint(), kPressed);
}

TEST_F(SelectableTest, ScaleShrinksWhileHeldAndNoneChangesNothing) {
  button->setTransition(Transition::Scale);
  button->setPressedScale(0.9f);
  node->setLocalScale({2, 2, 1});
  press();
  // The pressed scale multiplies the node's own: 2 × 0.9 = 1.8.
  EXPECT_FLOAT_EQ(scale(), 1.8f);
  EXPECT_EQ(tint(), Color::white());
  release();
  EXPECT_FLOAT_EQ(scale(), 2);

  press();
  // The pointer is still down here, and no frame is stepped before the check, so the old look has
  // to go at once.
  button->setTransition(Transition::None);
  EXPECT_FLOAT_EQ(scale(), 2) << "changing the transition takes the old look back";
  release();
  press();
  EXPECT_FLOAT_EQ(scale(), 2);
  EXPECT_EQ(tint(), Color::white());
}

TEST_F(SelectableTest, AScaleTweenAndTheScaleLookNeverLeaveTheButtonAtAWrongScale) {
  button->setTransition(Transition::Scale);
  button->setPressedScale(0.5f);
  auto& tweens = world.service<eng::Tweens>();

  // A pop-in that ends while the button is held.
  tweens.scale(node, 2, 0.1f);
  // Three frames, counting the one in press(), are half of the tween's 0.1 s. The tween's own
  // scale is then between 1 and 2, and half of that is below 1.
  stepFrames(2);
  press();
  EXPECT_LT(scale(), 1.0f) << "the pressed look follows the tween";
  stepFrames(10);
  // The tween ends at 2 and the held look halves it to 1; the release then uncovers the full 2.
  EXPECT_FLOAT_EQ(scale(), 1) << "the tween's end, pressed";
  release();
  EXPECT_FLOAT_EQ(scale(), 2);

  // A tween that starts from the pressed size while held, and a release mid-tween.
  press();
  tweens.scale(node, 3, 0.2f);
  stepFrames(3);
  release();
  stepFrames(20);
  EXPECT_FLOAT_EQ(scale(), 3);

  // A click that sets the scale itself (the click comes after the release).
  button->onClick.addListener([this] { node->setLocalScale({1.25f, 1.25f, 1}); });
  eng::tap(world, kCentre);
  EXPECT_FLOAT_EQ(scale(), 1.25f);
  EXPECT_EQ(node->localScale().z, 1);
}

TEST_F(SelectableTest, StepsEveryFrameOnlyWhileItsLookCatchesUp) {
  button->setFadeDuration(0.1f);
  stepFrames(2);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever);
  input().pointerDown(0, kCentre);
  stepFrames(1);
  EXPECT_EQ(world.nextFrameIn(), 0) << "fading to the pressed colour";
  // With the press frame that makes nine frames, 0.15 s, which is longer than the fade.
  stepFrames(8);
  EXPECT_EQ(tint(), kPressed);
  stepFrames(1);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever) << "held at the pressed colour";
  button->setInteractable(false);
  // No frame is stepped after the state change: the setter itself has to make the world ask for
  // one, or an idle game would keep showing the old colour.
  EXPECT_EQ(world.nextFrameIn(), 0) << "the look no longer matches the state";
  stepFrames(10);
  EXPECT_EQ(tint(), kDisabled);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever);
}

}  // namespace
