#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Textures.h"

namespace eng {

class Image;
class InputField;
class Node;
class Text;
struct Affine2;

// One drawing step of a frame, in the picture's pixels (rows from the top). Upright pictures and
// boxes are copies and fills on whole pixels, which SDL draws fastest; only what is turned,
// flipped or filled radially is a shape of triangles.
struct DrawCommand {
  enum class Kind : uint8_t { Fill, Copy, Shape };
  Kind kind = Kind::Fill;
  TextureRef texture;  // Copy, and a Shape with a picture
  SDL_Rect source{};   // Copy: the texture's pixels, as many as `target` holds
  SDL_Rect target{};   // Fill, Copy
  SDL_Color color{};
  SDL_Rect clip{};                   // what the command may touch (the masks around it)
  SDL_Rect bounds{};                 // what it does touch: its box within the clip
  std::vector<SDL_Vertex> vertices;  // Shape: a triangle fan

  // Draws the same pixels as `other`.
  bool sameAs(const DrawCommand& other) const;
};

// The picture of a frame: the world's root canvases in their order, every active node in sibling
// order (images, labels, a focused field's caret), masks as clips, colours and alphas as the UI
// computes them. Textures come from `textures` at the size they are drawn at.
class DrawList {
 public:
  void build(int width, int height, Textures& textures);
  const std::vector<DrawCommand>& commands() const { return commands_; }

  // The rectangles (few, not overlapping) in which this picture differs from `before`, whose
  // commands are the earlier frame's in the same picture.
  std::vector<SDL_Rect> damageSince(const DrawList& before) const;
  // Draws the commands that touch `area`, over the background, clipped to it.
  void paint(SDL_Renderer* renderer, const SDL_Rect& area, SDL_Color background) const;

 private:
  void addNode(const Node& node);
  void addImage(const Image& image);
  void addText(const Text& text);
  void addCaret(const InputField& field);
  // An upright box of `color`, or the shape of its corners where the map turns or flips it.
  void addBox(const Affine2& toWorld, const Rect& box, SDL_Color color);
  void addShape(const TextureRef& texture, std::vector<SDL_Vertex> vertices);
  void add(DrawCommand command);

  SDL_FPoint toPicture(const Affine2& toWorld, Vec2 local) const;
  SDL_Rect pixelBox(const Rect& screenBox) const;
  // The whole pixels an upright map covers with `box`.
  SDL_Rect uprightPixels(const Affine2& toWorld, const Rect& box) const;

  std::vector<DrawCommand> commands_;
  Textures* textures_ = nullptr;
  int width_ = 0, height_ = 0;
  SDL_Rect clip_{};
};

}  // namespace eng
