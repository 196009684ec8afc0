#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace eng {

// Logs an exception thrown by a listener of `event`; a failing listener never stops the others.
void reportListenerException(const char* event);

// A list of listeners that a UI component calls (a button's onClick, an input field's
// onEndEdit). Listeners run in the order they were added; a listener added or removed while
// the event runs takes effect from the next invoke.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  explicit UiEvent(const char* name) : name_(name) {}

  // Returns an id for removeListener.
  int addListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
  }
  void removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void invoke(const Args&... args) const {
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) {
      try {
        listener(args...);
      } catch (...) {
        reportListenerException(name_);
      }
    }
  }

 private:
  const char* name_;
  int nextId_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace eng
