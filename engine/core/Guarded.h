#pragma once

#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace eng {

// Runs a callback of the game's (a lifecycle call, a task, a listener, a timer, a tween's
// callback). Whatever it throws is logged as an error, "place: what it says", and goes no
// further: one failing callback never stops the frame or the callbacks after it.
//
// `place` is a text, or a function that makes the text; the function is only called when
// something was thrown, so that a frame builds no strings for the calls that go well:
//
//   eng::runGuarded([&] { return "timer " + std::to_string(id) + " failed"; }, callback);
template <class Place, class Call>
void runGuarded(Place&& place, Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (...) {
    if constexpr (std::is_invocable_v<Place&>) {
      Log::currentException(place());
    } else {
      Log::currentException(place);
    }
  }
}

}  // namespace eng
