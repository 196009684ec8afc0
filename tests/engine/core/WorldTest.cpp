/*
 * Steps a test world by chosen frame lengths and checks its scaled and fixed time, how soon it
 * asks for another frame, and what a reset wipes; seeded random numbers and the wall clock are
 * tested without a world. The small components and the render service each stand for one reason to
 * want a frame, or none, and nextFrameIn is expected to report the soonest. Random, Clock and
 * Statics are reached through static calls, so what a test sets there is not tied to its world.
 */
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Redraw.h"
#include "engine/core/Statics.h"
#include "support/WorldFixture.h"

namespace {

// It overrides update but not nextFrameIn, which is what makes the world ask for every frame while
// it is enabled. A lastDelta of -1 means that update has not run, since a paused frame passes 0.
class FixedCounter : public eng::Component {
 public:
  int fixedSteps = 0;
  float lastDelta = -1;

 protected:
  void fixedUpdate(float) override { ++fixedSteps; }
  void update(float deltaTime) override { lastDelta = deltaTime; }
};

class WorldFrameTest : public WorldTest {};

// A component with a step of its own that says when it next has work.
class Countdown : public eng::Component {
 public:
  double left = 0;

 protected:
  // Clamped at zero so that a frame longer than the rest does not leave a negative time.
  void update(float deltaTime) override { left = std::max(0.0, left - deltaTime); }
  // Once the count is over it answers kNever; answering 0 would ask for frames without end.
  double nextFrameIn(const eng::Time&) const override { return left > 0 ? left : eng::Time::kNever; }
};

// A render step that changes the picture once, as a layout pass that resizes a node does.
class LayoutOnce : public eng::Service {
 public:
  // Set by the test and cleared by the next render, so a single request is made.
  bool pending = false;
  void render() override {
    if (pending) eng::Redraw::request();
    pending = false;
  }
};

// Only lifecycle calls: nothing to do from frame to frame.
class Quiet : public eng::Component {
 protected:
  void start() override {}
};

TEST_F(WorldFrameTest, AdvancesScaledAndUnscaledTimeAndFixedSteps) {
  auto& counter = world.createNode("n")->addComponent<FixedCounter>();
  world.setTimeScale(0.5f);
  world.step(0.1f);  // 0.05 s scaled: two fixed steps, 0.01 s carried over
  EXPECT_FLOAT_EQ(counter.lastDelta, 0.05f);
  EXPECT_EQ(counter.fixedSteps, 2);
  world.step(0.02f);  // 0.01 + 0.01 makes the third
  EXPECT_EQ(counter.fixedSteps, 3);
  // Scaled time is 0.05 + 0.01, unscaled time 0.1 + 0.02.
  EXPECT_NEAR(world.time().time, 0.06, 1e-6);
  EXPECT_NEAR(world.time().unscaledTime, 0.12, 1e-6);
  EXPECT_EQ(world.time().frameCount, 2u);

  // Updates still run at scale 0, but with a delta of 0.
  world.setTimeScale(0);
  world.step(0.1f);
  EXPECT_EQ(counter.fixedSteps, 3) << "a paused world takes no fixed steps";
  EXPECT_FLOAT_EQ(counter.lastDelta, 0);
}

TEST_F(WorldFrameTest, KnowsWhenItNeedsItsNextFrame) {
  constexpr float kFrame = 1.0f / 60;
  world.createNode("quiet")->addComponent<Quiet>();
  EXPECT_EQ(world.nextFrameIn(), 0) << "a component waits for its start";
  world.step(kFrame);
  world.step(kFrame);  // the frame after one that changed the picture
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever) << "nothing steps by itself";

  eng::Node* node = world.createNode("steps");
  auto& counter = node->addComponent<FixedCounter>();
  // Two frames, because adding a node changes the picture and the frame after that must pass
  // before the answer settles.
  stepFrames(2);
  EXPECT_EQ(world.nextFrameIn(), 0) << "a step of its own, every frame";
  counter.setEnabled(false);
  stepFrames(2);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever);

  auto& countdown = world.createNode("countdown")->addComponent<Countdown>();
  countdown.left = 3;
  stepFrames(2);
  EXPECT_NEAR(world.nextFrameIn(), 3 - 2 * kFrame, 1e-6) << "a component's own due time";
  // Silences the countdown, so that the waits of the tasks below are the soonest thing due.
  countdown.left = 0;
  world.tasks().start([]() -> eng::Task { co_await eng::seconds(2); }());
  EXPECT_NEAR(world.nextFrameIn(), 2, 1e-6) << "a task's timed wait";
  // The 2 scaled seconds pass in 2 / 4 = 0.5 real ones.
  world.setTimeScale(4);
  EXPECT_NEAR(world.nextFrameIn(), 0.5, 1e-6) << "scaled time runs faster";
  world.setTimeScale(0);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever) << "and not at all";
  // The 2-second scaled wait is still there but stands still at scale 0, which leaves this one as
  // the soonest.
  world.tasks().start([]() -> eng::Task { co_await eng::realSeconds(1); }());
  EXPECT_NEAR(world.nextFrameIn(), 1, 1e-6) << "unscaled waits go on";
  world.tasks().start([]() -> eng::Task { co_await eng::nextFrame(); }());
  EXPECT_EQ(world.nextFrameIn(), 0);
  world.step(kFrame);
  EXPECT_NEAR(world.nextFrameIn(), 1 - kFrame, 1e-6) << "the next-frame task is done";

  // The node is passed as a parameter because a coroutine keeps its parameters, while a capture
  // would die with the temporary lambda at the end of this statement.
  world.tasks().start([](eng::Node* hidden) -> eng::Task {
    co_await eng::nextFrame();
    hidden->setActive(false);  // a change of the picture, in the frame's steps
  }(node));
  world.step(kFrame);
  EXPECT_NEAR(world.nextFrameIn(), 1 - 2 * kFrame, 1e-6) << "a change in the steps asks for no frame after";

  // Render comes after the frame's steps, so a change made there needs another frame to show. That
  // frame finds pending cleared, and the real-time wait is the soonest again, four frames on.
  world.service<LayoutOnce>().pending = true;
  world.step(kFrame);
  EXPECT_EQ(world.nextFrameIn(), 0) << "one more frame follows one whose layout changed the picture";
  world.step(kFrame);
  EXPECT_NEAR(world.nextFrameIn(), 1 - 4 * kFrame, 1e-6);
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  auto draw = [](uint64_t seed) {
    eng::Random::seed(seed);
    std::vector<double> values;
    for (int i = 0; i < 5; ++i) {
      values.push_back(eng::Random::value());
      values.push_back(eng::Random::range(0, 24));
      values.push_back(eng::Random::range(-1.0f, 1.0f));
    }
    return values;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
  // The upper end is excluded, as 3 to 7 gives 3, 4, 5 or 6. An empty range, checked after the
  // loop, gives its lower end.
  for (int i = 0; i < 1000; ++i) {
    int value = eng::Random::range(3, 7);
    ASSERT_GE(value, 3);
    ASSERT_LT(value, 7);
  }
  EXPECT_EQ(eng::Random::range(5, 5), 5);
}

