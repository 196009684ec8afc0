#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/World.h"

namespace eng {

// A value crossing the boundary to the host application: an argument of a host method or its
// result. std::monostate is "nothing" (the result of a method without one).
using HostValue = std::variant<std::monostate, bool, int32_t, float, std::string>;

// "bool", "int", "float", "text" or "nothing": for messages about a value of the wrong kind.
const char* hostValueKind(const HostValue& value);

// The application that hosts the game on a phone, as the game sees it: static methods of host
// classes, called by name on the main thread, that answer at once. A call to a method the host
// does not have, or with arguments of other kinds than the method takes, throws; so may any
// other call that fails inside the host.
class AndroidHost {
 public:
  virtual ~AndroidHost() = default;
  virtual HostValue callStatic(std::string_view className, std::string_view method,
                               const std::vector<HostValue>& args) = 0;
};

// A component that takes the host's text messages sent to its node (the host names a node, a
// method and a text).
class HostMessageReceiver {
 public:
  virtual ~HostMessageReceiver() = default;
  virtual void onHostMessage(std::string_view method, const std::string& message) = 0;
};

// The world's link to the host application, reached as world.service<eng::HostBridge>(): the
// host itself, when one is present, and the queue of its messages. The host answers its calls
// at once; what it has to say later it posts, and the messages are handed out between frames,
// in the input phase, in the order they were posted — never inside the call that posted them.
// A message goes to the first enabled HostMessageReceiver on the root node of that name (in the
// active or the persistent scene); a message for a node that is not there, or has no receiver,
// is dropped with a log line. On the desktop no host is present unless a development host is
// set.
class HostBridge : public Service {
 public:
  HostBridge();
  ~HostBridge() override;

  // None on the desktop.
  AndroidHost* host() const { return host_.get(); }
  void setHost(std::unique_ptr<AndroidHost> host);

  // Queues `message` for `method` of the node named `node`. Main thread only.
  void post(std::string node, std::string method, std::string message);
  // Messages posted and not yet handed out.
  size_t queued() const { return queue_.size(); }

  void processInput() override;
  // A posted message is handed out in the next frame.
  double nextFrameIn(const Time&) const override { return queue_.empty() ? Time::kNever : 0; }

 private:
  struct Message {
    std::string node;
    std::string method;
    std::string text;
  };

  void deliver(const Message& message);

  std::unique_ptr<AndroidHost> host_;
  std::vector<Message> queue_;
};

}  // namespace eng
