#include "engine/render/SoftwarePainter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/render/DrawList.h"

namespace eng {
namespace {

// Pixels are packed as A (or X), R, G, B from the top byte down; texels are premultiplied.

// round(value · factor / 255) for both in 0 … 255.
uint32_t scale255(uint32_t value, uint32_t factor) {
  uint32_t t = value * factor + 128;
  return (t + (t >> 8)) >> 8;
}

// Every channel of a pixel times factor / 255, rounded: two channels a multiply, whose
// products (at most 255 · 255) never reach into the next channel.
uint32_t scalePixel(uint32_t pixel, uint32_t factor) {
  uint32_t rb = (pixel & 0x00ff00ffu) * factor + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ag = ((pixel >> 8) & 0x00ff00ffu) * factor + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return rb | ag;
}

// A premultiplied pixel over a picture pixel: no channel of the sum passes 255.
uint32_t over(uint32_t source, uint32_t destination) { return source + scalePixel(destination, 255 - (source >> 24)); }

uint32_t premultiplied(SDL_Color color) {
  return color.a << 24 | scale255(color.r, color.a) << 16 | scale255(color.g, color.a) << 8 |
         scale255(color.b, color.a);
}

// From p towards q by weight / 256, two channels a multiply.
uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t weight) {
  uint32_t rb = ((p & 0x00ff00ffu) * (256 - weight) + (q & 0x00ff00ffu) * weight) >> 8;
  uint32_t ag = ((p >> 8) & 0x00ff00ffu) * (256 - weight) + ((q >> 8) & 0x00ff00ffu) * weight;
  return (rb & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

// How a command's colour changes its texels: not at all, by one factor (white faded by its
// alpha), or channel by channel.
class Tint {
 public:
  explicit Tint(SDL_Color color)
      : alpha_(color.a),
        red_(scale255(color.r, color.a)),
        green_(scale255(color.g, color.a)),
        blue_(scale255(color.b, color.a)),
        white_(color.r == 255 && color.g == 255 && color.b == 255) {}

  bool none() const { return white_ && alpha_ == 255; }
  uint32_t apply(uint32_t texel) const {
    if (white_) return scalePixel(texel, alpha_);
    return scale255(texel >> 24, alpha_) << 24 | scale255(texel >> 16 & 0xff, red_) << 16 |
           scale255(texel >> 8 & 0xff, green_) << 8 | scale255(texel & 0xff, blue_);
  }

 private:
  uint32_t alpha_, red_, green_, blue_;
  bool white_;
};

// The texel between texels at (x, y), in 1/256 of a texel from the centre of the first one;
// the edges are extended.
uint32_t sample(const TextureRef& texture, int x, int y) {
  x = std::clamp(x, 0, (texture.width - 1) * 256);
  y = std::clamp(y, 0, (texture.height - 1) * 256);
  const int x0 = x >> 8;
  const int y0 = y >> 8;
  const int x1 = std::min(x0 + 1, texture.width - 1);
  const int y1 = std::min(y0 + 1, texture.height - 1);
  const auto across = static_cast<uint32_t>(x & 0xff);
  const auto down = static_cast<uint32_t>(y & 0xff);
  const uint32_t* top = texture.pixels + static_cast<ptrdiff_t>(y0) * texture.width;
  const uint32_t* bottom = texture.pixels + static_cast<ptrdiff_t>(y1) * texture.width;
  return lerpPixel(lerpPixel(top[x0], top[x1], across), lerpPixel(bottom[x0], bottom[x1], across), down);
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  if (!SDL_IntersectRect(&a, &b, &both)) return {0, 0, 0, 0};
  return both;
}

// An edge a pixel centre lies on exactly belongs to one of the two triangles that share it:
// of the edge's two directions, this holds for one.
bool ownsItsEdge(float dx, float dy) { return dy > 0 || (dy == 0 && dx < 0); }

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The command sets every pixel of `area` whatever was there: an opaque fill or an opaque copy
// of texels that are all opaque there. What is drawn before it cannot show.
bool hides(const DrawCommand& command, const SDL_Rect& area) {
  if (command.color.a != 255 || !contains(command.clip, area) || !contains(command.target, area)) return false;
  if (command.kind == DrawCommand::Kind::Fill) return true;
  if (command.kind != DrawCommand::Kind::Copy || !command.texture.runs) return false;
  const TexelRuns& runs = *command.texture.runs;
  const int left = command.source.x + area.x - command.target.x;
  const int top = command.source.y + area.y - command.target.y;
  for (int y = top; y < top + area.h; ++y) {
    bool covered = false;
    for (uint32_t r = runs.rowStart[y]; r < runs.rowStart[y + 1] && !covered; ++r) {
      const TexelRun& run = runs.runs[r];
      covered = run.opaque && run.start <= left && run.start + run.length >= left + area.w;
    }
    if (!covered) return false;
  }
  return true;
}

}  // namespace

void SoftwarePainter::paint(const std::vector<DrawCommand>& commands, const SDL_Rect& area, SDL_Color background) {
  const SDL_Rect picture{0, 0, target_.width, target_.height};
  const SDL_Rect bounds = intersect(area, picture);
  if (bounds.w <= 0 || bounds.h <= 0) return;
  // Painting starts at the last command that hides all of the area (a backdrop, a panel), or
  // at the background.
  auto first = commands.end();
  while (first != commands.begin() && !hides(*std::prev(first), bounds)) --first;
  if (first == commands.begin()) {
    fill(bounds, {background.r, background.g, background.b, 255}, bounds);
  } else {
    --first;
  }
  for (auto command = first; command != commands.end(); ++command) {
    paintCommand(*command, bounds);
  }
}

void SoftwarePainter::paintCommand(const DrawCommand& command, const SDL_Rect& bounds) {
  if (!SDL_HasIntersection(&command.bounds, &bounds)) return;
  const SDL_Rect clip = intersect(command.clip, bounds);
  switch (command.kind) {
    case DrawCommand::Kind::Fill:
      fill(command.target, command.color, clip);
      break;
    case DrawCommand::Kind::Copy:
      copy(command, clip);
      break;
    case DrawCommand::Kind::Shape:
      shape(command, clip);
      break;
  }
}

void SoftwarePainter::fill(const SDL_Rect& box, SDL_Color color, const SDL_Rect& clip) {
  const SDL_Rect area = intersect(box, clip);
  if (area.w <= 0 || area.h <= 0 || color.a == 0) return;
  const uint32_t pixel = premultiplied(color);
  for (int y = area.y; y < area.y + area.h; ++y) {
    uint32_t* pixels = row(y) + area.x;
    if (color.a == 255) {
      std::fill_n(pixels, area.w, pixel);
    } else {
      for (int x = 0; x < area.w; ++x) pixels[x] = over(pixel, pixels[x]);
    }
  }
}

void SoftwarePainter::copy(const DrawCommand& command, const SDL_Rect& clip) {
  const SDL_Rect area = intersect(command.target, clip);
  const TextureRef& texture = command.texture;
  if (area.w <= 0 || area.h <= 0 || !texture.pixels || command.color.a == 0) return;
  const Tint tint(command.color);
  const int left = command.source.x + area.x - command.target.x;
  const int top = command.source.y + area.y - command.target.y;
  const TexelRuns& runs = *texture.runs;
  for (int y = 0; y < area.h; ++y) {
    const uint32_t* source = texture.pixels + static_cast<ptrdiff_t>(top + y) * texture.width;
    uint32_t* destination = row(area.y + y) + area.x - left;
    for (uint32_t r = runs.rowStart[top + y]; r < runs.rowStart[top + y + 1]; ++r) {
      const TexelRun& run = runs.runs[r];
      const int from = std::max<int>(run.start, left);
      const int to = std::min<int>(run.start + run.length, left + area.w);
      if (from >= to) continue;
      if (!tint.none()) {
        for (int x = from; x < to; ++x) destination[x] = over(tint.apply(source[x]), destination[x]);
      } else if (run.opaque) {
        std::copy(source + from, source + to, destination + from);
      } else {
        for (int x = from; x < to; ++x) destination[x] = over(source[x], destination[x]);
      }
    }
  }
}

void SoftwarePainter::shape(const DrawCommand& command, const SDL_Rect& clip) {
  const std::vector<SDL_Vertex>& vertices = command.vertices;
  for (size_t i = 1; i + 1 < vertices.size(); ++i) triangle(vertices[0], vertices[i], vertices[i + 1], command, clip);
}

void SoftwarePainter::triangle(const SDL_Vertex& first, const SDL_Vertex& second, const SDL_Vertex& third,
                               const DrawCommand& command, const SDL_Rect& clip) {
  // Corners on a grid of 1/256 pixel, so that the edge functions are exact integers: two
  // triangles sharing an edge see exactly opposite values on it, and a pixel centre on it
  // belongs to one of them only.
  constexpr int64_t kGrid = 256;
  struct Corner {
    int64_t x, y;
    SDL_FPoint uv;
  };
  auto snap = [](float value) { return static_cast<int64_t>(std::llround(static_cast<double>(value) * kGrid)); };
  Corner corners[3];
  const SDL_Vertex* vertices[3] = {&first, &second, &third};
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(vertices[i]->position.x) || !std::isfinite(vertices[i]->position.y)) return;
    corners[i] = {snap(vertices[i]->position.x), snap(vertices[i]->position.y), vertices[i]->tex_coord};
  }
  int64_t area = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                 (corners[1].y - corners[0].y) * (corners[2].x - corners[0].x);
  if (area == 0) return;
  if (area < 0) {
    std::swap(corners[1], corners[2]);
    area = -area;
  }
  int64_t top = std::min({corners[0].y, corners[1].y, corners[2].y});
  int64_t bottom = std::max({corners[0].y, corners[1].y, corners[2].y});
  const int y0 = std::max<int64_t>(clip.y, top / kGrid - 1);
  const int y1 = std::min<int64_t>(clip.y + clip.h, bottom / kGrid + 2);
  if (y0 >= y1) return;

