#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/OwnerLink.h"

// A listener of the SDK's callback lists (the event center, the frame listeners): what to
// call, who it is, so that the same listener can be taken away again, and whom it belongs to.
//
// - A method bound to an object, {this, &CoinLabel::refresh}, is the same listener as every
//   other binding of that method to that object. When the object is a node or a component, it
//   is the listener's owner too: once it is destroyed the listener is never called again and
//   is dropped from its list, even if nobody removes it.
// - Any other callable becomes a listener of its own when it is wrapped, and is the same
//   listener only as copies of that wrapper: keep the TesmerSDK_Action in a field to remove it
//   later (wrapping the same lambda again makes another listener). Give it an owner with
//   boundTo() when it reaches into an object.
template <class... Args>
class TesmerSDK_Action {
 public:
  template <class F>
  requires std::is_invocable_v<F&, Args...> &&
      (!std::is_same_v<std::decay_t<F>, TesmerSDK_Action>)TesmerSDK_Action(F function)
      : call_(std::move(function)), token_(++lastToken) {}

  template <class Target, class Class>
  requires std::is_base_of_v<Class, Target> TesmerSDK_Action(Target* target, void (Class::*method)(Args...))
      : call_(Binding<Class>{target, method}), sameBinding_(&sameBinding<Class>) {
    if constexpr (std::is_base_of_v<eng::Object, Target>) owner_ = target;
  }

  // The same listener, ending once `owner` is destroyed.
  TesmerSDK_Action boundTo(const eng::Object* owner) const {
    TesmerSDK_Action bound = *this;
    bound.owner_ = owner;
    return bound;
  }
  // True once its owner is destroyed: it must not be called any more.
  bool ended() const { return owner_.lost(); }

  void operator()(Args... args) const { call_(std::forward<Args>(args)...); }

  friend bool operator==(const TesmerSDK_Action& a, const TesmerSDK_Action& b) {
    if (a.sameBinding_ || b.sameBinding_) return a.sameBinding_ && a.sameBinding_(a, b);
    return a.token_ == b.token_;
  }

 private:
  // A method and the object it is called on, kept as the callable itself: comparing two
  // listeners looks inside both for a binding of the same type and compares its parts.
  template <class Class>
  struct Binding {
    Class* target;
    void (Class::*method)(Args...);
    void operator()(Args... args) const { (target->*method)(std::forward<Args>(args)...); }
  };
  template <class Class>
  static bool sameBinding(const TesmerSDK_Action& a, const TesmerSDK_Action& b) {
    const auto* mine = a.call_.template target<Binding<Class>>();
    const auto* theirs = b.call_.template target<Binding<Class>>();
    return mine && theirs && mine->target == theirs->target && mine->method == theirs->method;
  }

  static inline uint64_t lastToken = 0;

  std::function<void(Args...)> call_;
  eng::OwnerLink owner_;
  uint64_t token_ = 0;  // the identity of a wrapped callable, shared by its copies
  bool (*sameBinding_)(const TesmerSDK_Action&, const TesmerSDK_Action&) = nullptr;  // set for a bound method
};
