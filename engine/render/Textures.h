#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Font;
class Sprite;

// A row's texels in runs for the software painter: opaque ones are copied, translucent ones
// blended, clear ones belong to no run and are skipped.
struct TexelRun {
  uint16_t start, length;
  bool opaque;
};
struct TexelRuns {
  std::vector<uint32_t> rowStart;  // row y owns runs[rowStart[y]] up to runs[rowStart[y + 1]]
  std::vector<TexelRun> runs;
  static TexelRuns of(const std::vector<uint32_t>& argb, int width, int height);
};

// A texture with an id that is never reused, so that two frames' draw lists can tell the same
// picture from a new one that happens to sit at the same address. It is an SDL texture of the
// accelerated renderer, or premultiplied ARGB pixels in memory for the software painter.
struct TextureRef {
  SDL_Texture* texture = nullptr;
  const uint32_t* pixels = nullptr;  // width × height, rows from the top
  const TexelRuns* runs = nullptr;   // with the pixels
  uint64_t id = 0;
  int width = 0, height = 0;
  explicit operator bool() const { return id != 0; }
};

// The renderer's textures: sprites resampled once to each size they are drawn at (so that a
// picture is copied pixel for pixel, never scaled frame after frame), and lines of text
// rasterised by the font. What a frame does not use is dropped some frames later. A sprite keeps
// its decoded pixels while new sizes of it are still being made (a picture that grows into place
// takes a size a frame), and lets them go once its sizes have settled.
class Textures {
 public:
  // Textures of `renderer`, or pixels in memory without one.
  explicit Textures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~Textures();
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  // `sprite` at width × height pixels; empty when it cannot be made.
  TextureRef sprite(const std::shared_ptr<Sprite>& sprite, int width, int height);
  // One line of text in `font` at `pixelSize`; empty for a line without pixels.
  TextureRef text(const Font& font, int pixelSize, const std::string& line);

  // Marks the start of a frame that draws; textures unused for a while are let go then.
  void beginFrame();

 private:
  struct Entry {
    std::weak_ptr<const Sprite> sprite;  // for sprite textures: the picture it was made from
    TextureRef ref;
    std::vector<uint32_t> pixels;  // the software painter's
    TexelRuns runs;
    uint64_t lastUsed = 0;
  };
  // A sprite whose decoded pixels are held for its next size, since the frame of its last one.
  struct HeldPixels {
    std::weak_ptr<const Sprite> sprite;
    uint64_t lastMade = 0;
  };
  using SpriteKey = std::tuple<const Sprite*, int, int>;
  using TextKey = std::tuple<const Font*, int, std::string>;

  // From straight-alpha RGBA pixels, resampled to width × height.
  void make(Entry& entry, const uint8_t* rgba, int fromWidth, int fromHeight, int width, int height);
  void release(Entry& entry);
  TextureRef use(Entry& entry);
  void dropSettledPixels();

  SDL_Renderer* renderer_;
  std::map<SpriteKey, Entry> sprites_;
  std::map<TextKey, Entry> texts_;
  std::map<const Sprite*, HeldPixels> heldPixels_;
  uint64_t frame_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace eng
