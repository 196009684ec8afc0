#pragma once

#include <functional>

namespace eng {

// Registry of reset functions for everything with static state (registries, singletons,
// counters). World::reset() calls resetAll(), which returns all of it to its first state.
// Registrations last for the whole process; they run in reverse order of registration, so that
// a later piece, which may depend on an earlier one, is reset first.
class Statics {
 public:
  static void onReset(std::function<void()> reset);
  static void resetAll();
};

}  // namespace eng
