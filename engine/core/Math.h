/*
 * Small float value types for positions, sizes and rectangles, whose arithmetic returns new
 * values. Equality compares the floats exactly, without a tolerance.
 */
#pragma once

namespace eng {

struct Vec2 {
  float x = 0, y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Component by component, as sizes scale by anchor fractions.
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec2 xy() const { return {x, y}; }
  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr bool operator==(Vec3, Vec3) = default;
};

// An axis-aligned rectangle.
struct Rect {
  Vec2 min;
  Vec2 size;

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  // All four edges count as inside: with min (0, 0) and size (10, 10) the point (10, 10) is
  // contained, so two touching rectangles both contain their shared edge. A rectangle with a
  // negative size contains nothing.
  bool contains(Vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace eng
