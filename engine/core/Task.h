#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

// A frame-stepped task: a C++20 coroutine that runs on the main thread, started by the world's
// TaskRunner and resumed by it once per frame when what it awaits is over:
//
//   eng::Task blink(Node* node) {
//     while (true) { node->setActive(!node->activeSelf()); co_await eng::seconds(0.5f); }
//   }
//
// A task may co_await another Task, which then runs inside it to its end.
class Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct ToContinuation {
        bool await_ready() noexcept { return false; }
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> done) noexcept {
          auto next = done.promise().continuation;
          return next ? next : coro::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return ToContinuation{};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    coro::coroutine_handle<> continuation;
    std::exception_ptr error;
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() { release(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Awaiting a task runs it inside the awaiting one; its exception, if any, passes on.
  bool await_ready() const noexcept { return done(); }
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

 private:
  friend class TaskRunner;
  explicit Task(coro::coroutine_handle<promise_type> handle) : handle_(handle) {}
  void release() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  coro::coroutine_handle<promise_type> handle_;
};

// What a suspended task waits for. It resumes in the first frame after the one in which it
// suspended in which every given condition holds.
struct TaskWait {
  uint64_t minFrame = 0;        // set on suspension: the frame after the current one
  double scaledUntil = 0;       // the world's scaled time must have reached this
  double unscaledUntil = 0;     // the world's unscaled time must have reached this
  std::function<bool()> ready;  // and this must say yes, when given
};

// Suspends the current task with `wait`; the awaitables below are built on it.
struct WaitAwaiter {
  TaskWait wait;
  bool skipIfReady = false;  // go on at once when `wait.ready` holds already

  bool await_ready() const { return skipIfReady && wait.ready && wait.ready(); }
  void await_suspend(coro::coroutine_handle<> leaf);
  void await_resume() const noexcept {}
};

// Resumes in the next frame.
WaitAwaiter nextFrame();
// Resumes in the first frame at or after `duration` seconds of scaled time (at least one frame).
WaitAwaiter seconds(float duration);
// The same in unscaled time.
WaitAwaiter realSeconds(float duration);
// Resumes in the first frame in which `condition` holds; does not suspend if it holds already.
WaitAwaiter waitUntil(std::function<bool()> condition);

}  // namespace eng
