/*
 * Tracks completion and runs each waiting callback once.
 */
#include "engine/core/AsyncOperation.h"

namespace eng {

void AsyncOperation::onCompleted(std::function<void()> callback) {
  if (!callback) return;
  if (done_) {
    callback();
  } else {
    completed_.push_back(std::move(callback));
  }
}

void AsyncOperation::finish() {
  if (done_) return;
  // Set before the callbacks run, so one registered from inside them runs at once.
  done_ = true;
  progress_ = 1;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& callback : callbacks) callback();
}

}  // namespace eng
