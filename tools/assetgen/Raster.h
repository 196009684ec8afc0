#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "tools/assetgen/Shape.h"

namespace assetgen {

using eng::Color;

// How a shape is coloured at each point.
using Paint = std::function<Color(Vec2)>;

Paint solid(Color colour);
// `top` at y = fromY blending into `bottom` at y = toY, held beyond both.
Paint vertical(Color top, float fromY, Color bottom, float toY);
// `inner` at the centre blending into `outer` at `radius` and beyond.
Paint radial(Vec2 centre, float radius, Color inner, Color outer);
// Colour from 0xRRGGBB with an opacity.
Color rgb(uint32_t hex, float alpha = 1);

// A picture being drawn. Pixels are premultiplied floats, so that layers composite and the
// picture resamples without dark fringes along soft edges.
class Raster {
 public:
  struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
  };
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };

  Raster(int width, int height);
  // From unpremultiplied 8-bit RGBA rows `pitch` bytes apart.
  static Raster fromRgba8(int width, int height, const uint8_t* pixels, int pitch);

  int width() const { return width_; }
  int height() const { return height_; }
  const Pixel& at(int x, int y) const { return pixels_[index(x, y)]; }

  // Composites the shape, coloured by `paint`, over the picture.
  void fill(const Shape& shape, const Paint& paint, float opacity = 1);
  void fill(const Shape& shape, Color colour) { fill(shape, solid(colour)); }
  // A soft shadow: the shape's silhouette moved by `offset` and blurred over about `blur` pixels.
  void shadow(const Shape& shape, Vec2 offset, float blur, Color colour);
  // Composites `picture` over this one with its top-left corner at (x, y).
  void draw(const Raster& picture, int x, int y);

  // Resized by area averaging, which keeps reductions sharp and free of aliasing.
  Raster resized(int width, int height) const;
  Raster cropped(Box box) const;
  // The smallest box holding every visible pixel; empty when there is none.
  Box visibleBounds() const;
  // Unpremultiplied 8-bit RGBA rows, top to bottom.
  std::vector<uint8_t> rgba8() const;

 private:
  size_t index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  void composite(size_t at, Pixel over);

  int width_, height_;
  std::vector<Pixel> pixels_;
};

}  // namespace assetgen
