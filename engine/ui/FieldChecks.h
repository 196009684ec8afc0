#pragma once

#include <string>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace eng {

// Binds an enumeration stored as an int whose values run from 0 to `last`. A number outside
// that range (a mistyped template) keeps the field's current value and is logged.
template <class E>
void bindEnum(Fields& fields, std::string_view owner, std::string_view name, E& field, E last) {
  int raw = static_cast<int>(field);
  fields.value(name, raw);
  if (raw < 0 || raw > static_cast<int>(last)) {
    Log::warning(std::string(owner) + ": " + std::string(name) + " " + std::to_string(raw) + " is not between 0 and " +
                 std::to_string(static_cast<int>(last)) + "; keeping " + std::to_string(static_cast<int>(field)));
    return;
  }
  field = static_cast<E>(raw);
}

// Clamps to 0..1; NaN reads as 0.
inline float clampUnit(float value) { return value > 1 ? 1 : value > 0 ? value : 0; }

}  // namespace eng
