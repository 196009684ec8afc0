// Background work on a page, which has a single thread: a queue worked off by the main loop.
#include <chrono>
#include <deque>

#include "engine/assets/Background.h"

namespace eng {
namespace {

std::deque<std::function<void()>>& queue() {
  static std::deque<std::function<void()>> jobs;
  return jobs;
}

}  // namespace

void detail::postToWorkers(std::function<void()> job) { queue().push_back(std::move(job)); }

bool runBackgroundSlice(double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
  do {
    if (queue().empty()) return false;
    // Taken off first: the work may queue more.
    std::function<void()> job = std::move(queue().front());
    queue().pop_front();
    job();
  } while (Clock::now() < end);
  return !queue().empty();
}

bool backgroundWorkQueued() { return !queue().empty(); }

}  // namespace eng
