#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "support/WorldFixture.h"

namespace {

using eng::Task;

class TaskTest : public WorldTest {};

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
    world.reset();
    world.setTimeScale(timeScale);
    uint64_t resumedFrame = 0;
    world.tasks().start(waitThenMark(0.5f, resumedFrame, world));
    for (int i = 0; i < 20 && resumedFrame == 0; ++i) world.step(frameTime);
    EXPECT_EQ(resumedFrame, expectedFrame) << "frames of " << frameTime << " s at scale " << timeScale;
  }
}

TEST_F(TaskTest, RunsAtOnceToTheFirstSuspensionThenOncePerFrame) {
  std::vector<std::string> steps;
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
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(world.tasks().runningCount(), 0u);

  auto failing = []() -> Task {
    co_await eng::nextFrame();
    throw std::runtime_error("no such file");
  };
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
  EXPECT_EQ(taskTicks, 2) << "deactivation ends the task for good";
  EXPECT_EQ(calls, 5) << "delayed calls go on while the node is inactive";

  runner.cancelInvoke("call");
  EXPECT_FALSE(runner.isInvoking());
  runner.invoke("once", 0.25f, [&] { calls += 100; });
  node->destroy();
  stepFrames(5, 0.1f);
  EXPECT_EQ(calls, 5);
}

}  // namespace
