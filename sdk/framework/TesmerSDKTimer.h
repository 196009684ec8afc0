#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/OwnerLink.h"

namespace eng {
class Node;
}

using TimerHandler = std::function<void()>;

// One running timer of TesmerSDKTimer.
struct TimerNode {
  TimerHandler callback;
  float repeatRate = 0;  // period after the first firing
  float time = 0;        // delay of the first firing; 0 once it has fired
  int repeat = 0;        // firings left; 0 or below: without end
  float passedTime = 0;  // starts at repeatRate, so the first firing waits `time` only
  bool isRemoved = false;
  int timerId = 0;
  eng::Weak<eng::Node> obj;  // the owner node, whose destruction or deactivation cancels the timer
  bool hasObj = false;
  eng::OwnerLink owner;  // the owner component, whose destruction cancels the timer
};

// The frame-driven timer registry behind every delayed or repeated action of the game and the
// SDK. The registry is static; it advances only while the timer component exists and runs, by
// the engine's scaled frame time (a time scale of 0 holds every timer), firing each timer at
// most once per frame. Timers made while no timer component exists wait for one; the first of
// them in a world logs that it waits for Init.
//
// Lifetime: a timer may have an owner. An owner node cancels it in the first tick in which the
// node is destroyed or its own active flag is off (its parents' do not count); an owner
// component cancels it in the first tick after the component is destroyed, and lets it fire
// while the component's node is inactive. Cancelled timers die without a last firing and never
// come back. Timers without an owner run until they finish or are removed, across scene
// switches, since the registry and the timer component outlive scenes.
//
// Timers made during a tick join the registry at the next one, and cancelled timers are only
// flagged, so the walk over the registry never sees it change under it.
class TesmerSDKTimer : public eng::Component {
 public:
  // Fires `methodName` once, `time` seconds from now; returns the timer's id.
  static int Once(float time, TimerHandler methodName, eng::Node* obj = nullptr);
  // Fires first after `time` seconds, then every `repeatRate` seconds, `repeat` times in all
  // (0 or less: without end); returns the timer's id.
  static int Forever(TimerHandler methodName, float time, float repeatRate, int repeat = 0, eng::Node* obj = nullptr);
  // The same, owned by a component: `this`, from inside one.
  template <class Owner>
  requires std::is_base_of_v<eng::Component, Owner>
  static int Once(float time, TimerHandler methodName, const Owner* owner) {
    return add(std::move(methodName), time, time, 1, nullptr, owner);
  }
  template <class Owner>
  requires std::is_base_of_v<eng::Component, Owner>
  static int Forever(TimerHandler methodName, float time, float repeatRate, int repeat, const Owner* owner) {
    return add(std::move(methodName), time, repeatRate, repeat, nullptr, owner);
  }
  // Cancels the timer wherever it is, also one made since the last tick; unknown ids do nothing.
  static void removeTimer(int timerId);
  // Makes sure a timer component runs: the one on the SDK's persistent canvas, added there when
  // it is missing.
  static void Init();

 protected:
  void awake() override;
  void update(float deltaTime) override;
  // The next tick that fires a timer (at the game's time scale); none without timers.
  double nextFrameIn(const eng::Time& time) const override;

 private:
  static void registerReset();
  static int add(TimerHandler callback, float time, float repeatRate, int repeat, eng::Node* obj,
                 const eng::Component* owner);
  static TimerNode* find(std::vector<TimerNode>& list, int timerId);
  static bool ownerGone(const TimerNode& timer);
  static void fire(TimerNode& timer);

  static inline eng::Weak<TesmerSDKTimer> instance;
  // Both lists are kept in id order (ids only grow), so the registry is its own map by id.
  static inline std::vector<TimerNode> timers;
  static inline std::vector<TimerNode> newAddTimers;
  static inline int autoIncId = 1;
  static inline bool toldToInit = false;  // the wait for Init has been logged in this world
};
