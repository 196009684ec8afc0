/*
 * Exercises a manager that lends plain objects the frame: listeners for the fixed, normal and late
 * update, coroutines and delayed calls by name. They run on a controller component whose node
 * outlives scene loads and is made again if it is destroyed. Each phase has its own list, called
 * as it stood when the phase began, with failures logged one by one. Listeners and tasks tied to
 * an owner end with it, and the tests count calls frame by frame to find the exact last one.
 */
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDK_MonoMgr.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;

class MonoMgrTest : public WorldTest {
 protected:
  TesmerSDK_MonoMgr& mono() { return *TesmerSDK_MonoMgr::GetInstance(); }

  // The load is carried out in the step and not in loadScene(), so a caller gets exactly one
  // frame, the one of the switch.
  void switchScene() {
    world.scenes().add("Next", [](eng::Scene&) {});
    world.scenes().loadScene("Next");
    world.step(0.1f);
  }
};

TEST_F(MonoMgrTest, ListenersRunInOrderOfRegistrationInTheirPhase) {
  std::vector<std::string> calls;
  // Added in a mixed order on purpose: the phase decides first, and the order of adding counts
  // within a phase alone.
  mono().AddLateUpdateListener([&] { calls.push_back("late"); });
  mono().AddUpdateListener([&] { calls.push_back("update a"); });
  mono().AddFixedUpdateListener([&] { calls.push_back("fixed"); });
  mono().AddUpdateListener([&] { calls.push_back("update b"); });
  // One frame long enough for two fixed steps, which both run before the update listeners.
  world.step(2 * eng::Time::kDefaultFixedDeltaTime);
  EXPECT_THAT(calls, ElementsAre("fixed", "fixed", "update a", "update b", "late"));
}

TEST_F(MonoMgrTest, KeepsTheWorldSteppingOnlyWhileSomeoneListens) {
  TesmerSDK_Action<> listener([] {});
  mono().AddUpdateListener(listener);
  world.step(0.1f);
  world.step(0.1f);
  // 0 asks for the next frame at once, kNever lets the world rest. A listener that is left behind
  // therefore keeps it running even if it does nothing.
  EXPECT_EQ(world.nextFrameIn(), 0);
  mono().RemoveUpdateListener(listener);
  world.step(0.1f);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever);
}

// A plain object that follows the frame, as the SDK's managers do.
struct Ticker {
  // Both objects write to one vector, so the order between them can be compared.
  std::vector<std::string>* calls;
  const char* name;
  void onUpdate() { calls->push_back(name); }
};

TEST_F(MonoMgrTest, RemovesTheMostRecentRegistrationOfTheSameListener) {
  std::vector<std::string> calls;
  Ticker a{&calls, "a"};
  Ticker b{&calls, "b"};
  TesmerSDK_Action<> fixed([&] { calls.push_back("fixed"); });
  mono().AddUpdateListener({&a, &Ticker::onUpdate});
  mono().AddUpdateListener({&b, &Ticker::onUpdate});
  mono().AddUpdateListener({&a, &Ticker::onUpdate});
  mono().AddFixedUpdateListener(fixed);
  // From a, b, a the last entry goes, which leaves a, b. The pair is written anew and still
  // matches, since object and method are compared.
  mono().RemoveUpdateListener({&a, &Ticker::onUpdate});
  mono().RemoveFixedUpdateListener(fixed);
  mono().RemoveLateUpdateListener({&b, &Ticker::onUpdate});    // never added there: nothing happens
  mono().RemoveUpdateListener([&] { calls.push_back("a"); });  // another listener, though it does the same
  world.step(0.1f);
  EXPECT_THAT(calls, ElementsAre("a", "b"));
}

