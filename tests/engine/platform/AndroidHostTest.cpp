// The host bridge's promise: the host's messages reach their node's receiver between frames, in
// order, never inside the call that posts them; messages that cannot be delivered are dropped
// with a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/platform/AndroidHost.h"
#include "support/WorldFixture.h"

namespace {

class Receiver : public eng::Component, public eng::HostMessageReceiver {
 public:
  void onHostMessage(std::string_view method, const std::string& message) override {
    heard.push_back(std::string(method) + ":" + message);
    if (message == "echo")
      eng::World::current().service<eng::HostBridge>().post("receiver", std::string(method), "later");
    if (message == "throw") throw std::runtime_error("bad message");
  }
  std::vector<std::string> heard;
};

class HostBridgeTest : public WorldTest {
 protected:
  eng::HostBridge& bridge() { return world.service<eng::HostBridge>(); }
};

TEST_F(HostBridgeTest, MessagesReachTheReceiverInOrderInTheNextFrame) {
  auto& receiver = world.createNode("receiver")->addComponent<Receiver>();
  bridge().post("receiver", "ReceiverResult", "one");
  bridge().post("receiver", "ReceiverResult", "two");
  EXPECT_TRUE(receiver.heard.empty());
  stepFrames(1);
  EXPECT_EQ(receiver.heard, (std::vector<std::string>{"ReceiverResult:one", "ReceiverResult:two"}));
  EXPECT_EQ(bridge().queued(), 0u);
}

TEST_F(HostBridgeTest, AMessagePostedWhileOneIsHandledWaitsForTheNextFrame) {
  auto& receiver = world.createNode("receiver")->addComponent<Receiver>();
  bridge().post("receiver", "m", "echo");
  stepFrames(1);
  EXPECT_EQ(receiver.heard, std::vector<std::string>{"m:echo"});
  stepFrames(1);
  EXPECT_EQ(receiver.heard, (std::vector<std::string>{"m:echo", "m:later"}));
}

TEST_F(HostBridgeTest, UndeliverableMessagesAreDroppedWithALineAndAThrowingReceiverStopsNothing) {
  eng::Node* parent = world.createNode("parent");
  world.createNode("nested", parent)->addComponent<Receiver>();
  world.createNode("plain");
  auto& disabled = world.createNode("disabled")->addComponent<Receiver>();
  disabled.setEnabled(false);
  auto& receiver = world.createNode("receiver")->addComponent<Receiver>();
  bridge().post("missing", "m", "x");
  bridge().post("parent/nested", "m", "x");
  bridge().post("plain", "m", "x");
  bridge().post("disabled", "m", "x");
  bridge().post("receiver", "m", "throw");
  bridge().post("receiver", "m", "after");
  stepFrames(1);
  EXPECT_TRUE(log.contains("for the node 'missing' dropped: no such node"));
  EXPECT_TRUE(log.contains("for the node 'parent/nested' dropped: no such node")) << "root nodes only";
  EXPECT_TRUE(log.contains("for the node 'plain' dropped: nothing receives it"));
  EXPECT_TRUE(log.contains("for the node 'disabled' dropped: nothing receives it"));
  EXPECT_TRUE(log.contains("bad message", eng::LogLevel::Error));
  EXPECT_EQ(receiver.heard, (std::vector<std::string>{"m:throw", "m:after"}));
}

TEST_F(HostBridgeTest, TheHostAndTheQueueGoWithTheWorld) {
  struct Host : eng::AndroidHost {
    eng::HostValue callStatic(std::string_view, std::string_view, const std::vector<eng::HostValue>&) override {
      return 1;
    }
  };
  EXPECT_EQ(bridge().host(), nullptr) << "no host on the desktop";
  bridge().setHost(std::make_unique<Host>());
  bridge().post("receiver", "m", "x");
  ASSERT_NE(bridge().host(), nullptr);
  EXPECT_EQ(std::get<int32_t>(bridge().host()->callStatic("c", "m", {})), 1);
  world.reset();
  EXPECT_EQ(bridge().host(), nullptr);
  EXPECT_EQ(bridge().queued(), 0u);
}

}  // namespace
