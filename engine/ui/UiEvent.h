#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/OwnerLink.h"

namespace eng {

// A list of listeners that a UI component calls (a button's onClick, an input field's
// onEndEdit). Listeners run in the order they were added; a listener added or removed while
// the event runs takes effect from the next invoke. A listener that throws is logged and the
// others still run.
//
// Lifetime: the listeners live as long as the component that holds the event. A listener that
// reaches into another object names it as its owner, and ends by itself once that object is
// destroyed. Input, and so every listener, goes on while the game's time scale is 0.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  explicit UiEvent(const char* name) : name_(name) {}

  // Returns an id for removeListener.
  int addListener(Listener listener, const Object* owner = nullptr) {
    pruneEnded();
    listeners_.push_back({nextId_, std::move(listener), owner});
    return nextId_++;
  }
  void removeListener(int id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  // The listeners that can still be called.
  size_t listenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& entry) { return !entry.owner.lost(); }));
  }

  void invoke(const Args&... args) {
    auto listeners = listeners_;
    for (const Entry& entry : listeners) {
      // The owner may be gone since the listener was added.
      if (entry.owner.lost()) continue;
      runGuarded([this] { return std::string(name_) + ": a listener threw"; }, [&] { entry.listener(args...); });
    }
    pruneEnded();
  }

 private:
  struct Entry {
    int id;
    Listener listener;
    OwnerLink owner;
  };

  void pruneEnded() {
    std::erase_if(listeners_, [](const Entry& entry) { return entry.owner.lost(); });
  }

  const char* name_;
  int nextId_ = 1;
  std::vector<Entry> listeners_;
};

}  // namespace eng
