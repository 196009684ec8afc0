#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Redraw.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwarePainter.h"
#include "engine/render/Textures.h"
#include "engine/ui/Input.h"
#include "engine/ui/LayoutPass.h"
#ifdef __EMSCRIPTEN__
#include "engine/render/CanvasPresenter.h"
#endif

namespace eng {

namespace {

// SDL_VIDEODRIVER (or the hint of that name) picks the video driver instead of SDL's search.
bool videoDriverChosen() {
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return driver && *driver;
}

// The picture has no alpha of its own and textures carry theirs as ARGB: SDL's software
// blitters blend that pair fastest, and a window's frame buffer takes it as it is.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_XRGB8888;

}  // namespace

// Draws in one of two ways. In software (offscreen, or a window without a graphics processor)
// the picture is a surface in memory, the window's own frame buffer when the window has the
// picture's size; a frame redraws only the boxes in which its draw list differs from the last
// frame's, and shows only those, unless they cover most of the picture. Accelerated, every frame that changes is drawn whole by the
// window's GL renderer.
class Renderer::Backend {
 public:
  ~Backend() {
    textures_.reset();
    if (screenListener_) Screen::removeListener(screenListener_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const RenderOptions& options) {
    options_ = options;
    if (options.target == RenderTarget::Window && !openWindow()) return false;
    if (!accelerated_) textures_ = std::make_unique<Textures>(nullptr);
    setPictureSize(options.width, options.height);
    if (!window_ && !surface_) return false;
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
  uint64_t framesDrawn() const { return framesDrawn_; }
  void redrawAll() { redrawAll_ = true; }

  RenderTarget target() const { return options_.target; }
  uint32_t windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

  // What the window shows, or the offscreen picture; an accelerated window's frames are read
  // back as they are drawn.
  Frame frame() const {
    if (accelerated_ || framesDrawn_ == 0) return frame_;
#ifdef __EMSCRIPTEN__
    SDL_Surface* shown = surface_;  // what the canvas shows
#else
    SDL_Surface* shown = window_ ? SDL_GetWindowSurface(window_) : surface_;
#endif
    if (!shown) return frame_;
    Frame copy{shown->w, shown->h, {}};
    copy.rgba.resize(static_cast<size_t>(shown->w) * static_cast<size_t>(shown->h) * 4);
    SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch, SDL_PIXELFORMAT_RGBA32,
                      copy.rgba.data(), shown->w * 4);
    for (size_t alpha = 3; alpha < copy.rgba.size(); alpha += 4) copy.rgba[alpha] = 255;  // an opaque picture
    return copy;
  }

  // Draws a frame when the picture can have changed since the last one: something bumped the
  // redraw count, or the window lost its contents. The last picture stays on screen (and in
  // the software surface) otherwise, and so it does when the new draw list shows the same.
  void render() {
    LayoutPass::current().settleFrame();
    const uint64_t changes = Redraw::count();
    if (!redrawAll_ && changes == drawnChanges_) return;
    drawnChanges_ = changes;
    textures_->beginFrame();
    next_.build(width_, height_, *textures_);
    const SDL_Rect whole{0, 0, width_, height_};
    std::vector<SDL_Rect> damage = redrawAll_ ? std::vector<SDL_Rect>{whole} : next_.damageSince(last_);
    const bool showAll = redrawAll_;
    redrawAll_ = false;
    std::swap(last_, next_);
    if (damage.empty()) return;
    ++framesDrawn_;
    if (accelerated_) {
      last_.paint(renderer_, whole, background());  // the graphics processor draws it whole
      keepFrame();
      SDL_RenderPresent(renderer_);
      return;
    }
    SDL_Surface* into = picture();
    if (!into) return;
    bool fresh = into != painted_;  // a new surface holds nothing of the last frame
    painted_ = into;
    if (fresh || mostOf(damage)) damage = {whole};
    SoftwarePainter painter({static_cast<uint32_t*>(into->pixels), into->w, into->h, into->pitch / 4});
    for (const SDL_Rect& area : damage) painter.paint(last_.commands(), area, background());
    repainted_ = std::move(damage);
    present(repainted_, showAll || fresh);
  }

  const std::vector<SDL_Rect>& repainted() const { return repainted_; }

 private:
  // Boxes that cover more than half the picture are painted as one: the whole picture, drawn
  // and shown in one pass, costs little more than most of it in pieces.
  bool mostOf(const std::vector<SDL_Rect>& damage) const {
    int64_t area = 0;
    for (const SDL_Rect& box : damage) area += static_cast<int64_t>(box.w) * box.h;
    return area * 2 > static_cast<int64_t>(width_) * height_;
  }

  SDL_Color background() const {
    auto gray = static_cast<Uint8>(std::lround(std::clamp(options_.backgroundGray, 0.0f, 1.0f) * 255));
    return {gray, gray, gray, 255};
  }

  // Where the picture sits in a window of `width` × `height`: as large as its shape fits, centred.
  SDL_Rect letterbox(int width, int height) const {
    double scale = std::min(static_cast<double>(width) / width_, static_cast<double>(height) / height_);
    int w = static_cast<int>(std::lround(width_ * scale));
    int h = static_cast<int>(std::lround(height_ * scale));
    return {(width - w) / 2, (height - h) / 2, w, h};
  }

  // A window position (in SDL's window units, from the top) as a point of the picture, whose y
  // grows from the bottom. The accelerated renderer's logical size has SDL map it already.
  Vec2 pictureAt(float x, float yFromTop) const {
    if (window_ && !accelerated_) {
      int width = 0, height = 0;
      SDL_GetWindowSize(window_, &width, &height);
      SDL_Rect box = letterbox(width, height);
      if (box.w > 0 && box.h > 0) {
        x = (x - static_cast<float>(box.x)) * static_cast<float>(width_) / static_cast<float>(box.w);
        yFromTop = (yFromTop - static_cast<float>(box.y)) * static_cast<float>(height_) / static_cast<float>(box.h);
      }
    }
    return {x, static_cast<float>(height_) - yFromTop};
  }

  // The surface a software frame is painted into: the window's frame buffer when it has the
  // picture's size and the painter's pixel format, otherwise a surface of the picture's size in
  // memory (for an offscreen picture, or one letter-boxed into the window). Null, logged, when
  // there is none.
  SDL_Surface* picture() {
#ifdef __EMSCRIPTEN__
    // A page's canvas is drawn from the picture in memory (web::presentOnCanvas).
    if (!surface_ && !makeSurface(width_, height_)) {
      Log::error(std::string("cannot make the picture's surface: ") + SDL_GetError());
    }
    return surface_;
#endif
    if (!window_) return surface_;
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) {
      if (!toldNoFrameBuffer_) Log::error(std::string("cannot draw into the window: ") + SDL_GetError());
      toldNoFrameBuffer_ = true;
      return nullptr;
    }
    if (screen->w == width_ && screen->h == height_ && screen->format->format == kSurfaceFormat) {
      if (surface_) SDL_FreeSurface(surface_);
      surface_ = nullptr;
      return screen;
    }
    if (!surface_ && !makeSurface(width_, height_)) {
      Log::error(std::string("cannot make the picture's surface: ") + SDL_GetError());
    }
    return surface_;
  }

