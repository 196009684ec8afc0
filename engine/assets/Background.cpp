#include "engine/assets/Background.h"

#include <SDL_thread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::detail {
namespace {

// A worker with nothing to do for this long ends.
constexpr auto kIdleEnd = std::chrono::milliseconds(250);

class Workers {
 public:
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (Worker& worker : workers_) worker.thread.join();
  }

  void post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // Threads that ended are joined; one more starts while every running one is busy.
    std::erase_if(workers_, [](Worker& worker) {
      if (!*worker.ended) return false;
      worker.thread.join();
      return true;
    });
    if (idle_ == 0 && workers_.size() < maxWorkers()) {
      auto ended = std::make_shared<bool>(false);
      workers_.push_back({std::thread([this, ended] { work(*ended); }), ended});
    } else {
      wake_.notify_one();
    }
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<bool> ended;  // written under the lock
  };

  static size_t maxWorkers() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4); }

  void work(bool& ended) {
    std::unique_lock lock(mutex_);
    while (true) {
      ++idle_;
      wake_.wait_for(lock, kIdleEnd, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (jobs_.empty()) break;  // idle for a while, or the process ends
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
    ended = true;
    lock.unlock();
    // A decoder's error message lives in the thread's own SDL storage, which only SDL's own
    // threads free when they end.
    SDL_TLSCleanup();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<Worker> workers_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

Workers& workers() {
  static Workers pool;
  return pool;
}

}  // namespace

void postToWorkers(std::function<void()> job) { workers().post(std::move(job)); }

}  // namespace eng::detail
