/*
 * Binds a link to its owner and logs when no shared_ptr holds it, since the Weak handle then stays
 * null.
 */
#include "engine/core/OwnerLink.h"

#include "engine/core/Log.h"

namespace eng {

OwnerLink::OwnerLink(const Object* owner) : owner_(owner), bound_(owner != nullptr) {
  if (owner && owner->weak_from_this().expired()) {
    Log::warning(
        "a callback was bound to an object that is not owned yet (bind it in awake or later, not in a "
        "constructor); it will never run");
  }
}

}  // namespace eng
