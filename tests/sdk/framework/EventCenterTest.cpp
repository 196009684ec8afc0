/*
 * Drives the SDK's event hub, which keeps for each name a list of listeners and the payload type
 * the name was first used with. A raise works through the list as it stood at that moment, so
 * listeners may add, remove, clear or raise while they are called. Identity decides what a removal
 * finds: the same method on the same object, or a copy of the same wrapped callable. Listeners
 * with an owner stop when it is destroyed. Most tests note each call in one shared vector and
 * compare its order.
 */
#include "sdk/framework/TesmerSDK_EventCenter.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "support/WorldFixture.h"

namespace {

class EventCenterTest : public WorldTest {
 protected:
  TesmerSDK_EventCenter& events() { return *TesmerSDK_EventCenter::GetInstance(); }
  // A listener that notes its name when called.
  TesmerSDK_Action<> noting(std::string name) {
    // Holds the name by value, as the listener outlives this call. Two calls with one name give
    // two different listeners; to remove one, a test has to keep the returned action.
    return [this, name] { calls.push_back(name); };
  }

  std::vector<std::string> calls;
};

// A plain object without an engine owner: its listeners stay until they are removed or cleared.
struct Label {
  void refresh() { ++refreshes; }
  int refreshes = 0;
};

TEST_F(EventCenterTest, RaisingANameWithoutListenersDoesNothing) {
  // None of the three calls, with or without a payload or for a removal, treats an unknown name as
  // an error, so the log stays empty.
  events().EventTrigger("ON_CHECK_IN");
  events().EventTrigger<bool>("updateCoin", true);
  events().RemoveEventListener("ON_CHECK_IN", noting("A"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(EventCenterTest, ListenersRunInRegistrationOrderOncePerRegistration) {
  auto a = noting("A");
  events().AddEventListener("e", a);
  events().AddEventListener("e", noting("B"));
  events().AddEventListener("e", a);
  events().AddEventListener("e", noting("C"));
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A", "C"}));

  calls.clear();
  // From A, B, A, C the second A goes and A, B, C remains; taking the first one would leave B, A,
  // C.
  events().RemoveEventListener("e", a);
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"})) << "the most recent registration goes";
}

TEST_F(EventCenterTest, AListenerIsAMethodOnATargetOrACallableWithItsCopies) {
  Label first, second;
  events().AddEventListener("ON_COIN_CHANGE", {&first, &Label::refresh});
  events().AddEventListener("ON_COIN_CHANGE", {&second, &Label::refresh});
  // The action is built anew here, yet it matches, because object and method are compared. The
  // same method on the other object is left in place.
  events().RemoveEventListener("ON_COIN_CHANGE", {&first, &Label::refresh});
  events().EventTrigger("ON_COIN_CHANGE");
  EXPECT_EQ(first.refreshes, 0) << "a new binding of the same method on the same object is the same listener";
  EXPECT_EQ(second.refreshes, 1);

  auto lambda = [this] { calls.push_back("L"); };
  events().AddEventListener("other", lambda);
  // The lambda is converted to an action once for adding and once for removing, and the two do not
  // match, so "L" is still called below.
  events().RemoveEventListener("other", lambda);  // wrapped anew: another listener
  auto kept = noting("K");
  // boundTo() gives an action with an owner and leaves kept without one; both still count as the
  // same listener, so the removal with kept finds it.
  events().AddEventListener("other", kept.boundTo(world.createNode("panel")));
  events().RemoveEventListener("other", kept);  // an owner does not change who it is
  events().EventTrigger("other");
  EXPECT_EQ(calls, (std::vector<std::string>{"L"}));
}

// Removes itself and adds another listener when called, as a panel closing on an event would.
struct OneShot {
  void fire() {
    calls->push_back("A");
    TesmerSDK_EventCenter::GetInstance()->RemoveEventListener("e", {this, &OneShot::fire});
    // The new listener copies the pointer and not this, so it does not depend on the OneShot that
    // added it.
    TesmerSDK_EventCenter::GetInstance()->AddEventListener("e", [calls = calls] { calls->push_back("D"); });
  }
  std::vector<std::string>* calls;
};

TEST_F(EventCenterTest, DeliveryCallsTheListAsItWasWhenTheRaiseBegan) {
  OneShot oneShot{&calls};
  events().AddEventListener("e", {&oneShot, &OneShot::fire});
  events().AddEventListener("e", noting("B"));
  // In the first raise B is not skipped although the entry before it was removed, and D waits
  // although it is already listed. The second raise sees the new list: A gone, D at the end.
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  calls.clear();
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "D"}));
}

TEST_F(EventCenterTest, AListenerMayClearEverythingWhileItIsCalled) {
  events().AddEventListener("e", [this] {
    calls.push_back("A");
    // The running listener is itself among those cleared, and B still gets its turn, because the
    // raise in progress holds on to what it set out to call.
    events().Clear();
  });
  events().AddEventListener("e", noting("B"));
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  calls.clear();
  events().EventTrigger("e");
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventCenterTest, NestedRaisesAreDeliveredBeforeTheNextListener) {
  events().AddEventListener("outer", [this] {
    calls.push_back("A");
    // The inner raise is a plain nested call, not a queued one: both inner listeners have returned
    // before B starts.
    events().EventTrigger("inner");
  });
  events().AddEventListener("outer", noting("B"));
  events().AddEventListener("inner", noting("inner 1"));
  events().AddEventListener("inner", noting("inner 2"));
  events().EventTrigger("outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "inner 1", "inner 2", "B"}));
}

TEST_F(EventCenterTest, EmptiedNamesKeepTheirPayloadTypeAndTakeListenersAgain) {
  auto a = noting("A");
  events().AddEventListener("e", a);
  events().RemoveEventListener("e", a);
  events().EventTrigger("e");
  EXPECT_TRUE(calls.empty());
  // The name has no listeners left but still stands for events without a payload, so this one is
  // turned away with a warning.
  events().AddEventListener<bool>("e", [](bool) {});
  EXPECT_TRUE(log.contains("\"e\" was added with another payload type", eng::LogLevel::Warning));
  events().AddEventListener("e", a);
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(EventCenterTest, PayloadsReachTheirListenersAndOtherTypesAreIgnoredWithAWarning) {
  std::vector<bool> coins;
  std::vector<float> progress;
  Label label;
  // The first add fixes the payload type of a name; raises, adds and removals have to name the
  // same type from then on.
  events().AddEventListener<bool>("updateCoin", [&](bool anima) { coins.push_back(anima); });
  events().AddEventListener<float>("progressUpdate", [&](float value) { progress.push_back(value); });
  events().AddEventListener<Label*>("label", [](Label* target) { target->refresh(); });
  events().EventTrigger<bool>("updateCoin", true);
  events().EventTrigger<float>("progressUpdate", 0.9f);
  // The pointer itself is passed on, so the listener works on this test's own label and its
  // counter can be checked.
  events().EventTrigger<Label*>("label", &label);
  EXPECT_EQ(coins, std::vector<bool>{true});
  EXPECT_EQ(progress, std::vector<float>{0.9f});
  EXPECT_EQ(label.refreshes, 1);

  // Having no payload counts as a type of its own. A float is not converted to the bool that the
  // name expects either; each mismatched call is ignored as a whole.
  events().EventTrigger("updateCoin");
  events().EventTrigger<float>("updateCoin", 1.0f);
  events().AddEventListener("updateCoin", noting("plain"));
  events().RemoveEventListener<int>("updateCoin", [](int) {});
  events().EventTrigger<bool>("updateCoin", false);
  EXPECT_EQ(coins, (std::vector<bool>{true, false})) << "the mismatched calls changed nothing";
  EXPECT_TRUE(calls.empty());
  for (const char* operation : {"raised", "added", "removed"}) {
    EXPECT_TRUE(log.contains(std::string("\"updateCoin\" was ") + operation + " with another payload type",
                             eng::LogLevel::Warning))
        << operation;
  }
}

TEST_F(EventCenterTest, ClearForgetsEveryNameAndItsType) {
  events().AddEventListener<bool>("updateCoin", [this](bool) { calls.push_back("coin"); });
  events().Clear();
  events().EventTrigger<bool>("updateCoin", true);
  EXPECT_TRUE(calls.empty());
  // After Clear() the name is free for another payload type. A list that was merely emptied by
  // removals would refuse this.
  events().AddEventListener("updateCoin", noting("plain"));
  events().EventTrigger("updateCoin");
  EXPECT_EQ(calls, (std::vector<std::string>{"plain"}));
  EXPECT_TRUE(log.lines().empty());
}

// A coin label that listens from its start and never removes itself. Each call notes whether
// it came after the label was destroyed.
class CoinLabel : public eng::Component {
 public:
  // Keeps a reference, so the vector has to live longer than the label; here it belongs to the
  // fixture.
  explicit CoinLabel(std::vector<std::string>& calls) : calls_(calls) {}

  void refresh() { note("refresh"); }
  void onUpdateCoin(bool) { note("updateCoin"); }

 protected:
  void start() override {
    auto& events = *TesmerSDK_EventCenter::GetInstance();
    // The two method listeners take the label, a component, as their owner by themselves. A lambda
    // shows no such object, so the third has to be tied to the node with boundTo() to end with it.
    events.AddEventListener("ON_COIN_CHANGE", {this, &CoinLabel::refresh});
    events.AddEventListener<bool>("updateCoin", {this, &CoinLabel::onUpdateCoin});
    events.AddEventListener("ON_COIN_CHANGE", TesmerSDK_Action<>([this] { note("lambda"); }).boundTo(node()));
  }

 private:
  // Asking isDestroyed() after the end works because the test keeps the object's memory through a
  // shared pointer.
  void note(const char* what) { calls_.push_back(std::string(isDestroyed() ? "destroyed " : "") + what); }
  std::vector<std::string>& calls_;
};

// Raises "ON_COIN_CHANGE" as it wakes, as a scene's coin display does.
class CoinRaiser : public eng::Component {
 protected:
  void awake() override { TesmerSDK_EventCenter::GetInstance()->EventTrigger("ON_COIN_CHANGE"); }
};

TEST_F(EventCenterTest, AListenerEndsWithItsOwner) {
  // The labels are kept in memory past their destruction, so that a late call shows as one.
  std::vector<std::shared_ptr<eng::Object>> kept;

  // Destroyed between raises.
  eng::Node* panel = world.createNode("panel");
  kept.push_back(panel->addComponent<CoinLabel>(calls).shared_from_this());
  // The label registers in start(), which runs in this frame; a raise before it would reach
  // nobody.
  world.step(0.1f);
  events().EventTrigger("ON_COIN_CHANGE");
  events().EventTrigger<bool>("updateCoin", true);
  // The name "ON_COIN_CHANGE" has two listeners, called in the order start() added them.
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh", "lambda", "updateCoin"}));
  calls.clear();
  panel->destroy();
  world.step(0.1f);
  events().EventTrigger("ON_COIN_CHANGE");
  events().EventTrigger<bool>("updateCoin", true);
  EXPECT_TRUE(calls.empty());

  // Destroyed by a scene switch, in the same frame as the new scene raises the event.
  world.scenes().add("Home", [&](eng::Scene& scene) {
    kept.push_back(scene.root().createChild("label")->addComponent<CoinLabel>(calls).shared_from_this());
  });
  world.scenes().add("Game", [](eng::Scene& scene) { scene.root().createChild("coins")->addComponent<CoinRaiser>(); });
  world.scenes().loadScene("Home");
  // Gives the scene time to load and its label time to start and register.
  stepFrames(2);
  events().EventTrigger("ON_COIN_CHANGE");
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh", "lambda"}));
  calls.clear();
  world.scenes().loadScene("Game");
  // One frame takes down the old scene and wakes the new one, whose raiser fires at once. A label
  // still listed at that point would note a call, marked "destroyed" if it was already gone.
  world.step(0.1f);
  EXPECT_TRUE(calls.empty()) << "the label went with the old scene, before the new one woke";
}

TEST_F(EventCenterTest, ListenersOfDestroyedOwnersAreDroppedFromTheirLists) {
  // What a dropped listener held is freed with it.
  auto held = std::make_shared<int>();
  eng::Node* panel = world.createNode("panel");
  events().AddEventListener("never raised", TesmerSDK_Action<>([held] {}).boundTo(panel));
  events().AddEventListener("raised", TesmerSDK_Action<>([held] {}).boundTo(panel));
  panel->destroy();
  world.step(0.1f);
  // One count for this variable and one for each of the two listeners. Destroying the owner does
  // not search the lists; dead entries go when their name is next used.
  EXPECT_EQ(held.use_count(), 3);
  events().AddEventListener("never raised", noting("A"));
  // Adding a listener under the name clears out its dead entry, 3 to 2; raising the other name
  // does the same for that one, 2 to 1.
  EXPECT_EQ(held.use_count(), 2) << "dropped when the next listener of its name is added";
  events().EventTrigger("raised");
  EXPECT_EQ(held.use_count(), 1) << "dropped when its name is raised";
}

TEST_F(EventCenterTest, ANameRaisedFromItsOwnDeliveryIsNotDeliveredAgain) {
  events().AddEventListener("e", [this] {
    calls.push_back("A");
    // Without a guard this would call itself without end. The second raise of a name is dropped
    // while its first is under way.
    events().EventTrigger("e");
    events().EventTrigger("other");  // other names are delivered in full
  });
  events().AddEventListener("e", noting("B"));
  events().AddEventListener("other", noting("other"));
  events().EventTrigger("e");
  // The guard is lifted once the delivery is over, so this raise runs in full again. Its inner
  // repeat is dropped too, but the warning is not logged a second time.
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "other", "B", "A", "other", "B"}));
  ASSERT_EQ(log.lines().size(), 1u) << "logged once per name";
  EXPECT_TRUE(log.contains("\"e\" was raised again while it was being delivered", eng::LogLevel::Warning));
}

TEST_F(EventCenterTest, AListenerThatThrowsIsLoggedAndTheOthersStillRun) {
  // Placed first, so that B runs only if the exception is caught for each listener and not around
  // the whole delivery.
  events().AddEventListener<bool>("updateCoin", [](bool) { throw std::runtime_error("no label"); });
  events().AddEventListener<bool>("updateCoin", [this](bool) { calls.push_back("B"); });
  events().EventTrigger<bool>("updateCoin", true);
  EXPECT_EQ(calls, std::vector<std::string>{"B"});
  EXPECT_TRUE(log.contains("a listener of \"updateCoin\" failed: no label", eng::LogLevel::Error));
}

}  // namespace
