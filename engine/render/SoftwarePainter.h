#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace eng {

struct DrawCommand;

// A 32-bit picture in memory, SDL's XRGB8888, rows from the top.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // pixels from one row to the next
};

// Paints draw commands into a picture in memory, as SDL's software renderer would but several
// times faster: textures hold premultiplied ARGB, so a copy is a row copy where the picture is
// opaque and one multiply a channel where it is not; fills are row fills; shapes are triangles
// sampled between texels. The same commands give the same pixels on every machine.
class SoftwarePainter {
 public:
  explicit SoftwarePainter(const PixelTarget& target) : target_(target) {}

  // The commands that touch `area`, over the background, clipped to it.
  void paint(const std::vector<DrawCommand>& commands, const SDL_Rect& area, SDL_Color background);

 private:
  void paintCommand(const DrawCommand& command, const SDL_Rect& bounds);
  void fill(const SDL_Rect& box, SDL_Color color, const SDL_Rect& clip);
  void copy(const DrawCommand& command, const SDL_Rect& clip);
  void shape(const DrawCommand& command, const SDL_Rect& clip);
  void triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const DrawCommand& command,
                const SDL_Rect& clip);

  uint32_t* row(int y) const { return target_.pixels + static_cast<ptrdiff_t>(y) * target_.stride; }

  PixelTarget target_;
};

}  // namespace eng
