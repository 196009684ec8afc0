/*
 * Builds shapes as closures that hold their own copies of their inputs, so a shape can outlive the
 * arguments it was made from. Calling a finished shape passes the point down through the nested
 * closures to the primitives, and their distances come back up through min, max, negation or an
 * offset. Moving and rotating change the point on its way down instead. Each call walks the whole
 * nest, so every combination adds cost per sample.
 */
#include "tools/assetgen/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace assetgen {
namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float length(Vec2 v) { return std::sqrt(dot(v, v)); }

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float span = dot(ab, ab);
  // Clamping keeps the nearest point between the ends; a zero-length segment takes t = 0 and
  // measures to a, avoiding a division by zero.
  const float t = span > 0 ? std::clamp(dot(p - a, ab) / span, 0.0f, 1.0f) : 0.0f;
  return length(p - (a + ab * t));
}

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

Vec2 direction(float degrees) { return {std::sin(radians(degrees)), -std::cos(radians(degrees))}; }

Shape everywhere() {
  return [](Vec2) { return -std::numeric_limits<float>::max(); };
}

Shape circle(Vec2 centre, float radius) {
  return [=](Vec2 p) { return length(p - centre) - radius; };
}

Shape roundedRect(Vec2 centre, Vec2 halfSize, float radius) {
  const float r = std::min({radius, halfSize.x, halfSize.y});
  return [=](Vec2 p) {
    const float qx = std::abs(p.x - centre.x) - halfSize.x + r;
    const float qy = std::abs(p.y - centre.y) - halfSize.y + r;
    const Vec2 outside{std::max(qx, 0.0f), std::max(qy, 0.0f)};
    // The first term measures outside the corners, the second inside: with half size {10, 5} and r
    // = 2, the centre gives 0 - 3 - 2 = -5.
    return length(outside) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

Shape capsule(Vec2 a, Vec2 b, float radius) {
  return [=](Vec2 p) { return segmentDistance(p, a, b) - radius; };
}

Shape polyline(const std::vector<Vec2>& points, float radius) {
  return [=](Vec2 p) {
    float best = length(p - points.front());
    for (size_t i = 1; i < points.size(); ++i) best = std::min(best, segmentDistance(p, points[i - 1], points[i]));
    return best - radius;
  };
}

Shape polygon(std::vector<Vec2> points) {
  return [points = std::move(points)](Vec2 p) {
    // Distance to the nearest edge, signed by an even-odd crossing count.
    float nearest = std::numeric_limits<float>::max();
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vec2 a = points[i], b = points[j];
      nearest = std::min(nearest, segmentDistance(p, a, b));
      // The height test runs first, so b.y - a.y is never zero in the division. Its strict
      // comparison on both ends counts a vertex level with p consistently.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -nearest : nearest;
  };
}

Shape star(Vec2 centre, float outerRadius, float innerRadius, int points, float degrees) {
  std::vector<Vec2> corners;
  for (int i = 0; i < points * 2; ++i) {
    const float radius = i % 2 == 0 ? outerRadius : innerRadius;
    const float angle = degrees + 180.0f * static_cast<float>(i) / static_cast<float>(points);
    corners.push_back(centre + direction(angle) * radius);
  }
  return polygon(std::move(corners));
}

Shape sector(Vec2 centre, float radius, float fromDegrees, float toDegrees) {
  // The disc cut by the two half-planes of the slice's edges (slices stay under 180 degrees).
  const Vec2 from = direction(fromDegrees), to = direction(toDegrees);
  // Both normals point out of the slice: for 0 to 90 degrees they are left and down, leaving the
  // upper right quarter negative.
  const Vec2 fromNormal{from.y, -from.x}, toNormal{-to.y, to.x};
  return [=](Vec2 p) {
    const Vec2 d = p - centre;
    return std::max({length(d) - radius, dot(d, fromNormal), dot(d, toNormal)});
  };
}

Shape unite(Shape a, Shape b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Shape intersect(Shape a, Shape b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

Shape subtract(Shape from, Shape cut) {
  return [=](Vec2 p) { return std::max(from(p), -cut(p)); };
}

Shape grown(Shape shape, float by) {
  return [=](Vec2 p) { return shape(p) - by; };
}

Shape outline(Shape shape, float width) {
  // Half the width falls on each side of the edge, so outline(grown(s, -2), 4) spans distances -4
  // to 0 and stays within s.
  return [=](Vec2 p) { return std::abs(shape(p)) - width / 2; };
}

Shape moved(Shape shape, Vec2 by) {
  return [=](Vec2 p) { return shape(p - by); };
}

Shape rotated(Shape shape, Vec2 pivot, float degrees) {
  const float c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
  return [=](Vec2 p) {
    const Vec2 d = p - pivot;
    // Turns the sample point back by the angle, which makes the shape appear turned clockwise for
    // positive degrees, as y points down.
    return shape(pivot + Vec2{c * d.x + s * d.y, -s * d.x + c * d.y});
  };
}

}  // namespace assetgen