  // Shows what was painted: the damaged boxes of the window's own frame buffer, or the whole
  // picture letter-boxed into the window.
  void present(const std::vector<SDL_Rect>& damage, bool showAll) {
    if (!window_) return;
#ifdef __EMSCRIPTEN__
    return web::presentOnCanvas(*surface_, damage, showAll);
#endif
    if (!surface_) {
      SDL_UpdateWindowSurfaceRects(window_, damage.data(), static_cast<int>(damage.size()));
      return;
    }
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    // A scaled picture is shown whole, since its boxes do not fall on the window's pixels; the
    // bars around it are drawn once the window has lost what it showed.
    if (showAll) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_Rect into = letterbox(screen->w, screen->h);
    SDL_BlitScaled(surface_, nullptr, screen, &into);
    SDL_UpdateWindowSurface(window_);
  }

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
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED) {
          redrawAll_ = true;
        }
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
        Vec2 at = fingerAt(event.tfinger.x, event.tfinger.y);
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

  // A finger's place, given as fractions of the window (of the picture, accelerated).
  Vec2 fingerAt(float x, float y) const {
    if (window_ && !accelerated_) {
      int width = 0, height = 0;
      SDL_GetWindowSize(window_, &width, &height);
      return pictureAt(x * static_cast<float>(width), y * static_cast<float>(height));
    }
    return pictureAt(x * static_cast<float>(width_), y * static_cast<float>(height_));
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
    RendererChoice choice = chooseRenderer(options_.renderer, driver);
    // The window is made once, with what its renderer needs: a GL window for the accelerated
    // one, a plain one shown through SDL's own frame buffer (never a GL texture) for software.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, choice.accelerated ? "1" : "0");
    SDL_Point size = windowSize();
#ifdef __EMSCRIPTEN__
    // SDL's pixel-ratio scaling leaves its frame buffer at the canvas's CSS size: the page's
    // platform layer gives the window the canvas's device pixels instead (web::fitWindowToCanvas).
    constexpr Uint32 kHighDpi = 0;
#else
    constexpr Uint32 kHighDpi = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | kHighDpi | (choice.accelerated ? SDL_WINDOW_OPENGL : 0);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                               windowFlags);
    if (!window_) return fail("cannot open a window");
    std::string drawnBy = "software";
    if (choice.accelerated) {
      Uint32 flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
      renderer_ = SDL_CreateRenderer(window_, renderDriver({"opengl", "opengles2"}), flags);
      SDL_RendererInfo info{};
      if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        accelerated_ = true;
        textures_ = std::make_unique<Textures>(renderer_);
        drawnBy = std::string("accelerated, ") + info.name;
        if (options_.renderer == RendererKind::Accelerated) warnOfSoftwareRasteriser();
      } else {
        Log::warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        choice.reason = "the accelerated one failed";
      }
    }
    Log::debug("window of " + std::to_string(size.x) + " x " + std::to_string(size.y) + " pixels on video driver " +
               driver + (unseen ? ", drawn unseen" : "") + "; renderer " + drawnBy + " (" + choice.reason + ")");
    return true;
  }

  // The index of the first of SDL's render drivers of those names; -1 (SDL's own pick) for none.
  static int renderDriver(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
      for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
      }
    }
    return -1;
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

  // A software picture in memory.
  bool makeSurface(int width, int height) {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kSurfaceFormat);
    if (!surface_) return false;
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);  // shown as it is
    redrawAll_ = true;
    return true;
  }

  void setPictureSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    redrawAll_ = true;
    if (accelerated_) {
      SDL_RenderSetLogicalSize(renderer_, width, height);  // letter-boxed into the window
    } else if (!window_) {
      if (!makeSurface(width, height)) Log::error(std::string("cannot make the picture's surface: ") + SDL_GetError());
    } else if (surface_) {
      SDL_FreeSurface(surface_);  // made again at the new size when the window needs it
      surface_ = nullptr;
    }
    Screen::setSize(width, height);
  }

  void keepFrame() {
    if (!options_.keepFrames) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    frame_ = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)};
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, frame_.rgba.data(), width * 4);
  }

  RenderOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the software picture in memory, when it is not the window's
  SDL_Surface* painted_ = nullptr;  // the surface the last software frame went into
  bool toldNoFrameBuffer_ = false;
  SDL_Renderer* renderer_ = nullptr;
  bool accelerated_ = false;
  std::unique_ptr<Textures> textures_;
  DrawList last_, next_;  // the last frame's commands, and the next's (kept for their storage)
  int width_ = 0, height_ = 0;
  int screenListener_ = 0;
  uint64_t framesDrawn_ = 0;
  std::vector<SDL_Rect> repainted_;  // the boxes the last software frame painted
  uint64_t drawnChanges_ = 0;  // the redraw count the last frame was drawn at
  bool redrawAll_ = true;
  Frame frame_;
  bool quitRequested_ = false;
};

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

std::string Renderer::noDisplayReason() {
#ifdef __EMSCRIPTEN__
  return {};  // the page's canvas is the display
#endif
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

std::vector<PixelBox> Renderer::lastRepaint() const {
  std::vector<PixelBox> boxes;
  if (!backend_) return boxes;
  for (const SDL_Rect& box : backend_->repainted()) boxes.push_back({box.x, box.y, box.w, box.h});
  return boxes;
}

void Renderer::redrawAll() {
  if (backend_) backend_->redrawAll();
}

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

void Renderer::holdFrames(bool held) { held_ = held; }

void Renderer::render() {
  if (!backend_) return;
  if (held_) return LayoutPass::current().settleFrame();
  backend_->render();
}

}  // namespace eng
