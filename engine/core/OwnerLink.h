#pragma once

#include "engine/core/Object.h"

namespace eng {

// The owner a subscription is bound to (a task, a timer, a listener, a tween): once the owner,
// a node or a component, is destroyed, the subscription ends by itself and its callback never
// runs again. An unbound link never ends.
class OwnerLink {
 public:
  OwnerLink() = default;
  // Null leaves the link unbound. An owner that no std::shared_ptr holds yet (a component
  // binding in its own constructor) cannot be followed: that is logged and the link counts as
  // ended at once.
  OwnerLink(const Object* owner);

  bool bound() const { return bound_; }
  // Bound to an owner that has been destroyed.
  bool lost() const { return bound_ && !owner_; }

 private:
  Weak<const Object> owner_;
  bool bound_ = false;
};

}  // namespace eng
