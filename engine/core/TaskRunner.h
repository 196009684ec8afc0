#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/OwnerLink.h"
#include "engine/core/Task.h"

namespace eng {

class Component;
struct Time;

// Tasks stop when their owner's node leaves the active hierarchy; delayed calls do not.
enum class TaskKind { Task, DelayedCall };

struct TaskHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TaskHandle, TaskHandle) = default;
};

// How a task is tied to the objects around it.
struct TaskOptions {
  // The component it runs on: the task stops when the owner is destroyed and, unless it is a
  // delayed call, when the owner's node leaves the active hierarchy.
  Component* owner = nullptr;
  std::string name = {};
  TaskKind kind = TaskKind::Task;
  // A further object whose destruction ends the task, without another step: the one its steps
  // reach into, when that is not the component it runs on.
  OwnerLink boundTo = {};
};

// Runs the world's frame-stepped tasks. A started task runs at once up to its first suspension
// and is then resumed once per frame, in the world's task phase, when its wait is over; a task
// whose owner or bound object has been destroyed is never resumed again. Scene switches stop
// the tasks of the components they destroy; tasks without an owner go on until they end.
class TaskRunner {
 public:
  using NameFilter = std::optional<std::string_view>;  // no name: every name

  TaskRunner();
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  TaskHandle start(Task task, TaskOptions options = {});
  // Stops the task; a task stopping itself ends at its next suspension.
  void stop(TaskHandle handle);
  // Stops the tasks of `owner` of that kind and name.
  void stopOwned(const Component* owner, TaskKind kind, NameFilter name = {});
  // Stops everything `owner` runs, delayed calls included (the owner is being destroyed).
  void stopAllOwned(const Component* owner);
  bool isRunning(TaskHandle handle) const;
  bool hasOwned(const Component* owner, TaskKind kind, NameFilter name = {}) const;
  size_t runningCount() const;

  // Resumes every task whose wait is over; called once per frame by the world.
  void step(const Time& time);
  // The unscaled seconds until the soonest wait may be over: 0 for a task that waits for the
  // next frame or polls a condition, Time::kNever without tasks or while the time scale holds
  // every timed wait.
  double nextWakeIn(const Time& time) const;
  // Destroys every task without resuming it.
  void clear();

  // Records the suspension of the task being run; used by the awaitables.
  static void suspendCurrent(coro::coroutine_handle<> leaf, TaskWait wait);

 private:
  struct Entry;

  void resume(Entry& entry);
  void sweep();

  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace eng
