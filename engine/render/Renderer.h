#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RendererChoice.h"

namespace eng {

enum class RenderTarget {
  None,       // nothing is drawn (the default: unit tests of the game need no pixels)
  Offscreen,  // the software renderer on a surface in memory: the same pixels on any machine
  Window,     // a resizable window; the picture is letter-boxed into it
};

struct RenderOptions {
  RenderTarget target = RenderTarget::None;
  int width = 720;    // the picture in pixels: the screen size the UI lays out for
  int height = 1560;  // (9 : 19.5 portrait)
  // A window opens at the picture's size; fitted to the display, at the largest size of the
  // picture's shape that fits it (never larger). Either way the picture is scaled into it.
  bool fitToDisplay = false;
  std::string title = "Pondro";
  RendererKind renderer = RendererKind::Auto;  // a window's; offscreen pictures are always drawn in software
  bool vsync = true;
  bool keepFrames = false;  // keep a copy of every frame's pixels, so that lastFrame() works in a window too
  float backgroundGray = 0.1f;
};

// The last picture drawn: RGBA, 8 bits a channel, rows from the top.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // The pixel at (x, y), counted from the top-left corner; 0 outside the frame.
  uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
  bool savePng(const std::string& file) const;
};

// A box of the picture in whole pixels, counted from the top-left corner.
struct PixelBox {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int64_t area() const { return static_cast<int64_t>(width) * height; }
};

// Draws the root canvases of the world in their order, every node in sibling order: images,
// labels, masks as clips, colours and alphas as the UI computes them. With a window it also
// takes the window's events: mouse and touch become pointer events of the UI's input, typed
// text and editing keys go to it too (Escape is the back key of a phone), and closing the window
// asks the run to end.
class Renderer : public Service {
 public:
  Renderer();
  ~Renderer() override;

  // Opens the target; false (with a log line) when it cannot be made. Sets the screen size.
  // A window needs a display: without one it fails rather than draw where nobody sees, unless
  // SDL_VIDEODRIVER names a driver that shows nothing (as tests do).
  bool open(const RenderOptions& options);
  // Why no window can be shown here, in a few words; empty when a display is named in the
  // environment or SDL_VIDEODRIVER chooses the video driver.
  static std::string noDisplayReason();
  RenderTarget target() const;
  // The window's SDL id, for the platform layer's events; 0 without a window.
  uint32_t windowId() const;

  // A copy of the last frame; empty before the first one or when nothing draws.
  Frame lastFrame() const;
  // The window was closed (or the process was asked to quit).
  bool quitRequested() const;
  // How many frames have been drawn. A frame is drawn only when the picture can have changed
  // (see Redraw) or the window lost what it showed; otherwise the last one stays.
  uint64_t framesDrawn() const;
  // The boxes the last frame drawn in software painted and showed: where its picture differs
  // from the one before, or the whole picture when that is new or the boxes cover most of it.
  // Empty before the first frame and for an accelerated window, which draws every frame whole.
  std::vector<PixelBox> lastRepaint() const;
  // Forgets what the last frame showed: the next one is drawn whole.
  void redrawAll();
  // While held, frames are stepped but not drawn (the layout still settles each frame); the
  // first frame drawn after shows all that changed meanwhile. For runs that step several
  // frames between two pictures the screen shows.
  void holdFrames(bool held);

  // Waits up to `seconds` for the window's next event (input, an expose, a close); true when
  // one has come. Without a window it sleeps that long.
  bool waitForEvent(double seconds);

  void processInput() override;
  void render() override;

  class Backend;

 private:
  std::unique_ptr<Backend> backend_;
  bool held_ = false;
};

}  // namespace eng
