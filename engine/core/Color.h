/*
 * A plain value of four floats, usable in constant expressions, whose operations do not clamp the
 * components.
 */
#pragma once

#include <cstdint>

namespace eng {

// A colour with components from 0 to 1.
struct Color {
  // The default, opaque white, leaves the other factor of a product unchanged.
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // From 0xRRGGBBAA.
  static constexpr Color hex(uint32_t rgba) {
    // 0xFF800040 gives r 1, g 128/255 (about 0.5), b 0 and a 64/255 (about 0.25).
    return {static_cast<float>((rgba >> 24) & 0xff) / 255, static_cast<float>((rgba >> 16) & 0xff) / 255,
            static_cast<float>((rgba >> 8) & 0xff) / 255, static_cast<float>(rgba & 0xff) / 255};
  }

  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace eng