  // The weight of each corner is the edge function of the edge across from it,
  // dx · x + dy · y + k at a pixel's centre (x, y); a pixel is inside while none is negative.
  struct Edge {
    int64_t dx, dy, k;
    bool owned;  // a centre exactly on it is inside
  };
  Edge edges[3];
  for (int e = 0; e < 3; ++e) {
    const Corner& from = corners[(e + 1) % 3];
    const Corner& to = corners[(e + 2) % 3];
    edges[e] = {-(to.y - from.y), to.x - from.x, (to.y - from.y) * from.x - (to.x - from.x) * from.y,
                ownsItsEdge(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y))};
  }
  const TextureRef& texture = command.texture;
  const bool textured = texture.pixels != nullptr;
  // Texture coordinates in 1/256 texel, as weights times these.
  float us[3], vs[3];
  for (int e = 0; e < 3; ++e) {
    us[e] = static_cast<float>(corners[e].uv.x * texture.width * 256.0 / static_cast<double>(area));
    vs[e] = static_cast<float>(corners[e].uv.y * texture.height * 256.0 / static_cast<double>(area));
  }
  const Tint tint(command.color);
  const uint32_t flat = premultiplied(command.color);
  for (int y = y0; y < y1; ++y) {
    const int64_t centreY = y * kGrid + kGrid / 2;
    // The pixels of the row between the edges, one more on each side for rounding; each is
    // still tested.
    double from = clip.x, to = clip.x + clip.w;
    for (const Edge& edge : edges) {
      const double rest = static_cast<double>(edge.dy * centreY + edge.k);
      const double crossing = -rest / static_cast<double>(edge.dx) / kGrid - 0.5;  // where the edge meets the row
      if (edge.dx > 0) from = std::max(from, crossing);
      if (edge.dx < 0) to = std::min(to, crossing + 1);
      if (edge.dx == 0 && rest < 0) to = from;
    }
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(from)) - 1);
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(to)) + 1);
    if (x0 >= x1) continue;
    uint32_t* pixels = row(y);
    const int64_t startX = x0 * kGrid + kGrid / 2;
    int64_t weight[3];
    for (int e = 0; e < 3; ++e) weight[e] = edges[e].dx * startX + edges[e].dy * centreY + edges[e].k;
    for (int x = x0; x < x1; ++x) {
      bool inside = true;
      for (int e = 0; e < 3; ++e) inside = inside && (weight[e] > 0 || (weight[e] == 0 && edges[e].owned));
      if (inside) {
        uint32_t colour = flat;
        if (textured) {
          const float u = static_cast<float>(weight[0]) * us[0] + static_cast<float>(weight[1]) * us[1] +
                          static_cast<float>(weight[2]) * us[2] - 128;
          const float v = static_cast<float>(weight[0]) * vs[0] + static_cast<float>(weight[1]) * vs[1] +
                          static_cast<float>(weight[2]) * vs[2] - 128;
          // Truncated: whatever lies before the first texel's centre clamps to it either way.
          const uint32_t texel = sample(texture, static_cast<int>(u), static_cast<int>(v));
          colour = tint.none() ? texel : tint.apply(texel);
        }
        if (colour >> 24 != 0) pixels[x] = over(colour, pixels[x]);
      }
      for (int e = 0; e < 3; ++e) weight[e] += edges[e].dx * kGrid;
    }
  }
}

}  // namespace eng
