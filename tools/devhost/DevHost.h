#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/AndroidHost.h"
#include "tools/devhost/DevHostSettings.h"

namespace eng {
class World;
}

namespace devhost {

class StandIns;

// The development host: the host application of a phone, simulated on the desktop. It answers
// every method of "com.util.JsUtil" as the phone's host does, from its settings; it shows
// rewarded videos, interstitials and the banner as stand-ins drawn over the game
// (StandIns), and answers a video through the receiver node "androidReceiverObj" with the
// message a phone sends. Vibration and tracking calls are logged. A call of a method the host
// does not have, or with arguments of other kinds than the method takes, throws, as a phone's
// would.
class DevHost : public eng::AndroidHost {
 public:
  explicit DevHost(DevHostSettings settings);
  ~DevHost() override;

  eng::HostValue callStatic(std::string_view className, std::string_view method,
                            const std::vector<eng::HostValue>& args) override;

  const DevHostSettings& settings() const { return settings_; }
  // The stand-ins, made on first use.
  StandIns& standIns();

 private:
  eng::HostValue value(std::string_view method, const std::string& key);
  void callAndroid(int32_t actionCode);

  DevHostSettings settings_;
  eng::Weak<StandIns> standIns_;
  int videos_ = 0;
};

// Sets the development host into the world: from now on the engine runs as on a phone.
void install(eng::World& world, DevHostSettings settings);

}  // namespace devhost
