#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Task.h"

namespace eng {

// A piece of work that finishes in a later frame (a scene load, a resource load, a request).
// Tasks can co_await it through a shared_ptr: `co_await *operation;`.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  virtual ~AsyncOperation() = default;

  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // Runs `callback` when the operation finishes (at once if it has finished already).
  void onCompleted(std::function<void()> callback);

  WaitAwaiter operator co_await() {
    auto self = shared_from_this();
    return waitUntil([self] { return self->isDone(); });
  }

 protected:
  void setProgress(float progress) { progress_ = progress; }
  void finish();

 private:
  float progress_ = 0;
  bool done_ = false;
  std::vector<std::function<void()>> completed_;
};

}  // namespace eng
