#pragma once

#include "engine/platform/AndroidHost.h"

namespace eng::web {

// The host application of a page: the page's JavaScript object Module.pondroHost (web/host.js)
// answers the calls as a phone's host does, and sends its messages back through
// Module.pondroHostMessage(node, method, text), which queues them on the world's bridge to be
// handed out between frames. A call the object throws on (a method it lacks) throws here too.
class PageHost final : public AndroidHost {
 public:
  // Whether the page has a host object to answer.
  static bool present();
  // Makes Module.pondroHostMessage deliver to the world's bridge.
  static void listen();

  HostValue callStatic(std::string_view className, std::string_view method,
                       const std::vector<HostValue>& args) override;
};

}  // namespace eng::web
