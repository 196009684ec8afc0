#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <tuple>

#include "engine/assets/Font.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Redraw.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

uint32_t Frame::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

bool Frame::savePng(const std::string& file) const {
  if (rgba.empty()) {
    Log::error("no frame to write to " + file);
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  bool saved = surface && IMG_SavePNG(surface, file.c_str()) == 0;
  if (!saved) Log::error("cannot write " + file + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  return saved;
}

namespace {

constexpr uint64_t kKeepUnusedTextFrames = 120;

// SDL_VIDEODRIVER (or the hint of that name) picks the video driver instead of SDL's search.
bool videoDriverChosen() {
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return driver && *driver;
}

// The offscreen picture has no alpha of its own and textures carry theirs as ARGB: SDL's
// software blitters blend that pair fastest.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_XRGB8888;
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Color toSdl(Color color) {
  auto channel = [](float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
  return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  if (!SDL_IntersectRect(&a, &b, &both)) return {0, 0, 0, 0};
  return both;
}

}  // namespace

class Renderer::Backend {
 public:
  ~Backend() {
    sprites_.clear();
    texts_.clear();
    if (screenListener_) Screen::removeListener(screenListener_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const RenderOptions& options) {
    options_ = options;
    if (options.target == RenderTarget::Window) {
      if (!openWindow()) return false;
    } else {
      if (!makeSurface(options.width, options.height)) return fail("cannot make the offscreen surface");
    }
    setPictureSize(options.width, options.height);
    screenListener_ = Screen::addListener([this] { setPictureSize(Screen::width(), Screen::height()); });
    return true;
  }

  // Passes the window's events on to the UI's input.
  void pumpEvents() {
    if (!window_) return;
    Input& input = World::current().service<Input>();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, input);
  }
  bool quitRequested() const { return quitRequested_; }
  uint64_t framesDrawn() const { return frameNumber_; }

  RenderTarget target() const { return options_.target; }
  uint32_t windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

  // The offscreen surface holds the last frame; a window's frames are copied as they are drawn.
  Frame frame() const {
    if (!surface_ || frameNumber_ == 0) return frame_;
    Frame copy{surface_->w, surface_->h, {}};
    copy.rgba.resize(static_cast<size_t>(surface_->w) * static_cast<size_t>(surface_->h) * 4);
    SDL_ConvertPixels(surface_->w, surface_->h, kSurfaceFormat, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA32, copy.rgba.data(), surface_->w * 4);
    for (size_t alpha = 3; alpha < copy.rgba.size(); alpha += 4) copy.rgba[alpha] = 255;  // an opaque picture
    return copy;
  }

  // Draws a frame when the picture can have changed since the last one: something bumped the
  // redraw count, or the window lost its contents. The last picture stays on screen (and in
  // the offscreen surface) otherwise.
  void render() {
    LayoutPass::current().settleFrame();
    const uint64_t changes = Redraw::count();
    if (drawn_ && changes == drawnChanges_ && !windowDamaged_) return;
    drawn_ = true;
    drawnChanges_ = changes;
    windowDamaged_ = false;
    ++frameNumber_;
    SDL_Color background = toSdl({options_.backgroundGray, options_.backgroundGray, options_.backgroundGray, 1});
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (Canvas* canvas : Canvas::rootCanvasesInDrawOrder()) {
      clip_ = {0, 0, width_, height_};
      drawNode(*canvas->node());
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    keepFrame();
    if (window_) SDL_RenderPresent(renderer_);
    dropUnusedTexts();
  }

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct SpriteTexture {
    std::weak_ptr<const Sprite> sprite;
    Texture texture;
  };
  // A line of glyphs, kept while it is drawn and for a while after.
  struct TextTexture {
    Texture texture;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  using TextKey = std::tuple<const Font*, int, std::string>;

  // SDL hands over mouse and finger positions already in the picture's pixels (finger ones as
  // fractions of it), from the top; the UI counts from the bottom.
  Vec2 pictureAt(float x, float yFromTop) const { return {x, static_cast<float>(height_) - yFromTop}; }

  static std::optional<Key> editingKey(SDL_Keycode key) {
    switch (key) {
      case SDLK_BACKSPACE:
        return Key::Backspace;
      case SDLK_DELETE:
        return Key::Delete;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return Key::Enter;
      case SDLK_ESCAPE:
      case SDLK_AC_BACK:
        return Key::Escape;
      case SDLK_LEFT:
        return Key::Left;
      case SDLK_RIGHT:
        return Key::Right;
      case SDLK_HOME:
        return Key::Home;
      case SDLK_END:
        return Key::End;
      default:
        return std::nullopt;
    }
  }

  void handle(const SDL_Event& event, Input& input) {
    constexpr int kMousePointer = 0;
    switch (event.type) {
      case SDL_QUIT:
        quitRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        // Uncovered, resized or shown again: what the window showed may be gone.
        windowDamaged_ = windowDamaged_ || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                         event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                         event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; the copies SDL makes of them as mouse events are skipped.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          input.pointerDown(kMousePointer,
                            pictureAt(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        } else {
          input.pointerUp(kMousePointer,
                          pictureAt(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.state & SDL_BUTTON_LMASK)) {
          input.pointerMove(kMousePointer,
                            pictureAt(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Vec2 at =
            pictureAt(event.tfinger.x * static_cast<float>(width_), event.tfinger.y * static_cast<float>(height_));
        int pointer = kMousePointer + 1 + static_cast<int>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) input.pointerDown(pointer, at);
        if (event.type == SDL_FINGERMOTION) input.pointerMove(pointer, at);
        if (event.type == SDL_FINGERUP) input.pointerUp(pointer, at);
        break;
      }
      case SDL_TEXTINPUT:
        input.textInput(event.text.text);
        break;
      case SDL_KEYDOWN:
        if (auto key = editingKey(event.key.keysym.sym)) input.keyDown(*key);
        break;
      default:
        break;
    }
  }

  bool fail(const std::string& what) {
    Log::error(what + ": " + SDL_GetError());
    return false;
  }

  bool openWindow() {
    if (std::string reason = Renderer::noDisplayReason(); !reason.empty()) {
      Log::error("no display to show a window on (" + reason + ")");
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");
    // Finding no display, SDL falls back to a driver that shows nothing. A window nobody sees is
    // what a test asks for by naming that driver, and a fault otherwise.
    std::string driver = SDL_GetCurrentVideoDriver();
    bool unseen = driver == "offscreen" || driver == "dummy";
    if (unseen && !videoDriverChosen()) {
      Log::error("no display to show a window on (SDL found none and chose its " + driver + " driver)");
      return false;
    }
    SDL_Point size = windowSize();
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("cannot open a window");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot draw into the window");
    Log::debug("window of " + std::to_string(size.x) + " x " + std::to_string(size.y) + " pixels on video driver " +
               driver + (unseen ? ", drawn unseen" : ""));
    return true;
  }

  // The picture's own size, or with fitToDisplay the largest size of its shape that leaves a
  // margin of the display's usable area free, never larger than the picture.
  SDL_Point windowSize() const {
    SDL_Point picture{std::max(1, options_.width), std::max(1, options_.height)};
    SDL_Rect usable;
    if (!options_.fitToDisplay || SDL_GetDisplayUsableBounds(0, &usable) != 0) return picture;
    constexpr double kDisplayShare = 0.9;  // room for the window's frame
    double scale = std::min({1.0, kDisplayShare * usable.w / picture.x, kDisplayShare * usable.h / picture.y});
    return {std::max(1, static_cast<int>(std::lround(picture.x * scale))),
            std::max(1, static_cast<int>(std::lround(picture.y * scale)))};
  }

  bool makeSurface(int width, int height) {
    sprites_.clear();  // textures belong to the renderer that is replaced
    texts_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kSurfaceFormat);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    return renderer_ != nullptr;
  }

  void setPictureSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Redraw::request();
    if (surface_ && (surface_->w != width || surface_->h != height)) {
      if (!makeSurface(width, height))
        Log::error(std::string("cannot resize the offscreen surface: ") + SDL_GetError());
    } else if (window_) {
      SDL_RenderSetLogicalSize(renderer_, width, height);  // letter-boxed into the window
    }
    Screen::setSize(width, height);
  }

  void drawNode(const Node& node) {
    if (!node.activeInHierarchy()) return;
    SDL_Rect outer = clip_;
    const Mask* mask = node.getComponent<Mask>();
    if (mask && mask->enabled()) clip_ = intersect(clip_, pixelBox(mask->screenClipRect()));
    if (clip_.w > 0 && clip_.h > 0) {
      SDL_RenderSetClipRect(renderer_, &clip_);
      bool drawOwnGraphics = !mask || !mask->enabled() || mask->showMaskGraphic();
      if (drawOwnGraphics) drawGraphics(node);
      for (const auto& child : node.children()) drawNode(*child);
      if (auto* field = node.getComponent<InputField>()) drawCaret(*field);
    }
    clip_ = outer;
  }

  void drawGraphics(const Node& node) {
    for (const auto& component : node.components()) {
      if (!component->enabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(component.get())) {
        drawImage(*image);
      } else if (auto* text = dynamic_cast<const Text*>(component.get())) {
        drawText(*text);
      }
    }
  }

  // A screen box as the picture's pixels, rows from the top.
  SDL_Rect pixelBox(const Rect& box) const {
    return {static_cast<int>(std::floor(box.min.x)), static_cast<int>(std::floor(height_ - box.max().y)),
            static_cast<int>(std::ceil(box.size.x)), static_cast<int>(std::ceil(box.size.y))};
  }

  // Narrows the clip to a screen box for as long as it lives (no box: no change).
  class ClipScope {
   public:
    ClipScope(Backend& backend, std::optional<Rect> box)
        : backend_(backend), outer_(backend.clip_), narrowed_(box.has_value()) {
      if (!narrowed_) return;
      backend_.clip_ = intersect(outer_, backend_.pixelBox(*box));
      SDL_RenderSetClipRect(backend_.renderer_, &backend_.clip_);
    }
    ~ClipScope() {
      if (!narrowed_) return;
      backend_.clip_ = outer_;
      SDL_RenderSetClipRect(backend_.renderer_, &backend_.clip_);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    bool empty() const { return backend_.clip_.w <= 0 || backend_.clip_.h <= 0; }

   private:
    Backend& backend_;
    SDL_Rect outer_;
    bool narrowed_;
  };

  SDL_FPoint toScreen(const Affine2& toWorld, Vec2 local) const {
    Vec2 world = toWorld.apply(local);
    return {world.x, static_cast<float>(height_) - world.y};
  }

  void drawImage(const Image& image) {
    SDL_Color color = toSdl(image.drawColor());
    if (color.a == 0) return;
    std::vector<Vec2> shape = image.visibleShape();
    if (shape.size() < 3) return;
    RectTransform layout(*image.node());
    Rect rect = layout.rect();
    Affine2 toWorld = layout.localToWorldMatrix();
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(shape.size());
    for (Vec2 point : shape) {
      float u = rect.size.x != 0 ? (point.x - rect.min.x) / rect.size.x : 0;
      float v = rect.size.y != 0 ? 1 - (point.y - rect.min.y) / rect.size.y : 0;
      vertices.push_back({toScreen(toWorld, point), color, {u, v}});
    }
    SDL_Texture* texture = image.sprite() ? spriteTexture(image.sprite()) : nullptr;
    drawFan(texture, vertices);
  }

  void drawText(const Text& text) {
    SDL_Color color = toSdl(text.drawColor());
    if (color.a == 0 || text.text().empty()) return;
    std::shared_ptr<Font> font = text.font() ? text.font() : Font::ui();
    if (!font) return;
    RectTransform layout(*text.node());
    Affine2 toWorld = layout.localToWorldMatrix();
    // Glyphs are rasterised at the size they take on screen, so that scaled labels stay sharp.
    float scale = std::hypot(toWorld.a, toWorld.b);
    if (scale <= 0) return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.effectiveFontSize()) * scale)));
    float ascent = static_cast<float>(font->ascent(pixelSize)) / scale;
    ClipScope clipToRect(*this, text.clip() ? std::optional<Rect>(layout.screenBounds()) : std::nullopt);
    if (clipToRect.empty()) return;
    for (const TextLine& line : text.layoutLines()) {
      const TextTexture* glyphs = textTexture(*font, pixelSize, line.text);
      if (!glyphs) continue;
      float top = line.baseline + ascent;
      float right = line.left + static_cast<float>(glyphs->width) / scale;
      float bottom = top - static_cast<float>(glyphs->height) / scale;
      std::vector<SDL_Vertex> quad = {
          {toScreen(toWorld, {line.left, top}), color, {0, 0}},
          {toScreen(toWorld, {right, top}), color, {1, 0}},
          {toScreen(toWorld, {right, bottom}), color, {1, 1}},
          {toScreen(toWorld, {line.left, bottom}), color, {0, 1}},
      };
      drawFan(glyphs->texture.get(), quad);
    }
  }

  // A focused input field shows its caret over its text, blinking once a second.
  void drawCaret(const InputField& field) {
    const Text* text = field.textComponent();
    if (!field.caretShown() || !text || !text->isActiveAndEnabled()) return;
    std::shared_ptr<Font> font = text->font() ? text->font() : Font::ui();
    std::optional<TextLine> line = text->firstLine();
    if (!font || !line) return;
    auto characters = splitUtf8(field.text());
    size_t caret = std::min(static_cast<size_t>(std::max(field.caretPosition(), 0)), characters.size());
    size_t bytesBefore = caret < characters.size() ? characters[caret].begin : field.text().size();
    int size = text->effectiveFontSize();
    float x = line->left + static_cast<float>(font->textWidth(field.text().substr(0, bytesBefore), size));
    float top = line->top;
    float bottom = top - static_cast<float>(font->lineHeight(size));
    constexpr float kCaretWidth = 2;
    Affine2 toWorld = RectTransform(*text->node()).localToWorldMatrix();
    SDL_Color color = toSdl(text->drawColor());
    drawFan(nullptr, {{toScreen(toWorld, {x, top}), color, {0, 0}},
                      {toScreen(toWorld, {x + kCaretWidth, top}), color, {0, 0}},
                      {toScreen(toWorld, {x + kCaretWidth, bottom}), color, {0, 0}},
                      {toScreen(toWorld, {x, bottom}), color, {0, 0}}});
  }

  void drawFan(SDL_Texture* texture, std::vector<SDL_Vertex> vertices) {
    // SDL's software renderer draws an upright textured quad as a scaled copy, and takes the
    // shared edge of its two triangles for the top-left to bottom-right diagonal; a quad split
    // along the other diagonal comes out with the wrong part of the texture. Any corner may
    // start the fan of a quad, so start it where that holds.
    if (vertices.size() == 4) {
      const SDL_FPoint& a = vertices[0].position;
      const SDL_FPoint& c = vertices[2].position;
      if ((a.x - c.x) * (a.y - c.y) < 0) std::rotate(vertices.begin(), vertices.begin() + 1, vertices.end());
    }
    indices_.clear();
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }

  SDL_Texture* makeTexture(int width, int height, const std::vector<uint8_t>& rgba) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
      Log::error(std::string("cannot make a texture: ") + SDL_GetError());
      return nullptr;
    }
    std::vector<uint8_t> argb(rgba.size());
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4, kTextureFormat, argb.data(),
                      width * 4);
    SDL_UpdateTexture(texture, nullptr, argb.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
  }

  SDL_Texture* spriteTexture(const std::shared_ptr<Sprite>& sprite) {
    auto& entry = sprites_[sprite.get()];
    if (entry.texture && entry.sprite.lock() == sprite) return entry.texture.get();
    entry.sprite = sprite;
    entry.texture.reset(makeTexture(sprite->width(), sprite->height(), sprite->pixels()));
    return entry.texture.get();
  }

  const TextTexture* textTexture(const Font& font, int pixelSize, const std::string& line) {
    auto [entry, made] = texts_.try_emplace(TextKey{&font, pixelSize, line});
    TextTexture& text = entry->second;
    if (made) {
      TextImage image = font.renderLine(line, pixelSize);
      if (image.width > 0 && image.height > 0) {
        text.texture.reset(makeTexture(image.width, image.height, image.rgba));
        text.width = image.width;
        text.height = image.height;
      }
    }
    text.lastUsed = frameNumber_;
    return text.texture ? &text : nullptr;
  }

  void dropUnusedTexts() {
    std::erase_if(texts_,
                  [this](const auto& entry) { return entry.second.lastUsed + kKeepUnusedTextFrames < frameNumber_; });
    std::erase_if(sprites_, [](const auto& entry) { return entry.second.sprite.expired(); });
  }

  void keepFrame() {
    if (surface_ || !options_.keepFrames) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    frame_ = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)};
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, frame_.rgba.data(), width * 4);
  }

  RenderOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0, height_ = 0;
  int screenListener_ = 0;
  SDL_Rect clip_{};
  std::vector<int> indices_;
  std::map<const Sprite*, SpriteTexture> sprites_;
  std::map<TextKey, TextTexture> texts_;
  uint64_t frameNumber_ = 0;  // frames drawn
  bool drawn_ = false;
  uint64_t drawnChanges_ = 0;  // the redraw count the last frame was drawn at
  bool windowDamaged_ = false;
  Frame frame_;
  bool quitRequested_ = false;
};

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

