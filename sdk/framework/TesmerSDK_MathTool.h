#pragma once

#include "engine/core/Math.h"

// Angle conversions in single precision, with the SDK's fixed factors.
class TesmerSDK_MathTool {
 public:
  static float AngleToRadians(float angle) { return angle * 0.017453292f; }
  static float RadiansToAngle(float radians) { return radians * 57.295776f; }
  static eng::Vec2 VecAdd(eng::Vec2 a, eng::Vec2 b) { return {a.x + b.x, a.y + b.y}; }
};
