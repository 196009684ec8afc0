/*
 * Turns the tree of UI nodes into a flat list of commands, finds where two such lists differ, and
 * replays one through an SDL renderer. build() walks each root canvas depth first, and what
 * images, labels and carets draw ends in add(), which stamps the current clip on a command and
 * drops it when nothing of it would show. clip_ is the walk's shared state: addNode and addText
 * narrow it and put it back before they return. UI coordinates grow upwards and commands count
 * rows from the top, so positions pass through toPicture or pixelBox on their way into a command.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Font.h"
#include "engine/core/Node.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

// Past this many separate changes a frame is redrawn as one box around them all.
constexpr size_t kMaxDamageRects = 16;

SDL_Color toSdl(Color color) {
  // Clamped first, since a value outside 0 to 1 would not fit the byte; 0.5 gives 127.5 and rounds
  // to 128.
  auto channel = [](float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
  return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  // Without an overlap SDL may leave a negative size in the result, so an all-zero rectangle
  // stands for every empty one.
  if (!SDL_IntersectRect(&a, &b, &both)) return {0, 0, 0, 0};
  return both;
}

bool isEmpty(const SDL_Rect& rect) { return rect.w <= 0 || rect.h <= 0; }

bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool operator==(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Compares bytes, so 0.0 and -0.0 count as different; that costs a needless redraw but never
// misses a change. The empty case is split off to keep null pointers from memcmp.
bool sameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Vertex)) == 0);
}

// No turn, no flip: the map takes boxes to boxes on the picture's grid.
bool upright(const Affine2& toWorld) { return toWorld.b == 0 && toWorld.c == 0 && toWorld.a > 0 && toWorld.d > 0; }

DrawCommand fill(SDL_Rect target, SDL_Color color) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Fill;
  command.target = target;
  command.color = color;
  // Still uncut here; add() narrows the bounds to the clip.
  command.bounds = target;
  return command;
}

DrawCommand copy(const TextureRef& texture, SDL_Rect source, SDL_Rect target, SDL_Color color) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Copy;
  command.texture = texture;
  command.source = source;
  command.target = target;
  command.color = color;
  command.bounds = target;
  return command;
}

// Merges rectangles that overlap until none do; too many become one.
std::vector<SDL_Rect> merged(std::vector<SDL_Rect> rects) {
  auto unite = [](const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
  };
  // More than kMaxDamageRects implies at least one, so front() is valid here; an empty list falls
  // through and is returned empty.
  if (rects.size() > kMaxDamageRects) {
    SDL_Rect all = rects.front();
    for (const SDL_Rect& rect : rects) all = unite(all, rect);
    return {all};
  }
  // A united box can reach rectangles already passed, so the search starts over after each merge.
  // Each merge removes one rectangle, so the loop ends. Boxes of 10 by 10 at (0,0) and (5,5)
  // become one of 15 by 15 at (0,0).
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < rects.size() && !again; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (SDL_HasIntersection(&rects[i], &rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          again = true;
          break;
        }
      }
    }
  }
  return rects;
}

}  // namespace

bool DrawCommand::sameAs(const DrawCommand& other) const {
  // The bounds are left out because they follow from the target or vertices and the clip, which
  // are compared.
  return kind == other.kind && texture.id == other.texture.id && source == other.source && target == other.target &&
         color == other.color && clip == other.clip && sameVertices(vertices, other.vertices);
}

void DrawList::build(int width, int height, Textures& textures) {
  commands_.clear();
  textures_ = &textures;
  width_ = width;
  height_ = height;
  // Later canvases are appended after earlier ones and so paint over them.
  for (Canvas* canvas : Canvas::rootCanvasesInDrawOrder()) {
    clip_ = {0, 0, width_, height_};
    addNode(*canvas->node());
  }
}

std::vector<SDL_Rect> DrawList::damageSince(const DrawList& before) const {
  if (width_ != before.width_ || height_ != before.height_) return {{0, 0, width_, height_}};
  std::vector<SDL_Rect> changed;
  const size_t count = std::max(commands_.size(), before.commands_.size());
  // Commands are paired by their place in the list, not by the node they came from. One inserted
  // near the front shifts all that follow, and those then mostly count as changed: more is
  // redrawn, but nothing is missed.
  for (size_t i = 0; i < count; ++i) {
    const DrawCommand* now = i < commands_.size() ? &commands_[i] : nullptr;
    const DrawCommand* then = i < before.commands_.size() ? &before.commands_[i] : nullptr;
    if (now && then && now->sameAs(*then)) continue;
    // Both boxes are needed: the new one to draw what appeared, the old one to uncover what lay
    // beneath. An image moved from x 0 to x 100 damages both places.
    if (now) changed.push_back(now->bounds);
    if (then) changed.push_back(then->bounds);
  }
  return merged(std::move(changed));
}

void DrawList::paint(SDL_Renderer* renderer, const SDL_Rect& area, SDL_Color background) const {
  SDL_RenderSetClipRect(renderer, &area);
  // Unblended, so the background replaces what the area held; translucent commands would otherwise
  // build up on the last frame's pixels.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
  SDL_RenderFillRect(renderer, &area);
  std::vector<int> fan;
  for (const DrawCommand& command : commands_) {
    if (!SDL_HasIntersection(&command.bounds, &area)) continue;
    SDL_Rect clip = intersect(command.clip, area);
    SDL_RenderSetClipRect(renderer, &clip);
    const SDL_Color& color = command.color;
    switch (command.kind) {
      case DrawCommand::Kind::Fill:
        // An opaque colour gives the same pixels without blending, and cheaper.
        SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer, &command.target);
        break;
      case DrawCommand::Kind::Copy:
        // The colour and alpha are state of the texture, which several commands may share, so
        // every copy sets both anew.
        SDL_SetTextureColorMod(command.texture.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(command.texture.texture, color.a);
        SDL_RenderCopy(renderer, command.texture.texture, &command.source, &command.target);
        break;
      case DrawCommand::Kind::Shape:
        fan.clear();
        // Every triangle starts at vertex 0: four vertices give 0,1,2 and 0,2,3. The size is cast
        // to int before comparing, so fewer than three vertices give no triangle.
        for (int i = 1; i + 1 < static_cast<int>(command.vertices.size()); ++i) fan.insert(fan.end(), {0, i, i + 1});
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, command.texture.texture, command.vertices.data(),
                           static_cast<int>(command.vertices.size()), fan.data(), static_cast<int>(fan.size()));
        break;
    }
  }
  // A null rectangle turns clipping off, so that later drawing is not held to this area.
  SDL_RenderSetClipRect(renderer, nullptr);
}

SDL_FPoint DrawList::toPicture(const Affine2& toWorld, Vec2 local) const {
  Vec2 world = toWorld.apply(local);
  // In a picture 600 high, world y 100 becomes row 500.
  return {world.x, static_cast<float>(height_) - world.y};
}

SDL_Rect DrawList::pixelBox(const Rect& box) const {
  // Takes a box already in screen coordinates. The upper edge, max().y, becomes the top row; the
  // corner rounds down and the size up, so a left of 10.4 and a width of 20.2 give 10 and 21.
  return {static_cast<int>(std::floor(box.min.x)),
          static_cast<int>(std::floor(static_cast<float>(height_) - box.max().y)),
          static_cast<int>(std::ceil(box.size.x)), static_cast<int>(std::ceil(box.size.y))};
}

SDL_Rect DrawList::uprightPixels(const Affine2& toWorld, const Rect& box) const {
  // Each edge to its nearest pixel boundary, so that boxes side by side share their edges.
  SDL_FPoint low = toPicture(toWorld, {box.min.x, box.max().y});
  SDL_FPoint high = toPicture(toWorld, {box.max().x, box.min.y});
  int left = static_cast<int>(std::lround(low.x));
  int top = static_cast<int>(std::lround(low.y));
  // The size is the difference of the rounded edges, not a rounded size: boxes from 0 to 10.4 and
  // from 10.4 to 20 meet at 10. A box thinner than a pixel can come out empty, and add() then
  // drops it.
  return {left, top, static_cast<int>(std::lround(high.x)) - left, static_cast<int>(std::lround(high.y)) - top};
}

void DrawList::add(DrawCommand command) {
  // Only the bounds are cut; the target and source stay whole, and the clip trims them when
  // painting. Cutting the target alone would stretch a copy.
  command.clip = clip_;
  command.bounds = intersect(command.bounds, clip_);
  if (isEmpty(command.bounds)) return;
  commands_.push_back(std::move(command));
}

void DrawList::addShape(const TextureRef& texture, std::vector<SDL_Vertex> vertices) {
  // SDL's software renderer draws a quad that is a box as a copy, and takes the shared edge of
  // its two triangles for the top-left to bottom-right diagonal; a quad split along the other
  // diagonal comes out with the wrong part of the texture. Any corner may start the fan of a
  // quad, so start it where that holds.
  if (vertices.size() == 4) {
    const SDL_FPoint& a = vertices[0].position;
    const SDL_FPoint& c = vertices[2].position;
    // The product is negative when corners 0 and 2 lie on the bottom-left to top-right diagonal.
    // From (0,10) to (10,0) it is -100, and turning the list by one makes the fan start at (0,0)
    // and share the edge to (10,10).
    if ((a.x - c.x) * (a.y - c.y) < 0) std::rotate(vertices.begin(), vertices.begin() + 1, vertices.end());
  }
  float left = vertices.front().position.x, right = left;
  float top = vertices.front().position.y, bottom = top;
  for (const SDL_Vertex& vertex : vertices) {
    left = std::min(left, vertex.position.x);
    right = std::max(right, vertex.position.x);
    top = std::min(top, vertex.position.y);
    bottom = std::max(bottom, vertex.position.y);
  }
  DrawCommand command;
  command.kind = DrawCommand::Kind::Shape;
  command.texture = texture;
  command.color = vertices.front().color;
  // Leaves at least a pixel of margin around the shape, so that rounding in the rasteriser cannot
  // touch pixels outside the damage. Edges at 10.7 and 20.2 give a left of 9 and a width of 13,
  // ending at 22.
  command.bounds = {static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
                    static_cast<int>(std::ceil(right - left)) + 3, static_cast<int>(std::ceil(bottom - top)) + 3};
  command.vertices = std::move(vertices);
  add(std::move(command));
}

void DrawList::addBox(const Affine2& toWorld, const Rect& box, SDL_Color color) {
  if (upright(toWorld)) {
    SDL_Rect pixels = uprightPixels(toWorld, box);
    add(fill(pixels, color));
    return;
  }
  Vec2 high = box.max();
  addShape({}, {{toPicture(toWorld, box.min), color, {0, 0}},
                {toPicture(toWorld, {box.min.x, high.y}), color, {0, 0}},
                {toPicture(toWorld, high), color, {0, 0}},
                {toPicture(toWorld, {high.x, box.min.y}), color, {0, 0}}});
}

void DrawList::addNode(const Node& node) {
  if (!node.activeInHierarchy()) return;
  SDL_Rect outer = clip_;
  const Mask* mask = node.getComponent<Mask>();
  // Intersected with the clip around it, so nested masks only ever narrow. Set before the node's
  // own graphics, which are therefore masked too.
  if (mask && mask->enabled()) clip_ = intersect(clip_, pixelBox(mask->screenClipRect()));
  if (!isEmpty(clip_)) {
    // A mask that hides its graphic skips only this node's own images and labels; the children are
    // still drawn.
    if (!mask || !mask->enabled() || mask->showMaskGraphic()) {
      for (const auto& component : node.components()) {
        if (!component->enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(component.get())) {
          addImage(*image);
        } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
          addText(*text);
        }
      }
    }
    for (const auto& child : node.children()) addNode(*child);
    // After the children, so that the caret lies on top of them.
    if (auto* field = node.getComponent<InputField>()) addCaret(*field);
  }
  // Siblings visited next must not inherit this node's mask.
  clip_ = outer;
}

void DrawList::addImage(const Image& image) {
  SDL_Color color = toSdl(image.drawColor());
  if (color.a == 0) return;
  std::vector<Vec2> shape = image.visibleShape();
  // Fewer than three corners enclose nothing, and shape[2] is read below.
  if (shape.size() < 3) return;
  RectTransform layout(*image.node());
  const Rect rect = layout.rect();
  const Affine2 toWorld = layout.localToWorldMatrix();
  const bool radial =
      image.type() == ImageType::Filled && image.fillMethod() == FillMethod::Radial360 && image.fillAmount() < 1;
  if (upright(toWorld) && !radial) {
    // The visible part is a box (shape holds its corners from the lower left, clockwise).
    const Rect shown{shape[0], shape[2] - shape[0]};
    if (!image.sprite()) {
      addBox(toWorld, shown, color);
      return;
    }
    SDL_Rect whole = uprightPixels(toWorld, rect);
    // The texture is made for the whole rect, and the visible part picks its own pixels from it,
    // one to one. With the rect at x 50 and 100 wide, a right-hand part starting at 110 and 40
    // wide copies from source x 60.
    SDL_Rect part = intersect(uprightPixels(toWorld, shown), whole);
    TextureRef texture = textures_->sprite(image.sprite(), whole.w, whole.h);
    if (!texture || isEmpty(part)) return;
    add(copy(texture, {part.x - whole.x, part.y - whole.y, part.w, part.h}, part, color));
    return;
  }
  TextureRef texture;
  if (image.sprite()) {
    // At the size the map gives the rect, so that the triangles sample it about pixel for pixel.
    const int width = static_cast<int>(std::lround(std::hypot(toWorld.a, toWorld.b) * rect.size.x));
    // hypot gives the scale along an axis whatever the turn: with c 0 and d 2, or c 2 and d 0, a
    // height of 50 becomes 100.
    const int height = static_cast<int>(std::lround(std::hypot(toWorld.c, toWorld.d) * rect.size.y));
    texture = textures_->sprite(image.sprite(), std::max(width, 1), std::max(height, 1));
    if (!texture) return;
  }
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(shape.size());
  for (Vec2 point : shape) {
    float u = rect.size.x != 0 ? (point.x - rect.min.x) / rect.size.x : 0;
    // Texture rows run from the top, so the rect's lower edge gets v 1 and its upper edge v 0. A
    // rect without height would divide by zero and gets 0.
    float v = rect.size.y != 0 ? 1 - (point.y - rect.min.y) / rect.size.y : 0;
    vertices.push_back({toPicture(toWorld, point), color, {u, v}});
  }
  addShape(texture, std::move(vertices));
}

void DrawList::addText(const Text& text) {
  SDL_Color color = toSdl(text.drawColor());
  if (color.a == 0 || text.text().empty()) return;
  std::shared_ptr<Font> font = text.font() ? text.font() : Font::ui();
  if (!font) return;
  RectTransform layout(*text.node());
  const Affine2 toWorld = layout.localToWorldMatrix();
  // Glyphs are rasterised at the size they take on screen, so that scaled labels stay sharp.
  const float scale = std::hypot(toWorld.a, toWorld.b);
  if (scale <= 0) return;
  const int pixelSize =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(text.effectiveFontSize()) * scale)));
  // The font measures in screen pixels while line positions are in the label's own units, hence
  // the division: 24 pixels at scale 1.5 are 16 units.
  const float ascent = static_cast<float>(font->ascent(pixelSize)) / scale;
  SDL_Rect outer = clip_;
  if (text.clip()) clip_ = intersect(clip_, pixelBox(layout.screenBounds()));
  // The glyphs are sized by the x scale alone, so a plain copy fits only when both axes scale
  // alike; otherwise the shape stretches them.
  const bool copies = upright(toWorld) && toWorld.a == toWorld.d;
  for (const TextLine& line : text.layoutLines()) {
    if (isEmpty(clip_)) break;
    TextureRef glyphs = textures_->text(*font, pixelSize, line.text);
    if (!glyphs) continue;
    const float top = line.baseline + ascent;
    if (copies) {
      SDL_FPoint corner = toPicture(toWorld, {line.left, top});
      SDL_Rect target{static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)), glyphs.width,
                      glyphs.height};
      add(copy(glyphs, {0, 0, glyphs.width, glyphs.height}, target, color));
      continue;
    }
    // Back to local units, because toPicture applies the scale again: 90 pixels at scale 1.5 are
    // 60 units here and 90 on screen.
    const float right = line.left + static_cast<float>(glyphs.width) / scale;
    const float bottom = top - static_cast<float>(glyphs.height) / scale;
    addShape(glyphs, {{toPicture(toWorld, {line.left, top}), color, {0, 0}},
                      {toPicture(toWorld, {right, top}), color, {1, 0}},
                      {toPicture(toWorld, {right, bottom}), color, {1, 1}},
                      {toPicture(toWorld, {line.left, bottom}), color, {0, 1}}});
  }
  clip_ = outer;
}

void DrawList::addCaret(const InputField& field) {
  const Text* text = field.textComponent();
  if (!field.caretShown() || !text || !text->isActiveAndEnabled()) return;
  std::shared_ptr<Font> font = text->font() ? text->font() : Font::ui();
  std::optional<TextLine> line = text->firstLine();
  if (!font || !line) return;
  auto characters = splitUtf8(field.text());
  // The position counts characters and may lie outside the text: a negative one becomes 0, one
  // past the end becomes the length.
  size_t caret = std::min(static_cast<size_t>(std::max(field.caretPosition(), 0)), characters.size());
  // Turns characters into bytes: in "aé", position 1 is byte 1, and position 2, the end, is byte
  // 3.
  size_t bytesBefore = caret < characters.size() ? characters[caret].begin : field.text().size();
  int size = text->effectiveFontSize();
  // Measured at the unscaled font size, since addBox maps the caret to the screen along with the
  // label's scale.
  float x = line->left + static_cast<float>(font->textWidth(field.text().substr(0, bytesBefore), size));
  float height = static_cast<float>(font->lineHeight(size));
  constexpr float kCaretWidth = 2;
  addBox(RectTransform(*text->node()).localToWorldMatrix(), {{x, line->top - height}, {kCaretWidth, height}},
         toSdl(text->drawColor()));
}

}  // namespace eng