std::string Renderer::noDisplayReason() {
  auto isSet = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (videoDriverChosen() || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return {};
  return "DISPLAY and WAYLAND_DISPLAY are not set";
}

bool Renderer::open(const RenderOptions& options) {
  backend_.reset();
  if (options.target == RenderTarget::None) return true;
  auto backend = std::make_unique<Backend>();
  if (!backend->open(options)) return false;
  backend_ = std::move(backend);
  return true;
}

RenderTarget Renderer::target() const { return backend_ ? backend_->target() : RenderTarget::None; }

uint32_t Renderer::windowId() const { return backend_ ? backend_->windowId() : 0; }

Frame Renderer::lastFrame() const { return backend_ ? backend_->frame() : Frame{}; }

bool Renderer::quitRequested() const { return backend_ && backend_->quitRequested(); }

uint64_t Renderer::framesDrawn() const { return backend_ ? backend_->framesDrawn() : 0; }

bool Renderer::waitForEvent(double seconds) {
  if (backend_ && backend_->windowId() != 0) {
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::max(seconds, 0.0) * 1000))) == 1;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return false;
}

void Renderer::processInput() {
  if (backend_) backend_->pumpEvents();
}

void Renderer::render() {
  if (backend_) backend_->render();
}

}  // namespace eng
