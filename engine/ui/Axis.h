#pragma once

#include "engine/core/Math.h"

namespace eng {

// Code that lays rects out along either axis names it by number: 0 is x (horizontal), 1 is y
// (vertical).
inline float& along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace eng
