#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace eng {

namespace detail {
void postToWorkers(std::function<void()> job);
}  // namespace detail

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

}  // namespace eng
