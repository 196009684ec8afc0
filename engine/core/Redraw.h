#pragma once

#include <cstdint>

namespace eng {

// Counts the changes that can alter the picture: a node moved, turned, scaled, resized, shown,
// hidden, re-parented or re-ordered, a component added, enabled, disabled or removed, a graphic's
// colour, sprite, fill or text changed. The setters of those values bump it; the renderer draws
// only when it has moved since the last frame it drew. It may count a change nobody sees (a node
// outside any canvas), never miss one that shows.
class Redraw {
 public:
  static void request() noexcept { ++count_; }
  static uint64_t count() noexcept { return count_; }

  // Sets `field` to `value`, asking for a redraw when that changes it.
  template <class T, class U>
  static void set(T& field, U&& value) {
    if (field == value) return;
    field = static_cast<U&&>(value);
    request();
  }

 private:
  inline static uint64_t count_ = 0;
};

}  // namespace eng
