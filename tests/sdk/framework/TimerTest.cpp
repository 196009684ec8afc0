/*
 * Runs TesmerSDKTimer against a simulated world: the tests step frames of a chosen length and
 * compare the frame numbers, or game times, at which callbacks ran. The fixture installs the timer
 * component before a test starts, and record() supplies callbacks that note the current frame
 * count. Frames count from 1, so with one-second frames the expected numbers can also be read as
 * seconds. A world reset restarts the frame count and the timer ids and takes the timer component
 * away, so Init() has to follow it before timers run again.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class TimerTest : public WorldTest {
 protected:
  void SetUp() override { TesmerSDKTimer::Init(); }

  // A callback that records the frame it fires in.
  TimerHandler record(std::vector<uint64_t>& frames) {
    // The callback keeps a reference to the vector, so the vector must outlive the last frame
    // stepped while the timer exists.
    return [this, &frames] { frames.push_back(world.time().frameCount); };
  }
};

struct FiringCase {
  const char* what;
  bool once;  // Once(time) rather than Forever
  float time;
  float repeatRate;
  // Counts firings, the first one included. 0 is no count of zero: with it a timer goes on firing,
  // as the long-frame test below shows.
  int repeat;
  float frameTime;
  std::vector<uint64_t> firingFrames;  // within 20 frames
};

TEST_F(TimerTest, FiresFirstAfterItsDelayThenEveryPeriodAsOftenAsAsked) {
  // Worked rows: steps of 0.2 s reach 0.4 and then 0.6, so 0.5 is passed in frame 3. A delay of 2
  // s at 0.25 s a frame is frame 8, and a period of 0.5 s adds two frames each time. With no delay
  // the due times are 0 and 1 s, so the second firing comes at frame 2, measured from the start
  // and not from the first firing at 0.5 s.
  for (const auto& [what, once, time, repeatRate, repeat, frameTime, firingFrames] : {
           FiringCase{"Once(0.5) in frames of 0.2 s: at 0.6 s only", true, 0.5f, 0, 0, 0.2f, {3}},
           FiringCase{"at 2, 2.5 and 3 s, then removed", false, 2, 0.5f, 3, 0.25f, {8, 10, 12}},
           FiringCase{"twenty frames of 0.05 s make the full second", false, 1, 1, 0, 0.05f, {20}},
           FiringCase{"no delay: the first tick, then on the period's beat", false, 0, 1, 2, 0.5f, {1, 2}},
           FiringCase{"a period shorter than a frame: once per frame", false, 0.1f, 0.1f, 4, 0.25f, {1, 2, 3, 4}},
       }) {
    // Frame numbers in the table are relative to the row, so the count has to restart here.
    world.reset();
    TesmerSDKTimer::Init();
    std::vector<uint64_t> frames;
    if (once) {
      TesmerSDKTimer::Once(time, record(frames));
    } else {
      TesmerSDKTimer::Forever(record(frames), time, repeatRate, repeat);
    }
    // The third row is due on the very last of these frames, so a firing one frame late would
    // leave its list empty.
    stepFrames(20, frameTime);
    EXPECT_THAT(frames, ElementsAreArray(firingFrames)) << what;
  }
}

TEST_F(TimerTest, ALongFrameLeavesTheSurplusForTheFollowingFrames) {
  std::vector<uint64_t> frames;
  TesmerSDKTimer::Forever(record(frames), 1, 1, 0);
  // At 3.2 s the firings for 1, 2 and 3 s are all due, but a timer fires at most once a frame. Two
  // are left for frames 2 and 3, short as those are, and the one for 4 s is not reached.
  world.step(3.2f);
  stepFrames(5, 0.01f);
  EXPECT_THAT(frames, ElementsAre(1, 2, 3)) << "once in the long frame, then once a frame until caught up";
}

TEST_F(TimerTest, FollowsTheScaledFrameTime) {
  std::vector<uint64_t> frames;
  // Each 0.5 s frame now adds 0.25 s of game time: 0.75 s after three frames, the full second in
  // the fourth.
  world.setTimeScale(0.5f);
  TesmerSDKTimer::Once(1, record(frames));
  stepFrames(3, 0.5f);
  EXPECT_THAT(frames, IsEmpty());
  world.step(0.5f);
  EXPECT_THAT(frames, ElementsAre(4));
}

TEST_F(TimerTest, AnOwnedTimerDiesWithoutALastFiringWhenItsOwnerGoesAway) {
  eng::Node* panel = world.createNode("panel");
  eng::Node* doomed = world.createNode("doomed");
  std::vector<uint64_t> ticks;
  std::vector<uint64_t> neverFired;
  TesmerSDKTimer::Forever(record(ticks), 1, 1, -1, panel);
  // In one-second frames this would fire in frame 2, one frame after its owner is gone.
  TesmerSDKTimer::Once(1.5f, record(neverFired), doomed);

  doomed->destroy();  // gone at the end of the first frame, before the timer is due
  stepFrames(3, 1);
  EXPECT_THAT(ticks, ElementsAre(1, 2, 3));
  // A timer that was only paused would fire again in frames 5 to 7, once the panel is active.
  panel->setActive(false);
  world.step(1);
  panel->setActive(true);
  stepFrames(3, 1);
  EXPECT_THAT(ticks, ElementsAre(1, 2, 3)) << "deactivation cancels it for good";
  EXPECT_THAT(neverFired, IsEmpty());
}

TEST_F(TimerTest, OnlyTheOwnersOwnActiveFlagCounts) {
  eng::Node* parent = world.createNode("parent");
  eng::Node* owner = parent->createChild("owner");
  std::vector<uint64_t> frames;
  TesmerSDKTimer::Forever(record(frames), 1, 1, 0, owner);
  // The owner is now inactive through its parent while its own flag is still set, and the timer
  // looks at that flag alone.
  parent->setActive(false);
  stepFrames(2, 1);
  EXPECT_THAT(frames, ElementsAre(1, 2));
}

TEST_F(TimerTest, IdsCountUpFromOneAndAreNeverReused) {
  int first = TesmerSDKTimer::Once(1, [] {});
  int second = TesmerSDKTimer::Forever([] {}, 1, 1);
  TesmerSDKTimer::removeTimer(second);
  // Timer 1 fires and timer 2 is already removed, so no timer is left, and the next id is still 3.
  stepFrames(2, 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(TesmerSDKTimer::Once(1, [] {}), 3);
  world.reset();
  EXPECT_EQ(TesmerSDKTimer::Once(1, [] {}), 1) << "a world reset starts the registry afresh";
}

TEST_F(TimerTest, CancellingFromACallbackStopsEveryLaterFiring) {
  std::vector<uint64_t> own;
  std::vector<uint64_t> other;
  int otherId = 0;
  int ownId = 0;
  // The ids are captured by reference because neither is known yet: ownId is assigned when Forever
  // returns and otherId further down. Both are set before the first frame runs.
  ownId = TesmerSDKTimer::Forever(
      [&] {
        own.push_back(world.time().frameCount);
        // This is frame 2. The timer made first runs first, so the other one, due in the same
        // frame, is removed just before its turn and keeps only its firing from frame 1.
        if (own.size() == 2) {
          TesmerSDKTimer::removeTimer(ownId);
          TesmerSDKTimer::removeTimer(otherId);
        }
      },
      1, 1);
  otherId = TesmerSDKTimer::Forever(record(other), 1, 1);
  stepFrames(5, 1);
  EXPECT_THAT(own, ElementsAre(1, 2));
  EXPECT_THAT(other, ElementsAre(1)) << "cancelled before its turn in the same tick";
}

TEST_F(TimerTest, ATimerMadeInACallbackStartsAtTheFollowingTick) {
  std::vector<uint64_t> inner;
  // The outer timer fires in frame 1. Had the inner one been credited with that frame's second, it
  // would have fired in frame 1 too.
  TesmerSDKTimer::Once(1, [&] { TesmerSDKTimer::Once(1, record(inner)); });
  stepFrames(3, 1);
  EXPECT_THAT(inner, ElementsAre(2)) << "made in frame 1, not counted before frame 2";
}

TEST_F(TimerTest, CancelsATimerMadeSinceTheLastTick) {
  std::vector<uint64_t> frames;
  // Left alone, this timer would fire in the first one-second frame. It is removed before a tick
  // has seen it.
  TesmerSDKTimer::removeTimer(TesmerSDKTimer::Once(0.5f, record(frames)));
  // Made and cancelled by callbacks within one tick.
  TesmerSDKTimer::Once(1, [&] { TesmerSDKTimer::removeTimer(TesmerSDKTimer::Forever(record(frames), 0, 1)); });
  stepFrames(4, 1);
  EXPECT_THAT(frames, IsEmpty());
}

TEST_F(TimerTest, TimersWaitForTheTimerComponentAndOnlyOneRunsTheClock) {
  // Takes away the timer component that SetUp installed.
  world.reset();
  std::vector<uint64_t> frames;
  TesmerSDKTimer::Once(1, record(frames));
  TesmerSDKTimer::Once(1, record(frames));
  stepFrames(2, 1);
  EXPECT_THAT(frames, IsEmpty()) << "no timer component yet";
  ASSERT_EQ(log.lines().size(), 1u) << "one line for the world, not one per timer";
  EXPECT_TRUE(log.contains("timers wait until TesmerSDKTimer::Init()", eng::LogLevel::Warning));

  TesmerSDKTimer::Init();
  eng::Node* sdkCanvas = world.find("TesmerSDK_CanvasDontDestory");
  ASSERT_NE(sdkCanvas, nullptr);
  EXPECT_NE(sdkCanvas->getComponent<TesmerSDKTimer>(), nullptr) << "on the SDK's persistent canvas";
  EXPECT_EQ(sdkCanvas->scene(), &world.scenes().persistentScene());
  world.createNode("canvas")->addComponent<TesmerSDKTimer>();
  TesmerSDKTimer::Forever(record(frames), 1, 1);
  // Both halves are needed to reach 1 s, in frame 4. A firing in frame 3 would mean that the two
  // waiting timers had counted the earlier frames, or that two components each advanced the clock.
  stepFrames(2, 0.5f);
  EXPECT_THAT(frames, ElementsAre(4, 4, 4)) << "two timer components, one clock";
  EXPECT_EQ(log.lines().size(), 1u);
}

// Has no behaviour; it exists to own timers as a component rather than as a node.
class Panel : public eng::Component {};

TEST_F(TimerTest, AComponentOwnerCancelsItsTimersOnlyByBeingDestroyed) {
  for (int destroyBefore : {1, 3}) {
    SCOPED_TRACE("destroyed at the end of frame " + std::to_string(destroyBefore));
    world.reset();
    TesmerSDKTimer::Init();
    auto& panel = world.createNode("panel")->addComponent<Panel>();
    // Turns false once the panel is destroyed, which lets a callback notice that it ran too late.
    eng::Weak<eng::Object> alive = &panel;
    std::vector<uint64_t> ticks, once;
    int callsOnDestroyed = 0;
    auto noting = [&](std::vector<uint64_t>& frames) {
      return [&] {
        frames.push_back(world.time().frameCount);
        callsOnDestroyed += alive ? 0 : 1;
      };
    };
    TesmerSDKTimer::Forever(noting(ticks), 1.5f, 1, 0, &panel);
    TesmerSDKTimer::Once(2.5f, noting(once), &panel);
    panel.node()->setActive(false);  // an inactive node holds nothing
    for (int frame = 1; frame <= 6; ++frame) {
      // Destruction takes effect at the end of the frame, so destroying before frame 3 still lets
      // that frame's firings happen. The repeating timer is due at 1.5 and 2.5 s, hence frames 2
      // and 3; its next firing at 3.5 s never comes. Destroying before frame 1 comes ahead of
      // every due time.
      if (frame == destroyBefore) panel.destroy();
      world.step(1);
    }
    if (destroyBefore == 1) {
      EXPECT_THAT(ticks, IsEmpty());
      EXPECT_THAT(once, IsEmpty());
    } else {
      EXPECT_THAT(ticks, ElementsAre(2, 3)) << "fires while its node is inactive";
      EXPECT_THAT(once, ElementsAre(3));
    }
    EXPECT_EQ(callsOnDestroyed, 0);
  }
}

TEST_F(TimerTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  std::vector<uint64_t> frames;
  // Two firings are allowed, and a throw uses one up: they fall in frames 1 and 2, so frame 4,
  // stepped after the log is cleared, must be silent.
  TesmerSDKTimer::Forever([] { throw std::runtime_error("boom"); }, 1, 1, 2);
  TesmerSDKTimer::Forever(record(frames), 1, 1);
  stepFrames(3, 1);
  EXPECT_THAT(frames, ElementsAre(1, 2, 3));
  EXPECT_TRUE(log.contains("timer 1 failed: boom", eng::LogLevel::Error));
  log.clear();
  world.step(1);
  EXPECT_FALSE(log.contains("boom")) << "it counted as fired: two firings, then gone";
}

TEST_F(TimerTest, AWorldThatSleepsAsLongAsItMayStillFiresEveryTimerOnTime) {
  std::vector<double> fired;
  // Notes game time instead of the frame number, since the frames below differ in length.
  auto record = [&] { fired.push_back(world.time().time); };
  TesmerSDKTimer::Forever(record, 1, 1, 3);
  TesmerSDKTimer::Once(0.25f, record);
  world.setTimeScale(2);  // game seconds pass twice as fast
  int frames = 0;
  // Ends when the world has nothing left to wait for; the limit of 100 stops a world that never
  // gets there.
  for (; frames < 100 && world.nextFrameIn() != eng::Time::kNever; ++frames) {
    // Sleeps exactly as long as the world allows, but at least 1/60 s so that time moves on. The
    // wait is in unscaled seconds: at scale 2 the firing at 0.25 s is 0.125 s away.
    world.step(static_cast<float>(std::max(world.nextFrameIn(), 1.0 / 60)));
  }
  using ::testing::DoubleNear;
  EXPECT_THAT(fired,
              ElementsAre(DoubleNear(0.25, 1e-4), DoubleNear(1, 1e-4), DoubleNear(2, 1e-4), DoubleNear(3, 1e-4)));
  // Three game seconds at double speed are 1.5 s, which would take about 90 frames of 1/60 s.
  EXPECT_LT(frames, 12) << "a frame for each firing, not one every 1/60 s";
}

}  // namespace