TEST_F(MonoMgrTest, AFrameCallsTheListenersThatWereThereWhenItBegan) {
  std::vector<std::string> calls;
  TesmerSDK_Action<> later([&] { calls.push_back("removed"); });
  mono().AddUpdateListener([&] {
    calls.push_back("first");
    // True in both frames, as the list is cleared between them. The second time there is nothing
    // left to remove, and the further "added" listener is not called until a later frame.
    if (calls.size() == 1) {
      mono().RemoveUpdateListener(later);
      mono().AddUpdateListener([&] { calls.push_back("added"); });
    }
  });
  mono().AddUpdateListener(later);
  world.step(0.1f);
  // The removed listener still gets this frame and the added one has to wait for the next.
  EXPECT_THAT(calls, ElementsAre("first", "removed"));
  calls.clear();
  world.step(0.1f);
  EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST_F(MonoMgrTest, TasksRunOnThePersistentControllerAcrossSceneLoads) {
  // The first use of the manager makes the controller node, so this has to come before the search
  // for it.
  mono();
  eng::Node* controllerNode = world.find("MonoController");
  ASSERT_NE(controllerNode, nullptr);
  EXPECT_EQ(controllerNode->getComponent<TesmerSDK_MonoController>(), &mono().Controller());

  int frames = 0;
  // The coroutine reads its captures from this lambda object, so the lambda has to stay alive as
  // long as a task made from it runs.
  auto counting = [&]() -> eng::Task {
    while (true) {
      ++frames;
      co_await eng::nextFrame();
    }
  };
  mono().StartCoroutine("count", counting());
  auto other = mono().StartCoroutine(counting());
  switchScene();
  EXPECT_EQ(world.find("MonoController"), controllerNode);
  // Each task runs to its first wait as it is started, which makes 2, and the frame of the switch
  // adds one each: 4.
  EXPECT_EQ(frames, 4) << "both started at once and stepped in the frame of the switch";

  // Stops the named task alone; the other one goes on and takes the count to 5.
  mono().StopCoroutine("count");
  world.step(0.1f);
  EXPECT_EQ(frames, 5);
  mono().StopCoroutine(other);
  world.step(0.1f);
  EXPECT_EQ(frames, 5);

  mono().StartCoroutine(counting());
  mono().StartCoroutine("count", counting());
  // Both new tasks counted once as they started, 5 + 2 = 7, and are stopped, named or not, before
  // a frame could resume them.
  mono().StopAllCoroutines();
  world.step(0.1f);
  EXPECT_EQ(frames, 7) << "only their first steps ran";
}

TEST_F(MonoMgrTest, AControllerWhoseNodeWasDestroyedIsMadeAnew) {
  mono().Controller().node()->destroy();
  // Lets the destruction finish, so that the listener added next cannot land on the old
  // controller.
  world.step(0.1f);
  int calls = 0;
  mono().AddUpdateListener([&] { ++calls; });
  world.step(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(MonoMgrTest, ForwardsDelayedCallsByName) {
  // Delayed calls are kept for a component, so the test needs one, if an empty one.
  struct Target : eng::Component {};
  auto& target = world.createNode("target")->addComponent<Target>();
  std::vector<std::string> calls;
  mono().Invoke(target, "once", 0.2f, [&] { calls.push_back("once"); });
  mono().InvokeRepeating(target, "tick", 0.1f, 0.1f, [&] { calls.push_back("tick"); });
  EXPECT_TRUE(mono().IsInvoking(target));
  EXPECT_TRUE(mono().IsInvoking(target, "tick"));
  EXPECT_FALSE(mono().IsInvoking(target, "other"));

  stepFrames(2, 0.1f);
  // The first frame reaches 0.1 s and calls "tick". The second reaches 0.2 s, where both are due,
  // and "once" comes first.
  EXPECT_THAT(calls, ElementsAre("tick", "once", "tick"));
  mono().CancelInvoke(target, "tick");
  // "once" has already fired and "tick" was just cancelled, so nothing is pending for the target.
  EXPECT_FALSE(mono().IsInvoking(target));
  mono().InvokeRepeating(target, "tick", 0.1f, 0.1f, [&] { calls.push_back("tick"); });
  // Without a name it cancels whatever the target has pending, so the count stays at 3.
  mono().CancelInvoke(target);
  stepFrames(2, 0.1f);
  EXPECT_EQ(calls.size(), 3u);
}

// A panel that follows the frame from its start and never removes itself. Each call notes
// whether it came after the panel was destroyed.
class FollowingPanel : public eng::Component {
 public:
  explicit FollowingPanel(std::vector<std::string>& calls) : calls_(calls) {}
  void tick() { note("tick"); }

 protected:
  void start() override {
    auto& mono = *TesmerSDK_MonoMgr::GetInstance();
    // A method listener gets its owner from the component itself, while the lambda in the next
    // line has to be given one.
    mono.AddUpdateListener({this, &FollowingPanel::tick});
    mono.AddLateUpdateListener(TesmerSDK_Action<>([this] { note("late"); }).boundTo(node()));
  }

 private:
  void note(const char* what) { calls_.push_back(std::string(isDestroyed() ? "destroyed " : "") + what); }
  std::vector<std::string>& calls_;
};

TEST_F(MonoMgrTest, FrameListenersEndWithTheirOwnerAndAFailingOneStopsNoOther) {
  std::vector<std::string> calls;
  // Added first, so it fails ahead of the panel's listener in each frame and would keep it from
  // running if the exception got out.
  mono().AddUpdateListener([] { throw std::runtime_error("boom"); });
  eng::Node* panel = world.createNode("panel");
  // Kept in memory past its destruction, so that a late call shows as one.
  auto kept = panel->addComponent<FollowingPanel>(calls).shared_from_this();
  stepFrames(2);
  EXPECT_THAT(calls, ElementsAre("tick", "late", "tick", "late"));
  EXPECT_TRUE(log.contains("TesmerSDK_MonoController: a per-frame listener failed: boom", eng::LogLevel::Error));

  panel->setActive(false);
  world.step(0.1f);
  // Two more calls on top of the four: being inactive does not pause listeners, only the owner's
  // end stops them.
  EXPECT_EQ(calls.size(), 6u) << "an inactive owner does not hold them";
  panel->destroy();
  // The destroy takes effect at the end of the first of these frames, so tick and late run once
  // more, 6 + 2 = 8, and the other two frames add nothing.
  stepFrames(3);
  EXPECT_EQ(calls.size(), 8u) << "called in the frame of the destroy, never after";
  // The one left is the throwing listener, which has no owner and stays although it fails each
  // time.
  EXPECT_THAT(mono().Controller().updateEvent, ::testing::SizeIs(1)) << "dropped from the list";
  EXPECT_THAT(mono().Controller().LateUpdateEvent, ::testing::IsEmpty());
}

TEST_F(MonoMgrTest, ATaskBoundToAnOwnerEndsWithIt) {
  // Calls in every frame from the second one on.
  auto everyFrame = [](std::function<void()> call) -> eng::Task {
    // The function is a parameter, so the coroutine keeps its own copy and does not depend on the
    // caller's. This extra wait uses up the first frame; the first call comes in the second.
    co_await eng::nextFrame();
    while (true) {
      co_await eng::nextFrame();
      call();
    }
  };
  for (int destroyBefore : {1, 3}) {
    SCOPED_TRACE("destroyed at the end of frame " + std::to_string(destroyBefore));
    // Each case starts with a new world, without the tasks and nodes of the one before.
    world.reset();
    eng::Node* panel = world.createNode("panel");
    // Becomes empty when the node is destroyed, so a call that comes too late can be told from one
    // in time.
    eng::Weak<eng::Node> alive = panel;
    int calls = 0, callsOnDestroyed = 0;
    auto call = [&] {
      ++calls;
      callsOnDestroyed += alive ? 0 : 1;
    };
    mono().StartCoroutine(everyFrame(call), panel);
    mono().StartCoroutine("load", everyFrame([] {}), panel);
    for (int frame = 1; frame <= 6; ++frame) {
      if (frame == destroyBefore) panel->destroy();
      world.step(0.1f);
    }
    // Destroyed in frame 1, the panel ends the task before its first call. Destroyed in frame 3,
    // it allows the calls of frames 2 and 3, as the node is still there until the end of that
    // frame.
    EXPECT_EQ(calls, destroyBefore == 1 ? 0 : 2);
    EXPECT_EQ(callsOnDestroyed, 0);
    EXPECT_EQ(world.tasks().runningCount(), 0u) << "the named one too";
  }
}

}  // namespace
