#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "sdk/framework/TesmerSDK_Singletons.h"

// A listener of the event center: what to call, and who it is, so that the same listener can
// be taken away again. A binding of a method to an object, {this, &Label::refresh}, is the same
// listener as every other binding of that method to that object. Any other callable becomes a
// listener of its own when it is wrapped, and is the same listener only as copies of that
// wrapper: keep the TesmerSDK_Action in a field to remove it later (wrapping the same lambda or
// std::function again makes another listener).
template <class... Args>
class TesmerSDK_Action {
 public:
  template <class F>
  requires std::is_invocable_v<F&, Args...> &&
      (!std::is_same_v<std::decay_t<F>, TesmerSDK_Action>)TesmerSDK_Action(F function)
      : call_(std::move(function)), owner_(std::make_shared<char>()), target_(owner_.get()) {}

  template <class Target, class Owner>
  requires std::is_base_of_v<Owner, Target> TesmerSDK_Action(Target* target, void (Owner::*method)(Args...))
      : call_([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }),
        target_(target),
        methodType_(typeid(method)) {
    static_assert(sizeof(method) <= sizeof(methodBytes_));
    std::memcpy(methodBytes_, &method, sizeof(method));
  }

  void operator()(Args... args) const { call_(std::forward<Args>(args)...); }

  friend bool operator==(const TesmerSDK_Action& a, const TesmerSDK_Action& b) {
    return a.target_ == b.target_ && a.methodType_ == b.methodType_ &&
           std::memcmp(a.methodBytes_, b.methodBytes_, sizeof(methodBytes_)) == 0;
  }

 private:
  struct NoMethod {};

  std::function<void(Args...)> call_;
  std::shared_ptr<const char> owner_;  // the identity of a plain callable, shared by its copies
  const void* target_ = nullptr;
  std::type_index methodType_ = typeid(NoMethod);
  unsigned char methodBytes_[2 * sizeof(void*)] = {};
};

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
  template <class... Payload>
  void add(const std::string& name, TesmerSDK_Action<Payload...> action);
  template <class... Payload>
  void remove(const std::string& name, const TesmerSDK_Action<Payload...>& action);
  template <class... Payload>
  void trigger(const std::string& name, Payload... info);

  // The holder of `name` when it has the payload type asked for; null (with a warning when the
  // name has another type) otherwise.
  template <class... Payload>
  TesmerSDK_EventInfo<Payload...>* holder(const std::string& name, const char* operation);
  template <class... Payload>
  static TesmerSDK_EventInfo<Payload...>* typed(std::string_view name, TesmerSDK_IEventInfo& info,
                                                const char* operation);
  static void warnPayloadMismatch(std::string_view name, const char* operation);

  std::map<std::string, std::unique_ptr<TesmerSDK_IEventInfo>, std::less<>> eventDic;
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
  // A copy: listeners may add or remove listeners, or clear everything, while they are called.
  auto actions = holder->actions;
  for (const auto& action : actions) action(info...);
}
