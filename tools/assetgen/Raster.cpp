/*
 * Draws shapes into a grid of premultiplied pixels. Fills and shadows ask a shape for its distance
 * at each pixel centre, turn that into coverage and lay the colour over what is already there, so
 * the order of calls decides what ends up on top. Resizing and cropping return new pictures, while
 * conversion to and from straight alpha happens only where bytes enter or leave.
 */
#include "tools/assetgen/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace assetgen {
namespace {

// The clamp is what holds a gradient at its end colours beyond its range.
Color mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Coverage of the pixel whose centre lies `distance` from the edge: a one-pixel ramp.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// One pass of a running-sum box blur along rows (step 1) or columns (step = width).
void boxBlur(std::vector<float>& values, int count, int lines, size_t step, size_t lineStep, int radius) {
  // Results overwrite the values in place, so the window reads from an untouched copy of the line.
  std::vector<float> line(static_cast<size_t>(count));
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    const size_t base = static_cast<size_t>(l) * lineStep;
    for (int i = 0; i < count; ++i) line[static_cast<size_t>(i)] = values[base + static_cast<size_t>(i) * step];
    // Samples past either end count as zero, so a shadow thins out towards the picture's border.
    auto sample = [&](int i) { return i < 0 || i >= count ? 0.0f : line[static_cast<size_t>(i)]; };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += sample(i);
    for (int i = 0; i < count; ++i) {
      values[base + static_cast<size_t>(i) * step] = sum * scale;
      // Slides the window by one sample, so the cost does not grow with the radius: with radius 1,
      // going from i = 3 to 4 adds sample 5 and drops sample 2.
      sum += sample(i + radius + 1) - sample(i - radius);
    }
  }
}

// For resizing one axis: which source pixels feed destination pixel i, and by how much.
struct Tap {
  int source;
  float weight;
};
// Each destination pixel covers `span` source pixels, and each tap weighs its share of that, so
// the weights add up to 1. From 5 to 2 the span is 2.5: pixel 0 takes sources 0 and 1 at 0.4 and
// source 2 at 0.2. When enlarging 2 to 4, each pixel has a single tap of weight 1, which repeats
// pixels without smoothing.
std::vector<std::vector<Tap>> areaTaps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const double span = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double begin = i * span, end = (i + 1) * span;
    // The bound on `from` keeps a rounded-up `end` from reaching past the last source pixel.
    for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
      const double overlap = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
      if (overlap > 0) taps[static_cast<size_t>(i)].push_back({s, static_cast<float>(overlap / span)});
    }
  }
  return taps;
}

}  // namespace

Paint solid(Color colour) {
  return [=](Vec2) { return colour; };
}

Paint vertical(Color top, float fromY, Color bottom, float toY) {
  // The two rows must differ, as their distance is the divisor.
  return [=](Vec2 p) { return mix(top, bottom, (p.y - fromY) / (toY - fromY)); };
}

Paint radial(Vec2 centre, float radius, Color inner, Color outer) {
  return [=](Vec2 p) {
    const Vec2 d = p - centre;
    return mix(inner, outer, std::sqrt(d.x * d.x + d.y * d.y) / radius);
  };
}

Color rgb(uint32_t hex, float alpha) {
  // The shift makes room for an alpha byte, 0x4a2c12 becoming 0x4a2c12ff; that alpha is then
  // replaced by the caller's.
  Color c = Color::hex(hex << 8 | 0xff);
  c.a = alpha;
  return c;
}

Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}

Raster Raster::fromRgba8(int width, int height, const uint8_t* pixels, int pitch) {
  Raster raster(width, height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const float a = static_cast<float>(row[x * 4 + 3]) / 255;
      // Colour is multiplied by alpha on the way in, as compositing and resampling expect.
      raster.pixels_[raster.index(x, y)] = {static_cast<float>(row[x * 4]) / 255 * a,
                                            static_cast<float>(row[x * 4 + 1]) / 255 * a,
                                            static_cast<float>(row[x * 4 + 2]) / 255 * a, a};
    }
  }
  return raster;
}

