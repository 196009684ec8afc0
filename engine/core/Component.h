#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Guarded.h"
#include "engine/core/Object.h"
#include "engine/core/TaskRunner.h"
#include "engine/core/Time.h"

namespace eng {

class Fields;
class Node;

// Behaviour attached to a node. The world calls, in this order:
//   awake      once, when the component is first in an active node of the world (at once when
//              added to such a node, otherwise when its node first becomes active);
//   onEnable   each time it becomes enabled in an active node (right after awake the first time);
//   start      once, before its first update;
//   fixedUpdate, update, lateUpdate  every fixed step / frame while enabled in an active node;
//   onDisable  each time it stops being enabled in an active node;
//   onDestroy  once, when it or its node is destroyed, if it was ever awoken.
class Component : public Object {
 public:
  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and in a node that is active in the world.
  bool isActiveAndEnabled() const;

  template <class T>
  T* getComponent() const;

  // Removes this component at the end of the current frame.
  void destroy();

  // Visits the fields that templates set and that a clone copies (see Fields).
  virtual void bind(Fields& /*fields*/) {}

  // --- frame-stepped tasks: they stop for good when this component's node leaves the active
  // hierarchy or the component is destroyed (disabling the component does not stop them), and
  // pause with the game's time only where they wait for scaled seconds
  TaskHandle startTask(Task task, std::string name = {});
  void stopTask(TaskHandle handle);
  void stopTask(std::string_view name);
  void stopAllTasks();

  // --- delayed calls by name, in scaled time (a time scale of 0 holds them). They go on while
  // the node is inactive and end with the component: none runs once it is destroyed.
  void invoke(std::string name, float delay, std::function<void()> call);
  void invokeRepeating(std::string name, float delay, float period, std::function<void()> call);
  void cancelInvoke();
  void cancelInvoke(std::string_view name);
  bool isInvoking() const;
  bool isInvoking(std::string_view name) const;

 protected:
  Component() = default;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The base versions note that the class has no step of its own there, which tells the world
  // which components step every frame (see nextFrameIn) and lets it pass them over in that step
  // from then on. An override does not call them.
  virtual void fixedUpdate(float /*fixedDeltaTime*/) { ownSteps_ &= ~kOwnFixedUpdate; }
  virtual void update(float /*deltaTime*/) { ownSteps_ &= ~kOwnUpdate; }
  virtual void lateUpdate(float /*deltaTime*/) { ownSteps_ &= ~kOwnLateUpdate; }
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Asked after a frame, only of a component whose class has its own fixedUpdate, update or
  // lateUpdate: the unscaled seconds that may pass before those have work again (a window's
  // loop sleeps meanwhile). 0, every frame, unless the class knows better: the time to its next
  // due event, or Time::kNever while only a change from outside (input, a call) gives it any.
  virtual double nextFrameIn(const Time& /*time*/) const { return 0; }

 private:
  friend class Node;
  friend class World;

  // Lifecycle transitions, driven by the node and the world.
  void enterActiveHierarchy();
  void leaveActiveHierarchy();
  void becomeEnabled();
  void becomeDisabled();
  void runStart();
  void destroyNow();

  // Runs one lifecycle call; an exception it throws is logged, never passed on.
  template <class Call>
  void guarded(const char* phase, Call&& call) {
    runGuarded([this, phase] { return failurePlace(phase); }, std::forward<Call>(call));
  }
  std::string failurePlace(const char* phase) const;

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledInWorld_ = false;  // onEnable delivered, onDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  int updateSlot_ = -1;  // index in the world's list of updating components
  // Which per-frame calls the class may have of its own: all, until a base version has run.
  static constexpr uint8_t kOwnFixedUpdate = 1, kOwnUpdate = 2, kOwnLateUpdate = 4;
  uint8_t ownSteps_ = kOwnFixedUpdate | kOwnUpdate | kOwnLateUpdate;
};

}  // namespace eng

#include "engine/core/Node.h"

template <class T>
T* eng::Component::getComponent() const {
  return node_ ? node_->getComponent<T>() : nullptr;
}
