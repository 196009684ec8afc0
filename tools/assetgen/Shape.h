#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace assetgen {

using eng::Vec2;

// A shape as its signed distance in pixels: negative inside, positive outside. Painting derives
// each pixel's coverage from the distance, so every edge gets the same one-pixel anti-aliasing
// and shapes combine with min/max without any special cases.
using Shape = std::function<float(Vec2)>;

// The whole plane, for filling a picture edge to edge.
Shape everywhere();
Shape circle(Vec2 centre, float radius);
Shape roundedRect(Vec2 centre, Vec2 halfSize, float radius);
// A thick line from a to b with round ends.
Shape capsule(Vec2 a, Vec2 b, float radius);
// Round-jointed thick line through the points.
Shape polyline(const std::vector<Vec2>& points, float radius);
// Any simple polygon, in either winding.
Shape polygon(std::vector<Vec2> points);
// A regular star with `points` tips; the first tip points at `degrees` (0 = up).
Shape star(Vec2 centre, float outerRadius, float innerRadius, int points, float degrees = 0);
// A pie slice of a circle between two angles (degrees clockwise from up).
Shape sector(Vec2 centre, float radius, float fromDegrees, float toDegrees);

Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape from, Shape cut);
// Grows the shape by `by` pixels (shrinks it when negative); corners grow round.
Shape grown(Shape shape, float by);
// The band of `width` pixels centred on the shape's edge.
Shape outline(Shape shape, float width);
Shape moved(Shape shape, Vec2 by);
Shape rotated(Shape shape, Vec2 pivot, float degrees);

// Direction `degrees` clockwise from up, as a unit vector in picture space (y down).
Vec2 direction(float degrees);

}  // namespace assetgen
