#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Guarded.h"
#include "sdk/framework/TesmerSDK_Action.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

// Marker base of the listener holders, one holder per event name.
class TesmerSDK_IEventInfo {
 public:
  virtual ~TesmerSDK_IEventInfo() = default;
};

// The listeners of one name, in order of registration; TesmerSDK_EventInfo<> holds the
// listeners of an event without payload.
template <class... Payload>
class TesmerSDK_EventInfo : public TesmerSDK_IEventInfo {
  static_assert(sizeof...(Payload) <= 1, "an event carries at most one value");

 public:
  explicit TesmerSDK_EventInfo(TesmerSDK_Action<Payload...> action) { actions.push_back(std::move(action)); }

  std::vector<TesmerSDK_Action<Payload...>> actions;
};

// The process-wide publish/subscribe hub. Raising a name calls its listeners at once, in
// order of registration, with the listener list as it was when the raise began; a listener may
// raise further events, which are delivered in full before the next listener runs. Each name
// has the payload type of its first registration; a call with another type is ignored with a
// warning.
//
// Two bounds keep one listener from harming the rest:
// - A listener that throws is logged; the others are still called.
// - A name raised again while it is being delivered (a listener of "ON_STORAGE_CHANGE" that
//   reads storage, which raises it once more) is not delivered a second time, since that would
//   recurse without end; the first such drop of each name is logged. Other names raised from
//   inside a delivery are delivered in full.
//
// Lifetime: listeners stay registered across deactivation and scene switches; a listener whose
// owner (see TesmerSDK_Action) is destroyed is skipped from then on and dropped from its list.
// Delivery does not depend on the game's time scale.
class TesmerSDK_EventCenter : public TesmerSDK_BaseManager<TesmerSDK_EventCenter> {
 public:
  void AddEventListener(const std::string& name, TesmerSDK_Action<> action) { add(name, std::move(action)); }
  template <class T>
  void AddEventListener(const std::string& name, TesmerSDK_Action<T> action) {
    add(name, std::move(action));
  }

  // Takes away the most recent registration of `action`.
  void RemoveEventListener(const std::string& name, const TesmerSDK_Action<>& action) { remove(name, action); }
  template <class T>
  void RemoveEventListener(const std::string& name, const TesmerSDK_Action<T>& action) {
    remove(name, action);
  }

  void EventTrigger(const std::string& name) { trigger(name); }
  template <class T>
  void EventTrigger(const std::string& name, T info) {
    trigger<T>(name, std::move(info));
  }

  void Clear() { eventDic.clear(); }

 private:
  // Marks a name as being delivered while it lives; not `entered` when it already was, which
  // is then logged (once per name).
  class Delivery {
   public:
    Delivery(TesmerSDK_EventCenter& center, const std::string& name);
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    bool entered() const { return entered_; }

   private:
    TesmerSDK_EventCenter& center_;
    bool entered_;
  };

  template <class... Payload>
  void add(const std::string& name, TesmerSDK_Action<Payload...> action);
  template <class... Payload>
  void remove(const std::string& name, const TesmerSDK_Action<Payload...>& action);
  template <class... Payload>
  void trigger(const std::string& name, Payload... info);
  // Drops the listeners of `name` whose owners are gone.
  template <class... Payload>
  void prune(const std::string& name);

  // The holder of `name` when it has the payload type asked for; null (with a warning when the
  // name has another type) otherwise.
  template <class... Payload>
  TesmerSDK_EventInfo<Payload...>* holder(const std::string& name, const char* operation);
  template <class... Payload>
  static TesmerSDK_EventInfo<Payload...>* typed(std::string_view name, TesmerSDK_IEventInfo& info,
                                                const char* operation);
  static void warnPayloadMismatch(std::string_view name, const char* operation);
  static std::string listenerPlace(const std::string& name);

  std::map<std::string, std::unique_ptr<TesmerSDK_IEventInfo>, std::less<>> eventDic;
  std::vector<std::string> delivering_;       // the names being delivered, outermost first
  std::vector<std::string> reportedNesting_;  // the names whose nested raise has been logged
};

template <class... Payload>
TesmerSDK_EventInfo<Payload...>* TesmerSDK_EventCenter::typed(std::string_view name, TesmerSDK_IEventInfo& info,
                                                              const char* operation) {
  auto* typedInfo = dynamic_cast<TesmerSDK_EventInfo<Payload...>*>(&info);
  if (!typedInfo) warnPayloadMismatch(name, operation);
  return typedInfo;
}

template <class... Payload>
TesmerSDK_EventInfo<Payload...>* TesmerSDK_EventCenter::holder(const std::string& name, const char* operation) {
  auto found = eventDic.find(name);
  return found == eventDic.end() ? nullptr : typed<Payload...>(name, *found->second, operation);
}

template <class... Payload>
void TesmerSDK_EventCenter::add(const std::string& name, TesmerSDK_Action<Payload...> action) {
  auto [slot, isNew] = eventDic.try_emplace(name);
  if (isNew) {
    slot->second = std::make_unique<TesmerSDK_EventInfo<Payload...>>(std::move(action));
  } else if (auto* info = typed<Payload...>(name, *slot->second, "added")) {
    // Listeners whose owners are gone go here too, so that a name that is never raised does not
    // gather them without end.
    std::erase_if(info->actions, [](const auto& listener) { return listener.ended(); });
    info->actions.push_back(std::move(action));
  }
}

template <class... Payload>
void TesmerSDK_EventCenter::remove(const std::string& name, const TesmerSDK_Action<Payload...>& action) {
  auto* info = holder<Payload...>(name, "removed");
  if (!info) return;
  auto& actions = info->actions;
  auto last = std::find(actions.rbegin(), actions.rend(), action);
  if (last != actions.rend()) actions.erase(std::next(last).base());
}

template <class... Payload>
void TesmerSDK_EventCenter::trigger(const std::string& name, Payload... info) {
  auto* holder = this->holder<Payload...>(name, "raised");
  if (!holder || holder->actions.empty()) return;
  Delivery delivery(*this, name);
  if (!delivery.entered()) return;
  // A copy: listeners may add or remove listeners, or clear everything, while they are called.
  auto actions = holder->actions;
  bool anyEnded = false;
  for (const auto& action : actions) {
    // Checked at its turn: the owner may be gone since the listener was added.
    if (action.ended()) {
      anyEnded = true;
      continue;
    }
    eng::runGuarded([&] { return listenerPlace(name); }, [&] { action(info...); });
  }
  if (anyEnded) prune<Payload...>(name);
}

template <class... Payload>
void TesmerSDK_EventCenter::prune(const std::string& name) {
  // Looked up afresh, quietly: a listener may have cleared the map, or made the name anew.
  auto found = eventDic.find(name);
  if (found == eventDic.end()) return;
  if (auto* info = dynamic_cast<TesmerSDK_EventInfo<Payload...>*>(found->second.get())) {
    std::erase_if(info->actions, [](const auto& listener) { return listener.ended(); });
  }
}