// `over` must already be premultiplied. Half-opaque white, 0.5 in all four channels, over opaque
// black gives 0.5 grey with alpha 1.
void Raster::composite(size_t at, Pixel over) {
  Pixel& under = pixels_[at];
  const float keep = 1 - over.a;
  under = {over.r + under.r * keep, over.g + under.g * keep, over.b + under.b * keep, over.a + under.a * keep};
}

void Raster::fill(const Shape& shape, const Paint& paint, float opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float cover = coverage(shape(centre));
      // Distances are negative inside the shape; from half a pixel outside there is no coverage,
      // and the paint is not evaluated.
      if (cover <= 0) continue;
      const Color c = paint(centre);
      const float a = c.a * cover * opacity;
      composite(index(x, y), {c.r * a, c.g * a, c.b * a, a});
    }
  }
}

// The whole mask is built before anything is composited, because the blur needs each pixel's
// neighbours. The shadow lands on top of the existing picture, so call this before filling the
// shape that casts it.
void Raster::shadow(const Shape& shape, Vec2 offset, float blur, Color colour) {
  std::vector<float> mask(pixels_.size());
  const Shape silhouette = moved(shape, offset);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      mask[index(x, y)] = coverage(silhouette({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
    }
  }
  // Three box passes per axis come close to a Gaussian of the same spread.
  const int radius = std::max(1, static_cast<int>(std::lround(blur / 2)));
  // A blur of 14 gives radius 7, so the three passes spread the edge by up to 21 pixels.
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(mask, width_, height_, 1, static_cast<size_t>(width_), radius);
    boxBlur(mask, height_, width_, static_cast<size_t>(width_), 1, radius);
  }
  for (size_t i = 0; i < mask.size(); ++i) {
    const float a = colour.a * mask[i];
    if (a > 0) composite(i, {colour.r * a, colour.g * a, colour.b * a, a});
  }
}

void Raster::draw(const Raster& picture, int x, int y) {
  for (int py = 0; py < picture.height_; ++py) {
    for (int px = 0; px < picture.width_; ++px) {
      const int tx = x + px, ty = y + py;
      // Parts of `picture` that fall outside this one are clipped, so x and y may be negative.
      if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) composite(index(tx, ty), picture.at(px, py));
    }
  }
}

// Works one axis at a time, first to the new width at the old height, then to the new height.
// Plain weighted sums are correct here because the pixels are premultiplied.
Raster Raster::resized(int width, int height) const {
  const auto columns = areaTaps(width_, width);
  const auto rows = areaTaps(height_, height);
  Raster wide(width, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width; ++x) {
      Pixel sum;
      for (const Tap& tap : columns[static_cast<size_t>(x)]) {
        const Pixel& p = at(tap.source, y);
        sum = {sum.r + p.r * tap.weight, sum.g + p.g * tap.weight, sum.b + p.b * tap.weight, sum.a + p.a * tap.weight};
      }
      wide.pixels_[wide.index(x, y)] = sum;
    }
  }
  Raster result(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Pixel sum;
      for (const Tap& tap : rows[static_cast<size_t>(y)]) {
        const Pixel& p = wide.at(x, tap.source);
        sum = {sum.r + p.r * tap.weight, sum.g + p.g * tap.weight, sum.b + p.b * tap.weight, sum.a + p.a * tap.weight};
      }
      result.pixels_[result.index(x, y)] = sum;
    }
  }
  return result;
}

// The box must lie within the picture, as pixel reads are not bounds-checked.
Raster Raster::cropped(Box box) const {
  Raster result(box.width, box.height);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) result.pixels_[result.index(x, y)] = at(box.x + x, box.y + y);
  }
  return result;
}

Raster::Box Raster::visibleBounds() const {
  // Inverted limits, so the first visible pixel sets all four; `right` still at -1 means none was
  // found.
  int left = width_, top = height_, right = -1, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (at(x, y).a <= 1.0f / 255) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Both limits are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<uint8_t> Raster::rgba8() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(pixels_.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (const Pixel& p : pixels_) {
    // A fully transparent pixel has no colour to recover, so it becomes zeros instead of dividing
    // by zero.
    const float unpremultiply = p.a > 0 ? 1 / p.a : 0;
    bytes.insert(bytes.end(),
                 {byte(p.r * unpremultiply), byte(p.g * unpremultiply), byte(p.b * unpremultiply), byte(p.a)});
  }
  return bytes;
}

}  // namespace assetgen
