/*
 * Holds text messages for named nodes until processInput hands them out. post only appends;
 * processInput takes the whole queue, and deliver looks each node up in the current world and
 * calls a component there. A message without a taker is logged and not queued again.
 */
#include "engine/platform/AndroidHost.h"

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

const char* hostValueKind(const HostValue& value) {
  // The names follow the order of HostValue's alternatives: an int32_t has index 2 and gives
  // "int".
  static const char* const kKinds[] = {"nothing", "bool", "int", "float", "text"};
  return kKinds[value.index()];
}

HostBridge::HostBridge() = default;

HostBridge::~HostBridge() = default;

void HostBridge::setHost(std::unique_ptr<AndroidHost> host) { host_ = std::move(host); }

void HostBridge::post(std::string node, std::string method, std::string message) {
  queue_.push_back({std::move(node), std::move(method), std::move(message)});
}

void HostBridge::processInput() {
  // What a receiver posts while it handles a message waits for the next frame.
  std::vector<Message> due = std::move(queue_);
  // The queue has to be empty before the loop, since receivers may post into it meanwhile.
  queue_.clear();
  for (const Message& message : due) deliver(message);
}

void HostBridge::deliver(const Message& message) {
  Node* node = World::current().find(message.node);
  if (!node || node->parent()) {
    Log::warning("host message " + message.method + " for the node '" + message.node + "' dropped: no such node");
    return;
  }
  for (const auto& component : node->components()) {
    auto* receiver = dynamic_cast<HostMessageReceiver*>(component.get());
    // A disabled receiver is passed over, so a later enabled one can still take the message.
    if (!receiver || !component->isActiveAndEnabled()) continue;
    runGuarded([&] { return "host message " + message.method + " for '" + message.node + "'"; },
               [&] { receiver->onHostMessage(message.method, message.text); });
    return;
  }
  Log::warning("host message " + message.method + " for the node '" + message.node + "' dropped: nothing receives it");
}

}  // namespace eng
