/*
 * Moves a component through its lifecycle and ties its tasks and delayed calls to it. Entering an
 * active node wakes it once, then enables it; the first enabling queues its start, later ones put
 * it straight on the world's updating list. enabledInWorld_ keeps onEnable and onDisable paired.
 * Since awake, onEnable and start may disable or destroy the component, its state is asked again
 * after each of them.
 */
#include "engine/core/Component.h"

#include "engine/core/Redraw.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// With delay 2 and period 0.5 the calls come at about 2, 2.5 and 3 seconds; without a period there
// is one. The parameters are values because the coroutine outlives its caller's arguments.
Task delayedCalls(float delay, std::optional<float> period, std::function<void()> call) {
  co_await seconds(delay);
  call();
  while (period) {
    co_await seconds(*period);
    call();
  }
}

}  // namespace

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Redraw::request();
  if (!enabled) {
    if (enabledInWorld_) becomeDisabled();
  } else if (awoken_ && !enabledInWorld_ && isActiveAndEnabled()) {
    becomeEnabled();
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !isDestroyed() && node_ && node_->activeInHierarchy(); }

void Component::destroy() {
  // A second request while one is pending changes nothing. Without a world there is no queue, so
  // the component is marked destroyed at once and gets no onDestroy.
  if (destroyPending_ || isDestroyed()) return;
  destroyPending_ = true;
  if (World::exists()) {
    World::current().queueDestroy(*this);
  } else {
    destroyed_ = true;
  }
}

void Component::enterActiveHierarchy() {
  if (!awoken_) {
    awoken_ = true;
    guarded("awake", [this] { awake(); });
  }
  if (!enabledInWorld_ && isActiveAndEnabled()) becomeEnabled();
}

void Component::leaveActiveHierarchy() {
  if (enabledInWorld_) becomeDisabled();
  // Comes after onDisable, so tasks started there are stopped too.
  World::current().tasks().stopOwned(this, TaskKind::Task);
}

void Component::becomeEnabled() {
  // Set before the callback, so that disabling the component inside onEnable still delivers
  // onDisable.
  enabledInWorld_ = true;
  guarded("onEnable", [this] { onEnable(); });
  if (!isActiveAndEnabled()) return;
  if (started_) {
    World::current().addUpdating(*this);
  } else {
    World::current().queueStart(*this);
  }
}

void Component::becomeDisabled() {
  enabledInWorld_ = false;
  World::current().removeUpdating(*this);
  guarded("onDisable", [this] { onDisable(); });
}

void Component::runStart() {
  startQueued_ = false;
  // A component disabled while queued leaves here with started_ still false, so its next enabling
  // queues it again.
  if (started_ || !isActiveAndEnabled()) return;
  // Set before the call: if start disables and enables the component again, it is not queued for a
  // second start.
  started_ = true;
  guarded("start", [this] { start(); });
  if (isActiveAndEnabled()) World::current().addUpdating(*this);
}

void Component::destroyNow() {
  if (isDestroyed()) return;
  if (enabledInWorld_) becomeDisabled();
  // Stops tasks and delayed calls alike, before onDestroy, so neither runs on a destroyed
  // component.
  World::current().tasks().stopAllOwned(this);
  if (awoken_) guarded("onDestroy", [this] { onDestroy(); });
  destroyed_ = true;
}

std::string Component::failurePlace(const char* phase) const {
  return std::string(phase) + " failed on " + (node_ ? node_->path() : "a detached component");
}

TaskHandle Component::startTask(Task task, std::string name) {
  return World::current().tasks().start(std::move(task), {.owner = this, .name = std::move(name)});
}

void Component::stopTask(TaskHandle handle) { World::current().tasks().stop(handle); }

void Component::stopTask(std::string_view name) { World::current().tasks().stopOwned(this, TaskKind::Task, name); }

void Component::stopAllTasks() { World::current().tasks().stopOwned(this, TaskKind::Task); }

void Component::invoke(std::string name, float delay, std::function<void()> call) {
  World::current().tasks().start(delayedCalls(delay, std::nullopt, std::move(call)),
                                 {.owner = this, .name = std::move(name), .kind = TaskKind::DelayedCall});
}

void Component::invokeRepeating(std::string name, float delay, float period, std::function<void()> call) {
  World::current().tasks().start(delayedCalls(delay, period, std::move(call)),
                                 {.owner = this, .name = std::move(name), .kind = TaskKind::DelayedCall});
}

void Component::cancelInvoke() { World::current().tasks().stopOwned(this, TaskKind::DelayedCall); }

void Component::cancelInvoke(std::string_view name) {
  World::current().tasks().stopOwned(this, TaskKind::DelayedCall, name);
}

bool Component::isInvoking() const { return World::current().tasks().hasOwned(this, TaskKind::DelayedCall); }

bool Component::isInvoking(std::string_view name) const {
  return World::current().tasks().hasOwned(this, TaskKind::DelayedCall, name);
}

}  // namespace eng
