#include "sdk/framework/TesmerSDK_EventCenter.h"

#include <string>
#include <vector>

#include "support/WorldFixture.h"

namespace {

class EventCenterTest : public WorldTest {
 protected:
  TesmerSDK_EventCenter& events() { return *TesmerSDK_EventCenter::GetInstance(); }
  // A listener that notes its name when called.
  TesmerSDK_Action<> noting(std::string name) {
    return [this, name] { calls.push_back(name); };
  }

  std::vector<std::string> calls;
};

struct Label {
  void refresh() { ++refreshes; }
  int refreshes = 0;
};

TEST_F(EventCenterTest, RaisingANameWithoutListenersDoesNothing) {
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
  events().RemoveEventListener("e", a);
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"})) << "the most recent registration goes";
}

TEST_F(EventCenterTest, AListenerIsAMethodOnATargetOrACallableWithItsCopies) {
  Label first, second;
  events().AddEventListener("ON_COIN_CHANGE", {&first, &Label::refresh});
  events().AddEventListener("ON_COIN_CHANGE", {&second, &Label::refresh});
  events().RemoveEventListener("ON_COIN_CHANGE", {&first, &Label::refresh});
  events().EventTrigger("ON_COIN_CHANGE");
  EXPECT_EQ(first.refreshes, 0) << "a new binding of the same method on the same object is the same listener";
  EXPECT_EQ(second.refreshes, 1);

  auto lambda = [this] { calls.push_back("L"); };
  events().AddEventListener("other", lambda);
  events().RemoveEventListener("other", lambda);  // wrapped anew: another listener
  events().EventTrigger("other");
  EXPECT_EQ(calls, (std::vector<std::string>{"L"}));
}

// Removes itself and adds another listener when called, as a panel closing on an event would.
struct OneShot {
  void fire() {
    calls->push_back("A");
    TesmerSDK_EventCenter::GetInstance()->RemoveEventListener("e", {this, &OneShot::fire});
    TesmerSDK_EventCenter::GetInstance()->AddEventListener("e", [calls = calls] { calls->push_back("D"); });
  }
  std::vector<std::string>* calls;
};

TEST_F(EventCenterTest, DeliveryCallsTheListAsItWasWhenTheRaiseBegan) {
  OneShot oneShot{&calls};
  events().AddEventListener("e", {&oneShot, &OneShot::fire});
  events().AddEventListener("e", noting("B"));
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  calls.clear();
  events().EventTrigger("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "D"}));
}

TEST_F(EventCenterTest, AListenerMayClearEverythingWhileItIsCalled) {
  events().AddEventListener("e", [this] {
    calls.push_back("A");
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
  events().AddEventListener<bool>("updateCoin", [&](bool anima) { coins.push_back(anima); });
  events().AddEventListener<float>("progressUpdate", [&](float value) { progress.push_back(value); });
  events().AddEventListener<Label*>("label", [](Label* target) { target->refresh(); });
  events().EventTrigger<bool>("updateCoin", true);
  events().EventTrigger<float>("progressUpdate", 0.9f);
  events().EventTrigger<Label*>("label", &label);
  EXPECT_EQ(coins, std::vector<bool>{true});
  EXPECT_EQ(progress, std::vector<float>{0.9f});
  EXPECT_EQ(label.refreshes, 1);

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
  events().AddEventListener("updateCoin", noting("plain"));
  events().EventTrigger("updateCoin");
  EXPECT_EQ(calls, (std::vector<std::string>{"plain"}));
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
