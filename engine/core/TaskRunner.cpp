/*
 * Keeps unfinished coroutines in a list and drives each from one suspension to the next. start and
 * step both go through resume, which names the entry in the file-wide `current`; an awaitable then
 * reaches suspendCurrent, which writes the innermost handle and the wait into that entry for a
 * later step to read. Stopping, finishing or losing an owner only marks an entry, and sweep frees
 * the marked ones at the end of step.
 */
#include "engine/core/TaskRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

struct TaskRunner::Entry {
  uint64_t id;
  Task task;
  coro::coroutine_handle<> resumePoint;  // the innermost suspended coroutine
  TaskWait wait;
  Weak<Component> owner;
  // Tells a task whose owner is gone from one that never had an owner, since `owner` tests false
  // for both.
  bool hasOwner;
  OwnerLink boundTo;
  std::string name;
  TaskKind kind;
  bool stopped = false;
  bool running = false;
};

namespace {

// The entry being started or resumed, so that an awaitable can record its suspension.
struct Current {
  TaskRunner* runner = nullptr;
  void* entry = nullptr;
};
// resume saves and restores this: when task A starts task B, A's entry is current again once B
// suspends, so A's next wait lands in its own entry.
Current current;

// Tolerance for comparing accumulated frame times, so that five frames of 0.1 s count as 0.5 s.
constexpr double kTimeTolerance = 1e-6;

// No filter matches every name, whereas an empty name given as filter matches only unnamed tasks.
bool matches(const std::string& entryName, TaskRunner::NameFilter filter) { return !filter || entryName == *filter; }

}  // namespace

TaskRunner::TaskRunner() = default;

TaskRunner::~TaskRunner() { clear(); }

TaskHandle TaskRunner::start(Task task, TaskOptions options) {
  if (!task.valid()) return {};
  auto entry = std::make_unique<Entry>(Entry{
      .id = nextId_++,
      .task = std::move(task),
      .resumePoint = {},
      .wait = {},
      .owner = options.owner,
      .hasOwner = options.owner != nullptr,
      .boundTo = options.boundTo,
      .name = std::move(options.name),
      .kind = options.kind,
  });
  entry->resumePoint = entry->task.handle_;
  Entry& started = *entry;
  entries_.push_back(std::move(entry));
  TaskHandle handle{started.id};
  // Runs at once up to its first suspension (entries_ may grow meanwhile; `started` stays put).
  resume(started);
  return handle;
}

void TaskRunner::resume(Entry& entry) {
  Current outer = current;
  current = {this, &entry};
  entry.running = true;
  entry.resumePoint.resume();
  entry.running = false;
  current = outer;
  auto& promise = entry.task.handle_.promise();
  if (entry.task.done()) {
    // The task's own exception, kept by its promise, is logged as any failing callback is.
    if (promise.error) {
      runGuarded([&] { return "task " + (entry.name.empty() ? std::to_string(entry.id) : entry.name) + " failed"; },
                 [&] { std::rethrow_exception(promise.error); });
    }
    entry.stopped = true;
  }
}

void TaskRunner::suspendCurrent(coro::coroutine_handle<> leaf, TaskWait wait) {
  if (!current.entry) {
    Log::error("a task awaited outside the task runner; it will not resume");
    return;
  }
  auto& entry = *static_cast<Entry*>(current.entry);
  // Puts the earliest resumption in the next frame: a task that suspends during the updates of
  // frame 7 is passed over by that frame's task phase and can go on in frame 8, even after
  // seconds(0).
  wait.minFrame = World::exists() ? World::current().time().frameCount + 1 : 0;
  entry.resumePoint = leaf;
  entry.wait = std::move(wait);
}

