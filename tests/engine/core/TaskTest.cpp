/*
 * Checks how coroutine tasks run in the world's frames: starting one runs it to its first
 * suspension, and later steps resume it once what it awaits is due. The waits covered are for
 * time, frames, conditions, nested tasks and asynchronous loads; the endings are by return, stop,
 * exception and loss of the owner. Tasks report through locals of the test, which steps the world
 * itself and then compares them. Delayed calls are set against tasks because they go on while the
 * node is inactive.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "support/WorldFixture.h"

namespace {

using eng::Task;

class TaskTest : public WorldTest {};

// The duration is copied into the coroutine's frame, but resumedFrame and world are references and
// have to outlive the task.
Task waitThenMark(float duration, uint64_t& resumedFrame, const eng::World& world) {
  co_await eng::seconds(duration);
  resumedFrame = world.time().frameCount;
}

struct SecondsCase {
  float frameTime;
  float timeScale;
  uint64_t expectedFrame;
};

TEST_F(TaskTest, SecondsResumesOnTheFirstFrameAtOrAfterTheScaledDuration) {
  for (auto [frameTime, timeScale, expectedFrame] : {
           SecondsCase{0.1f, 1, 5},  // exactly 0.5 s after five frames
           SecondsCase{0.2f, 1, 3},  // 0.6 s: the first frame past it
           SecondsCase{0.5f, 1, 1}, SecondsCase{1.0f, 1, 1},
           SecondsCase{0.1f, 0.5f, 10},  // scaled time runs at half speed
       }) {
    // The reset puts the frame count back to 0, so that each row counts from its own start. It
    // also puts the time scale back to 1, so the scale has to be set after it.
    world.reset();
    world.setTimeScale(timeScale);
    uint64_t resumedFrame = 0;
    world.tasks().start(waitThenMark(0.5f, resumedFrame, world));
    // A resumedFrame of 0 means still waiting. At scale 0.5 a frame of 0.1 s adds 0.05 s, so the
    // slowest row ends in frame 10, and the cap of 20 ends the loop if a task is not resumed.
    for (int i = 0; i < 20 && resumedFrame == 0; ++i) world.step(frameTime);
    EXPECT_EQ(resumedFrame, expectedFrame) << "frames of " << frameTime << " s at scale " << timeScale;
  }
}

TEST_F(TaskTest, RunsAtOnceToTheFirstSuspensionThenOncePerFrame) {
  std::vector<std::string> steps;
  // The closure has to live as long as its task: the coroutine reaches the captures through the
  // lambda object and not through copies in its own frame.
  auto counter = [&]() -> Task {
    steps.push_back("begin");
    co_await eng::nextFrame();
    steps.push_back("frame 1");
    co_await eng::nextFrame();
    steps.push_back("frame 2");
  };
  auto handle = world.tasks().start(counter());
  EXPECT_EQ(steps, std::vector<std::string>{"begin"});
  EXPECT_TRUE(world.tasks().isRunning(handle));
  // The task needs two of these frames; the third shows that a finished task is not resumed.
  stepFrames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin", "frame 1", "frame 2"}));
  EXPECT_FALSE(world.tasks().isRunning(handle));
}

TEST_F(TaskTest, AwaitsNestedTasksConditionsAndOperations) {
  bool flag = false;
  std::vector<std::string> steps;
  auto inner = [&]() -> Task {
    co_await eng::nextFrame();
    steps.push_back("inner done");
  };
  auto outer = [&]() -> Task {
    co_await inner();
    steps.push_back("after inner");
    co_await eng::waitUntil([&] { return flag; });
    steps.push_back("after flag");
  };
  world.tasks().start(outer());
  // Starting the outer task has already run the inner one up to its nextFrame. Three frames let
  // the inner one finish and the outer one go on to the flag, where it stays.
  stepFrames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"inner done", "after inner"}));
  flag = true;
  world.step(0.1f);
  EXPECT_EQ(steps.back(), "after flag");
}

TEST_F(TaskTest, AwaitsAnAsyncOperation) {
  world.scenes().add("Next", [](eng::Scene&) {});
  auto load = world.scenes().loadSceneAsync("Next");
  uint64_t resumedFrame = 0;
  auto waiter = [&]() -> Task {
    co_await *load;
    resumedFrame = world.time().frameCount;
  };
  world.tasks().start(waiter());
  stepFrames(4);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(resumedFrame, 3u) << "made in frame 1, switched in frame 2, seen by the task in frame 3";
}

TEST_F(TaskTest, StoppedAndFailingTasksEnd) {
  int ticks = 0;
  auto forever = [&]() -> Task {
    while (true) {
      ++ticks;
      co_await eng::nextFrame();
    }
  };
  auto handle = world.tasks().start(forever());
  stepFrames(2);
  world.tasks().stop(handle);
  stepFrames(2);
  // One tick at the start and one in each of two frames make 3; the frames after the stop add
  // none.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(world.tasks().runningCount(), 0u);

  auto failing = []() -> Task {
    co_await eng::nextFrame();
    throw std::runtime_error("no such file");
  };
  // The name given here is what the log line uses to say which task failed.
  world.tasks().start(failing(), {.name = "loader"});
  world.step(0.1f);
  EXPECT_TRUE(log.contains("task loader failed: no such file", eng::LogLevel::Error));
}

class Runner : public eng::Component {};

TEST_F(TaskTest, OwnedTasksStopWithTheNodeButDelayedCallsOnlyWithTheComponent) {
  eng::Node* node = world.createNode("runner");
  auto& runner = node->addComponent<Runner>();
  int taskTicks = 0, calls = 0;
  auto ticking = [&]() -> Task {
    while (true) {
      co_await eng::nextFrame();
      ++taskTicks;
    }
  };
  runner.startTask(ticking(), "tick");
  runner.invokeRepeating("call", 0.1f, 0.1f, [&] { ++calls; });
  EXPECT_TRUE(runner.isInvoking("call"));
  EXPECT_FALSE(runner.isInvoking("tick")) << "a task is not a delayed call";
  stepFrames(2, 0.1f);
  node->setActive(false);
  stepFrames(2, 0.1f);
  node->setActive(true);
  stepFrames(1, 0.1f);
  // Frames 1 and 2 bring two ticks and two calls. The two inactive frames and the one after
  // reactivation bring three more calls, 5 in all, but no tick.
  EXPECT_EQ(taskTicks, 2) << "deactivation ends the task for good";
  EXPECT_EQ(calls, 5) << "delayed calls go on while the node is inactive";

  runner.cancelInvoke("call");
  EXPECT_FALSE(runner.isInvoking());
  // Due at 0.25 s, in the third frame from here, while the node goes at the end of the first, so
  // the 100 must not be added.
  runner.invoke("once", 0.25f, [&] { calls += 100; });
  node->destroy();
  stepFrames(5, 0.1f);
  EXPECT_EQ(calls, 5);
}

// Calls `call` in every frame from the second one on.
Task everyFrameFromTheSecond(std::function<void()> call) {
  co_await eng::nextFrame();
  while (true) {
    // Two waits come before the first call: frame 1 passes the one above the loop, frame 2 passes
    // this one.
    co_await eng::nextFrame();
    call();
  }
}

class Other : public eng::Component {};

// Every way a task belongs to an object. Its steps stop once the object is destroyed, after a
// few calls or before the first one, and never run on a destroyed object.
TEST_F(TaskTest, NothingRunsOnceItsOwnerIsDestroyed) {
  // One way of belonging: start hands the call to the engine, owner gives the object whose end
  // must stop it, and destroy asks for that end.
  struct Case {
    const char* what;
    std::function<void(std::function<void()> call)> start;
    std::function<eng::Object*()> owner;
    std::function<void()> destroy;
  };
  // The table's lambdas capture these two variables by reference, so it can be built while both
  // are null and serve each fresh pair of components.
  Runner* runner = nullptr;
  Other* other = nullptr;
  const Case cases[] = {
      {"a task on its component", [&](auto call) { runner->startTask(everyFrameFromTheSecond(call)); },
       [&] { return runner; }, [&] { runner->node()->destroy(); }},
      {"a delayed call on its component", [&](auto call) { runner->invokeRepeating("tick", 0.15f, 0.1f, call); },
       [&] { return runner; }, [&] { runner->destroy(); }},
      {"a task bound to another node",
       [&](auto call) { world.tasks().start(everyFrameFromTheSecond(call), {.boundTo = other->node()}); },
       [&] { return other->node(); }, [&] { other->node()->destroy(); }},
      {"a task on one component bound to another",
       [&](auto call) { world.tasks().start(everyFrameFromTheSecond(call), {.owner = runner, .boundTo = other}); },
       [&] { return other; }, [&] { other->destroy(); }},
  };
  for (const Case& c : cases) {
    // 1 ends the owner before the first call is due, 3 after it has run. The delayed call is due
    // at 0.15 s and 0.25 s, so it too falls in frames 2 and 3, and the rows share one expected
    // count.
    for (int destroyBefore : {1, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", destroyed at the end of frame " + std::to_string(destroyBefore));
      world.reset();
      runner = &world.createNode("runner")->addComponent<Runner>();
      other = &world.createNode("other")->addComponent<Other>();
      eng::Weak<eng::Object> owner = c.owner();
      int calls = 0, callsOnDestroyed = 0;
      auto call = [&] {
        ++calls;
        if (!owner) ++callsOnDestroyed;
      };
      c.start(call);
      for (int frame = 1; frame <= 8; ++frame) {
        // Requested ahead of the step, so the owner still lives through this frame: with 3, the
        // calls of frames 2 and 3 both run.
        if (frame == destroyBefore) c.destroy();
        world.step(0.1f);
      }
      EXPECT_EQ(calls, destroyBefore == 1 ? 0 : 2) << "due from frame 2 on; alive until the end of its last frame";
      EXPECT_EQ(callsOnDestroyed, 0);
    }
  }
}

}  // namespace