TEST(ClockTest, TestsCanFreezeAndMoveTheWallClock) {
  eng::Clock::set(1'700'000'000'000);
  eng::Clock::advance(1500);
  EXPECT_EQ(eng::Clock::nowMillis(), 1'700'000'001'500);
  // The half second is cut off, not rounded up.
  EXPECT_EQ(eng::Clock::nowSeconds(), 1'700'000'001);
  eng::Clock::useSystem();
  EXPECT_FALSE(eng::Clock::isFrozen());
}

TEST(ClockTest, AClockStartedElsewhereRunsOnFromThere) {
  // Far ahead of the system's time, so the two clocks cannot be mistaken for each other.
  constexpr int64_t kStart = 4'102'444'800'000;  // 2100-01-01
  eng::Clock::startAt(kStart);
  const int64_t first = eng::Clock::nowMillis();
  EXPECT_GE(first, kStart);
  // The minute of slack lets a slow machine pass while still ruling out a wrong start.
  EXPECT_LT(first, kStart + 60'000);
  EXPECT_FALSE(eng::Clock::isFrozen());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(eng::Clock::nowMillis(), first) << "it runs";
  eng::Clock::useSystem();
  EXPECT_LT(eng::Clock::nowMillis(), kStart) << "back to the system's time, which is earlier";
}

struct ExampleService : eng::Service {
  int frames = 0;
  void animate(const eng::Time&) override { ++frames; }
};

TEST_F(WorldFrameTest, ResetLeavesNoStateBehind) {
  static int registryValue = 0;
  static bool registered = false;
  // The guard keeps a repeated run in one process from registering the handler again. The handler
  // needs no capture because registryValue is static.
  if (!registered) {
    eng::Statics::onReset([] { registryValue = 0; });
    registered = true;
  }
  // From here to the reset, each kind of state is made to differ from its fresh value; otherwise
  // the checks afterwards would pass without a reset.
  registryValue = 7;
  eng::Random::seed(99);
  eng::Clock::set(5);
  world.setTimeScale(3);
  world.scenes().add("Level", [](eng::Scene&) {});
  world.createNode("persistent")->dontDestroyOnLoad();
  // A weak reference can be tested after the node is gone, where a plain pointer would dangle.
  eng::Weak<eng::Node> plain = world.createNode("plain");
  world.service<ExampleService>().frames = 3;
  auto forever = []() -> eng::Task {
    while (true) co_await eng::nextFrame();
  };
  // This task never ends by itself, so a running count of 0 can only come from the reset.
  world.tasks().start(forever());
  stepFrames(3);

  world.reset();

  EXPECT_EQ(registryValue, 0);
  EXPECT_FALSE(plain);
  EXPECT_EQ(world.find("persistent"), nullptr);
  EXPECT_TRUE(world.scenes().persistentScene().rootNodes().empty());
  EXPECT_EQ(world.scenes().activeScene().name(), "Untitled");
  EXPECT_EQ(world.tasks().runningCount(), 0u);
  EXPECT_EQ(world.service<ExampleService>().frames, 0);
  EXPECT_EQ(world.time().frameCount, 0u);
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_FALSE(eng::Clock::isFrozen());
  // Must be the first node created after the reset, as it shows that the numbering starts over.
  EXPECT_EQ(world.createNode("first")->instanceId(), 1);
  // Drawn before the reseeding below, so it is the first number after the reset; it must equal the
  // first one of the default seed.
  double afterReset = eng::Random::value();
  eng::Random::seed(eng::Random::kDefaultSeed);
  EXPECT_EQ(afterReset, eng::Random::value());
  world.scenes().loadScene("Level");
  // The failed load is expected in the log once a frame has been stepped.
  world.step(0.1f);
  EXPECT_TRUE(log.contains("scene 'Level' could not be loaded: no scene of that name")) << "added scenes are forgotten";
}

}  // namespace