void TaskRunner::step(const Time& time) {
  // Tasks started during this step wait for the next one: walk only the ones there now.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (entry.stopped) continue;
    // Comes before the wait checks so that a `ready` condition is not called once the owner or
    // bound object it may reach into is gone.
    if ((entry.hasOwner && !entry.owner) || entry.boundTo.lost()) {
      entry.stopped = true;
      continue;
    }
    const TaskWait& wait = entry.wait;
    if (time.frameCount < wait.minFrame) continue;
    if (time.time + kTimeTolerance < wait.scaledUntil) continue;
    if (time.unscaledTime + kTimeTolerance < wait.unscaledUntil) continue;
    if (wait.ready && !wait.ready()) continue;
    resume(entry);
  }
  sweep();
}

// Finds the soonest task, taking for each the later of its two time bounds because step needs both
// passed. minFrame is left out: the next frame satisfies it anyway.
double TaskRunner::nextWakeIn(const Time& time) const {
  double next = Time::kNever;
  for (const auto& entry : entries_) {
    if (entry->stopped) continue;
    const TaskWait& wait = entry->wait;
    if (wait.ready) return 0;  // asked every frame
    double in = 0;
    // With 1 scaled second left at time scale 0.5 this gives 2; at scale 0 it gives kNever.
    if (wait.scaledUntil > time.time) in = std::max(in, time.unscaledFor(wait.scaledUntil - time.time));
    if (wait.unscaledUntil > time.unscaledTime) in = std::max(in, wait.unscaledUntil - time.unscaledTime);
    next = std::min(next, in);
  }
  return next;
}

void TaskRunner::sweep() {
  std::erase_if(entries_, [](const auto& entry) { return entry->stopped && !entry->running; });
}

// Only marks the entry: erasing it here would shift entries_ under the loop in step and could
// destroy the very coroutine making the call.
void TaskRunner::stop(TaskHandle handle) {
  for (auto& entry : entries_) {
    if (entry->id == handle.id) entry->stopped = true;
  }
}

void TaskRunner::stopOwned(const Component* owner, TaskKind kind, NameFilter name) {
  for (auto& entry : entries_) {
    if (entry->hasOwner && entry->owner.get() == owner && entry->kind == kind && matches(entry->name, name)) {
      entry->stopped = true;
    }
  }
}

void TaskRunner::stopAllOwned(const Component* owner) {
  for (auto& entry : entries_) {
    if (entry->hasOwner && entry->owner.get() == owner) entry->stopped = true;
  }
}

bool TaskRunner::isRunning(TaskHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& entry) { return entry->id == handle.id && !entry->stopped; });
}

bool TaskRunner::hasOwned(const Component* owner, TaskKind kind, NameFilter name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
    return !entry->stopped && entry->hasOwner && entry->owner.get() == owner && entry->kind == kind &&
           matches(entry->name, name);
  });
}

size_t TaskRunner::runningCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->stopped; }));
}

void TaskRunner::clear() {
  // Destroying a coroutine frame runs destructors that may stop other tasks: empty first.
  auto entries = std::move(entries_);
  entries_.clear();
  entries.clear();
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<> leaf) { TaskRunner::suspendCurrent(leaf, std::move(wait)); }

WaitAwaiter nextFrame() { return {}; }

// The end is fixed when this is called, not when the result is awaited: at time 2.0, seconds(0.5)
// ends at 2.5. Throws when no world exists.
WaitAwaiter seconds(float duration) {
  WaitAwaiter awaiter;
  awaiter.wait.scaledUntil = World::current().time().time + duration;
  return awaiter;
}

WaitAwaiter realSeconds(float duration) {
  WaitAwaiter awaiter;
  awaiter.wait.unscaledUntil = World::current().time().unscaledTime + duration;
  return awaiter;
}

// Once suspended, step asks the condition each frame until it holds, so whatever it captures by
// reference must outlive the wait.
WaitAwaiter waitUntil(std::function<bool()> condition) {
  WaitAwaiter awaiter;
  awaiter.wait.ready = std::move(condition);
  awaiter.skipIfReady = true;
  return awaiter;
}

}  // namespace eng
