#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace eng {

namespace detail {
void postToWorkers(std::function<void()> job);
}  // namespace detail

#ifndef __EMSCRIPTEN__

// Runs work that needs nothing of the world (decoding a file's bytes) on a few worker threads,
// so that a scene's pictures and sounds decode side by side while the main thread goes on. The
// workers start when work comes and end once none has come for a moment: an idle game keeps no
// threads. The result is taken from the future on the main thread.
template <class Work>
auto runInBackground(Work work) -> std::future<std::invoke_result_t<Work>> {
  using Result = std::invoke_result_t<Work>;
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
  std::future<Result> result = task->get_future();
  detail::postToWorkers([task] { (*task)(); });
  return result;
}

#else

// In a browser the page has one thread: the work waits in a queue that the main loop works off
// in slices between frames (runBackgroundSlice). The future is a deferred one, so that taking
// the result before its slice came does the work there and then instead of waiting for a
// thread that does not exist; its status reads "deferred", never "ready".
template <class Work>
auto runInBackground(Work work) -> std::future<std::invoke_result_t<Work>> {
  using Result = std::invoke_result_t<Work>;
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
  auto done = std::make_shared<bool>(false);
  auto runOnce = [task, done] {
    if (*done) return;
    *done = true;
    (*task)();
  };
  detail::postToWorkers(runOnce);
  return std::async(std::launch::deferred, [runOnce, result = task->get_future()]() mutable {
    runOnce();
    return result.get();
  });
}

// Works off queued background work for about `budgetSeconds` (at least one piece of work when
// any waits); true while work is left for a later slice.
bool runBackgroundSlice(double budgetSeconds);
// Work waits in the queue.
bool backgroundWorkQueued();

#endif

}  // namespace eng
