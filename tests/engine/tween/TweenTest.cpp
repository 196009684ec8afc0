/*
 * Drives tweens made by the world's Tweens service through stepped frames, then checks where the
 * animated values land and when callbacks run. A test starts a tween with a chain of setters,
 * calls stepFrames to advance time, and compares positions, angles or collected samples with
 * worked-out numbers. Between steps the values stand still, except for calls such as restart or a
 * completing kill, which act at once. Many frame times are halves or quarters, which floats hold
 * exactly, so plain equality often suffices. The shared completion counter tells how often
 * onComplete fired.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "support/WorldFixture.h"

namespace {

using eng::Ease;
using eng::LoopType;
using eng::RotateMode;
using eng::Vec2;
using eng::Vec3;

// Members initialise in declaration order, so tweens and node rely on the world that the WorldTest
// base has already built.
class TweenTest : public WorldTest {
 protected:
  eng::Node* newNode(const char* name = "n") { return world.createNode(name); }
  float x() const { return node->localPosition().x; }

  eng::Tweens& tweens = world.service<eng::Tweens>();
  eng::Node* node = newNode();
  int completions = 0;
  // Counts into the fixture, so a test that loops over cases has to set completions back to 0
  // wherever it expects a fresh count.
  std::function<void()> countCompletion = [this] { ++completions; };
};

TEST_F(TweenTest, ReachesExactlyItsEndValueInTheFrameItsTimeIsUsedUpAndCompletesOnce) {
  // frames is the frame in which the duration is used up: 0.28 s at 60 frames a second is 16.8
  // frames, so the 17th finishes it, while 0.1 s fits inside a single 0.25 s frame.
  struct Case {
    float duration;
    float frameTime;
    int frames;
  };
  // Float frame times do not add up to the duration exactly; the tween still ends on time.
  for (const Case& c : {Case{0.3f, 0.1f, 3}, Case{0.3f, 1.0f / 60, 18}, Case{0.28f, 1.0f / 60, 17},
                        Case{1.0f, 1.0f / 30, 30}, Case{0.1f, 0.25f, 1}}) {
    SCOPED_TRACE(testing::Message() << c.duration << " s in frames of " << c.frameTime);
    eng::Node* target = newNode();
    const Vec3 end{10.3f, -7.1f, 2};
    completions = 0;
    auto tween = tweens.move(target, end, c.duration).onComplete(countCompletion);
    // Stops one frame short, where the tween must not have landed yet. With frames at 1 this steps
    // nothing and looks at the untouched start.
    stepFrames(c.frames - 1, c.frameTime);
    EXPECT_NE(target->localPosition(), end);
    EXPECT_EQ(completions, 0);
    stepFrames(1, c.frameTime);
    // Compared exactly on purpose: an eased last value could miss 10.3 or -7.1 by a rounding
    // error, so the end itself has to be written.
    EXPECT_EQ(target->localPosition(), end);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.isActive());
    stepFrames(3, c.frameTime);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, EasesOutQuadByDefaultAndStartsFromTheValueWhenItsDelayIsOver) {
  // The first two frames of 0.25 s use up the delay. The third is a quarter of the tween: out-quad
  // gives 1 - 0.75² = 0.4375, so x goes from 4 to 6.625.
  tweens.moveX(node, 10, 1).setDelay(0.5f);
  stepFrames(1, 0.25f);
  node->setLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  stepFrames(1, 0.25f);
  EXPECT_FLOAT_EQ(x(), 4);
  stepFrames(1, 0.25f);
  EXPECT_FLOAT_EQ(x(), 4 + 6 * 0.4375f);  // out-quad at a quarter
}

// Fast picks the shorter arc, so 350 to 10 is a turn of +20 and passes 355 and 0. Beyond360 takes
// the number literally: 0 to -720 is at -180 after a quarter, which reads back as 180. A relative
// target is added to the start, so 30 with -360 passes -60 (300) and -150 (210).
TEST_F(TweenTest, TurnsTheShortWayOrTheLiteralWay) {
  // Angles read back from 0 up to 360, so each case looks at a quarter, half and the whole way.
  struct Case {
    const char* name;
    float start, to;
    RotateMode mode;
    bool relative;
    float quarter, half, end;
  };
  const Case cases[] = {
      {"fast across 0", 350, 10, RotateMode::Fast, false, 355, 0, 10},
      {"fast back across 0", 10, 350, RotateMode::Fast, false, 5, 0, 350},
      {"beyond 360", 0, -720, RotateMode::Beyond360, false, 180, 0, 0},
      {"relative whole turn", 30, -360, RotateMode::Beyond360, true, 300, 210, 30},
      {"relative fast", 30, -60, RotateMode::Fast, true, 15, 0, 330},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case plays its full second in four quarter frames, so the previous tween is over before
    // the same node is turned to a new start.
    node->setLocalEulerAngles({0, 0, c.start});
    tweens.rotate(node, c.to, 1, c.mode).setRelative(c.relative).setEase(Ease::Linear);
    for (float expected : {c.quarter, c.half}) {
      stepFrames(1, 0.25f);
      EXPECT_NEAR(node->localEulerAngles().z, expected, 1e-3);
    }
    stepFrames(2, 0.25f);
    EXPECT_NEAR(node->localEulerAngles().z, c.end, 1e-3);
  }
}

TEST_F(TweenTest, EachKindOfTargetReachesItsEndValue) {
  auto& group = node->addComponent<eng::CanvasGroup>();
  auto& image = newNode("image")->addComponent<eng::Image>();
  eng::Node* panel = newNode("panel");
  // The corner starts at 50 and is expected at 150, half the new width of 300, although no tween
  // touches it: resizing the panel alone has to carry it along.
  eng::Node* corner = panel->createChild("corner");
  corner->rect().anchorMin = corner->rect().anchorMax = {1, 1};  // pinned to the top-right corner
  corner->setLocalPosition({50, 50, 0});
  float value = 0;

  // setFrom replaces the current y as the start, so halfway through y is 1 + 4 * 0.75 = 4. moveX
  // on the same node runs beside it, and the final (3, 5, 0) shows that neither overwrites the
  // other's axis.
  tweens.moveY(node, 5, 1).setFrom(1.0f);
  tweens.scale(node, 2, 1);
  tweens.moveX(node, 3, 1).setRelative();
  tweens.size(panel, {300, 100}, 1);
  tweens.fade(&group, 0.25f, 1);
  tweens.fade(&image, 0.5f, 1);
  tweens.fill(&image, 0.75f, 1);
  tweens.color(&image, eng::Color{0.2f, 0.4f, 0.6f, 0.8f}, 1);  // after the fade: it wins
  // Without a getter the start is given outright: 2 to 4 stands at 2 + 2 * 0.75 = 3.5 after half
  // the time.
  tweens.value(2, 4, 1, [&](float v) { value = v; });
  stepFrames(1, 0.5f);
  EXPECT_FLOAT_EQ(node->localPosition().y, 1 + 4 * 0.75f);
  EXPECT_FLOAT_EQ(value, 3.5f);
  stepFrames(1, 0.5f);

  EXPECT_EQ(node->localPosition(), (Vec3{3, 5, 0}));
  EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(panel->rect().sizeDelta, (Vec2{300, 100}));
  EXPECT_FLOAT_EQ(corner->localPosition().x, 150) << "the child keeps its anchored place";
  EXPECT_EQ(group.alpha(), 0.25f);
  EXPECT_EQ(image.fillAmount(), 0.75f);
  EXPECT_EQ(image.color(), (eng::Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_EQ(value, 4);
}

// onUpdate must run after the setter, since it records the volume already changed: 0.8 falls to
// 0.4 and then to 0. The third frame adds no sample because the tween has ended by then.
TEST_F(TweenTest, ValueTweenFromAGetterStartsFromItsValueAndCallsOnUpdateEachFrame) {
  float volume = 0.8f;
  std::vector<float> seen;
  tweens.value([&] { return volume; }, [&](float v) { volume = v; }, 0, 1).setEase(Ease::Linear).onUpdate([&] {
    seen.push_back(volume);
  });
  stepFrames(3, 0.5f);
  EXPECT_EQ(seen, (std::vector<float>{0.4f, 0}));
}

// Samples are taken at the end of each half second, two per loop. On the boundary between
// restarting loops the value is already the next loop's start, 0 rather than 10; only the last
// loop rests on its end. Yoyo passes through the turning point itself, so an even count finishes
// at 0 and an odd one at 10.
TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> everyHalfSecond;
  };
  const Case cases[] = {
      {"restart twice", 2, LoopType::Restart, {5, 0, 5, 10}},
      {"yoyo twice", 2, LoopType::Yoyo, {5, 10, 5, 0}},
      {"yoyo three times", 3, LoopType::Yoyo, {5, 10, 5, 0, 5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->setLocalPosition({});
    completions = 0;
    tweens.moveX(node, 10, 1).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete(countCompletion);
    std::vector<float> seen;
    for (size_t i = 0; i < c.everyHalfSecond.size(); ++i) {
      stepFrames(1, 0.5f);
      seen.push_back(x());
    }
    EXPECT_EQ(seen, c.everyHalfSecond);
    // Passing from one loop to the next is no completion; only the end of the last loop counts.
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, EndlessLoopsStopWhenKilledByEachKindOfId) {
  // tag marks the tween before it plays, and kill ends it through the same id and returns how many
  // tweens it ended. The last case sets no id at all, since the animated node works as one.
  struct Case {
    const char* name;
    std::function<void(eng::Tween&)> tag;
    std::function<int()> kill;
  };
  eng::Node* owner = newNode("owner");
  const Case cases[] = {
      {"number", [](eng::Tween& t) { t.setId(7); }, [&] { return tweens.kill(7); }},
      {"text", [](eng::Tween& t) { t.setId("bob"); }, [&] { return tweens.kill("bob"); }},
      {"node id", [&](eng::Tween& t) { t.setId(owner); }, [&] { return tweens.kill(owner); }},
      {"target node", [](eng::Tween&) {}, [&] { return tweens.kill(node); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->setLocalPosition({});
    completions = 0;
    auto other = tweens.moveY(newNode(), 1, 10);  // carries none of the ids
    // Five half-second frames are two and a half loops, hence x at 5. Three more would bring it to
    // a loop boundary, so a second reading of 5 proves that it stopped.
    auto tween = tweens.moveX(node, 10, 1).setEase(Ease::Linear).setLoops(-1).onComplete(countCompletion);
    c.tag(tween);
    stepFrames(5, 0.5f);
    EXPECT_FLOAT_EQ(x(), 5);
    // A count of exactly 1 also shows that the unrelated tween was not caught. A plain kill leaves
    // the value where it is and fires no onComplete.
    EXPECT_EQ(c.kill(), 1);
    stepFrames(3, 0.5f);
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_FALSE(tween.isActive());
    EXPECT_TRUE(other.isActive());
    EXPECT_EQ(completions, 0);
    other.kill();
  }
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndFiresOnCompleteOnce) {
  // Three yoyo loops finish on the far side, so completing from the middle of the first one has to
  // land on 10, where the third would end.
  auto finite = tweens.moveX(node, 10, 1).setLoops(3, LoopType::Yoyo).setId(1).onComplete(countCompletion);
  eng::Node* spinner = newNode("spinner");
  auto endless =
      tweens.rotate(spinner, -360, 4, RotateMode::Beyond360).setLoops(-1).setId(1).onComplete(countCompletion);
  stepFrames(1, 0.5f);
  EXPECT_EQ(tweens.kill(1, true), 2);
  EXPECT_EQ(x(), 10);
  EXPECT_EQ(spinner->localEulerAngles().z, 0) << "an endless tween ends where its current loop does (−360°)";
  EXPECT_EQ(completions, 2);
  // Two further frames prove that the killed tweens do not complete a second time.
  stepFrames(2, 0.5f);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// With the time scale at 0 the first tween receives no time and stays at 0, while the second still
// gets the real 0.5 s and reaches 5.
TEST_F(TweenTest, IgnoringTimeScalePlaysOnWhileTheWorldIsPaused) {
  eng::Node* panel = newNode("panel");
  tweens.moveX(node, 10, 1).setEase(Ease::Linear);
  tweens.moveX(panel, 10, 1).setEase(Ease::Linear).setIgnoreTimeScale();
  world.setTimeScale(0);
  stepFrames(1, 0.5f);
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(panel->localPosition().x, 5);
}

TEST_F(TweenTest, PauseHoldsAndRestartGoesBackToTheStartValues) {
  // The first frame is spent on the delay and the second on half of the movement, which gives 5.
  auto tween = tweens.moveX(node, 10, 1).setEase(Ease::Linear).setDelay(0.5f);
  stepFrames(2, 0.5f);
  EXPECT_EQ(x(), 5);
  tween.pause();
  stepFrames(2, 0.5f);
  EXPECT_EQ(x(), 5);
  EXPECT_FALSE(tween.isPlaying());
  // restart writes the start value immediately, before a further frame, and resumes a paused tween
  // without a call to play.
  tween.restart();
  EXPECT_EQ(x(), 0);
  EXPECT_TRUE(tween.isPlaying());
  stepFrames(1, 0.5f);
  EXPECT_EQ(x(), 0) << "the delay plays again";
  stepFrames(2, 0.5f);
  EXPECT_EQ(x(), 10);
}

// Each case plays 0.5 s, destroys something, then steps 2 s more. That would be enough to finish
// the longest tween, 2.25 s in a sequence, so a completion count still at 0 means it was stopped
// and did not merely run out of time.
TEST_F(TweenTest, StopsQuietlyWhenWhatItAnimatesIsDestroyed) {
  struct Case {
    const char* name;
    std::function<eng::TweenHandle()> start;
    std::function<void()> destroy;
  };
  eng::Node* label = newNode("label");
  auto& group = newNode("panel")->addComponent<eng::CanvasGroup>();
  eng::Node* star = newNode("star");
  // Owners that callbacks reach into, which check that they are never called on a dead one.
  auto& counter = newNode("counter")->addComponent<eng::CanvasGroup>();
  eng::Node* dialog = newNode("dialog");
  // Weak references turn false once their object is gone, so the callbacks can test for life
  // without touching a dead object.
  eng::Weak<eng::Object> counterAlive = &counter;
  eng::Weak<eng::Object> dialogAlive = dialog;
  int callsOnDestroyed = 0;
  // The first case destroys the fixture's node, so the cases after it have to animate something
  // else.
  const Case cases[] = {
      {"target node",
       [&] {
         return tweens.move(node, {10, 0, 0}, 2).onComplete(countCompletion);
       },
       [&] { node->destroy(); }},
      {"target component", [&] { return tweens.fade(&group, 0, 2).onComplete(countCompletion); },
       [&] { group.destroy(); }},
      {"node id of a value tween",
       [&] { return tweens.value(0, 1, 2, [](float) {}).setId(label).onComplete(countCompletion); },
       [&] { label->destroy(); }},
      {"target in a sequence",
       [&] {
         // The star's own tween is over after 0.25 s, before the star is destroyed. The sequence
         // must end even so, although the part then playing moves another node.
         return tweens.sequence()
             .append(tweens.scale(star, 2, 0.25f))
             .append(tweens.moveX(newNode(), 5, 2))
             .onComplete(countCompletion);
       },
       [&] { star->destroy(); }},
      {"owner of a value tween",
       [&] {
         return tweens.value(0, 1, 2, [&](float) { callsOnDestroyed += counterAlive ? 0 : 1; })
             .setOwner(&counter)
             .onComplete(countCompletion);
       },
       [&] { counter.destroy(); }},
      {"owner of a tween in a sequence",
       [&] {
         return tweens.sequence()
             .append(tweens.moveX(newNode(), 5, 0.25f))
             .append(tweens.value(0, 1, 2, [&](float) { callsOnDestroyed += dialogAlive ? 0 : 1; }).setOwner(dialog))
             .onComplete(countCompletion);
       },
       [&] { dialog->destroy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tween = c.start();
    stepFrames(1, 0.5f);
    c.destroy();  // takes effect at the end of the next frame
    stepFrames(4, 0.5f);
    EXPECT_FALSE(tween.isActive());
    EXPECT_EQ(completions, 0);
  }
  // Nothing may linger in the service, not even the parts that sat inside a sequence.
  EXPECT_EQ(tweens.activeCount(), 0u);
  EXPECT_EQ(callsOnDestroyed, 0);
}

TEST_F(TweenTest, OnlyDestructionEndsATweenEarly) {
  // A hidden panel's tweens play on, and so do tweens owned by something inactive.
  eng::Node* panel = newNode("panel");
  eng::Node* badge = panel->createChild("badge");
  // Hiding the parent before the tweens start makes both its child and the owner inactive for the
  // whole second they play.
  panel->setActive(false);
  float value = 0;
  tweens.moveX(badge, 10, 1).onComplete(countCompletion);
  tweens.value(0, 1, 1, [&](float v) { value = v; }).setOwner(panel).onComplete(countCompletion);
  stepFrames(3, 0.5f);
  EXPECT_EQ(badge->localPosition().x, 10);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
  eng::Node* other = newNode("other");
  // A kills itself mid-way from its own update.
  auto a = tweens.moveX(node, 10, 1).setEase(Ease::Linear);
  a.onUpdate([&] {
    if (x() >= 5) a.kill();
  });
  // B completes first and kills C, which would complete in the same frame, after it in the list.
  int cCompletions = 0;
  tweens.moveY(other, 1, 0.5f).setId(2).onComplete([&] { tweens.kill(3); });
  tweens.moveZ(other, 1, 0.5f).setId(3).onComplete([&] { ++cCompletions; });
  // D completes itself from its update: it jumps to its end and fires once. E, at its end,
  // completes itself again from its onComplete: it fires once too.
  eng::Node* third = newNode("third");
  auto d = tweens.scale(third, 3, 1).onComplete(countCompletion);
  // The update callback ends its own tween with completion, so the scale is 3 after the first
  // frame although the tween lasts a second.
  d.onUpdate([&] { d.kill(true); });
  auto e = tweens.moveZ(third, 1, 0.5f);
  e.onComplete([&] {
    ++completions;
    e.kill(true);
  });

  stepFrames(4, 0.5f);
  EXPECT_EQ(x(), 5);
  EXPECT_FALSE(a.isActive());
  EXPECT_EQ(cCompletions, 0);
  EXPECT_EQ(third->localScale(), (Vec3{3, 3, 3}));
  // One completion comes from D and one from E. A third would mean that a completing kill inside
  // onComplete had fired it again.
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// Covers both kinds of throw: a standard exception, whose text appears in the log, and a plain
// int, which has no text, so only the fixed message is expected. The sequence still goes on to its
// next part and completes.
TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
  eng::Node* other = newNode("other");
  tweens.moveX(node, 10, 0.5f).onComplete([] { throw std::runtime_error("boom"); });
  tweens.sequence().appendCallback([] { throw 7; }).append(tweens.moveY(other, 4, 0.5f)).onComplete(countCompletion);
  stepFrames(2, 0.5f);
  EXPECT_TRUE(log.contains("onComplete failed: boom", eng::LogLevel::Error));
  EXPECT_TRUE(log.contains("a sequence callback failed"));
  EXPECT_EQ(x(), 10);
  EXPECT_EQ(other->localPosition().y, 4);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// Starts its tween from inside a frame, and only in its first update, as later ones would
// otherwise restart the movement. The start of 3 differs from the node's own 0, which makes
// standing at the start visible.
class StartsATweenInUpdate : public eng::Component {
 protected:
  void update(float) override {
    if (!started_) eng::Tweens::current().moveX(node(), 10, 1).setFrom(3.0f);
    started_ = true;
  }

 private:
  bool started_ = false;
};

TEST_F(TweenTest, ATweenMadeDuringAFrameStandsAtItsStartInThatFrame) {
  node->addComponent<StartsATweenInUpdate>();
  stepFrames(1, 0.5f);
  EXPECT_EQ(x(), 3);
  stepFrames(1, 0.5f);
  // Time counts from the second frame: half the duration gives 0.75 of the way from 3 to 10, which
  // is 8.25.
  EXPECT_FLOAT_EQ(x(), 3 + 7 * 0.75f);
}

TEST_F(TweenTest, BadInputIsLoggedAndHarmless) {
  // A null target still returns a handle that accepts the whole chain, so callers need no check
  // before setting options.
  auto none = tweens.move(nullptr, {1, 2, 3}, 1).setEase(Ease::Linear).onComplete(countCompletion);
  EXPECT_TRUE(log.contains("move of a null node", eng::LogLevel::Warning));
  EXPECT_FALSE(none.isActive());
  // Completing a tween that never existed must not fire its callback: the count of 1 at the end
  // belongs to the moveX below alone.
  none.kill(true);
  // The cast tells the compiler which kind of component is meant, which a bare nullptr could not.
  EXPECT_FALSE(tweens.fade(static_cast<eng::CanvasGroup*>(nullptr), 0, 1).isActive());
  EXPECT_TRUE(log.contains("fade of a null component"));

  tweens.moveX(node, 4, -1).onComplete(countCompletion);
  EXPECT_TRUE(log.contains("duration of -1"));
  stepFrames(1);
  EXPECT_EQ(x(), 4) << "read as no duration: done at once";
  EXPECT_EQ(completions, 1);
}

// nextFrameIn answers 0 when a frame is wanted at once and kNever when no tween can advance. It
// takes the world's time because the time scale decides whether a playing tween can move.
TEST_F(TweenTest, AsksForEveryFrameWhileATweenPlays) {
  auto next = [this] { return tweens.nextFrameIn(world.time()); };
  EXPECT_EQ(next(), eng::Time::kNever);
  auto tween = tweens.moveX(node, 10, 0.1f);
  EXPECT_EQ(next(), 0);
  tween.pause();
  EXPECT_EQ(next(), eng::Time::kNever) << "paused";
  tween.play();
  world.setTimeScale(0);
  EXPECT_EQ(next(), eng::Time::kNever) << "held by the time scale";
  auto unscaled = tweens.moveY(node, 10, 0.1f).setIgnoreTimeScale();
  EXPECT_EQ(next(), 0) << "but not a tween that ignores it";
  // The first tween runs on scaled time, so it can only finish once the scale is back at 1.
  world.setTimeScale(1);
  stepFrames(10);
  EXPECT_EQ(next(), eng::Time::kNever) << "both done";
}

}  // namespace
