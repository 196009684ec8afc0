#include "engine/platform/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"

namespace eng::web {
namespace {

constexpr const char* kCanvas = "#canvas";

std::function<void(bool)>& wakeListener() {
  static std::function<void(bool)> listener;
  return listener;
}

// Only what can change the picture wakes the loop: a mouse that moves without a button held
// does not.
int watchEvent(void*, SDL_Event* event) {
  bool wakes = false, resized = false;
  switch (event->type) {
    case SDL_WINDOWEVENT:
      resized = event->window.event == SDL_WINDOWEVENT_RESIZED;
      wakes = true;
      break;
    case SDL_MOUSEMOTION:
      wakes = (event->motion.state & SDL_BUTTON_LMASK) != 0;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_QUIT:
    case SDL_USEREVENT:  // a message of the page's host
      wakes = true;
      break;
    default:
      break;
  }
  if (wakes && wakeListener()) wakeListener()(resized);
  return 0;
}

// A text the page's JavaScript made with allocate-and-copy; taken over and freed here.
std::string takeText(char* text) {
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

}  // namespace

CanvasPixels canvasPixels() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  double ratio = emscripten_get_device_pixel_ratio();
  return {std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
          std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
}

void fitWindowToCanvas(uint32_t windowId, bool pictureFollows) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (!window) return;
  CanvasPixels pixels = canvasPixels();
  // The window is made without SDL's own pixel-ratio scaling, whose frame buffer stays at the
  // CSS size: here its size is the backing store's, which SDL sets as the canvas's.
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width != pixels.width || height != pixels.height) SDL_SetWindowSize(window, pixels.width, pixels.height);
  if (pictureFollows) Platform::setResolution(pixels.width, pixels.height, true);
}

PagePoint pagePointOf(uint32_t windowId, float pictureX, float pictureY) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  int windowWidth = 1, windowHeight = 1;
  if (window) SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  // The picture sits letter-boxed in the window, as the renderer puts it.
  const double pictureWidth = Screen::width(), pictureHeight = Screen::height();
  const double scale = std::min(windowWidth / pictureWidth, windowHeight / pictureHeight);
  const double inWindowX = (windowWidth - pictureWidth * scale) / 2 + pictureX * scale;
  const double inWindowY = (windowHeight - pictureHeight * scale) / 2 + (pictureHeight - pictureY) * scale;
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  // clang-format off
  const double left = EM_ASM_DOUBLE({ return Module["canvas"].getBoundingClientRect().left; });
  const double top = EM_ASM_DOUBLE({ return Module["canvas"].getBoundingClientRect().top; });
  // clang-format on
  return {left + inWindowX * cssWidth / windowWidth, top + inWindowY * cssHeight / windowHeight};
}

void onPageEvent(std::function<void(bool resized)> wake) {
  const bool first = !wakeListener();
  wakeListener() = std::move(wake);
  if (first) SDL_AddEventWatch(watchEvent, nullptr);
}

void useBackGestureAsBackKey() {
  // clang-format off
  EM_ASM({
    const mark = {pondro : "game"};
    history.pushState(mark, "");
    window.addEventListener(
        "popstate", function() {
          history.pushState(mark, "");
          Module._pondro_web_back();
        });
    // Browsers let the back gesture skip an entry made before the page had a gesture: the
    // first tap or key makes one that holds.
    const again = function() {
      for (const type of["pointerdown", "keydown"]) window.removeEventListener(type, again, true);
      history.pushState(mark, "");
    };
    for (const type of["pointerdown", "keydown"]) window.addEventListener(type, again, true);
  });
  // clang-format on
}

void resumeSoundOnFirstGesture() {
  // clang-format off
  EM_ASM({
    const resume = function() {
      const audio = Module["SDL2"] && Module["SDL2"].audioContext;
      if (audio && audio.state !== "running") audio.resume();
      if (audio && audio.state === "running") {
        for (const type of["pointerdown", "touchend", "keydown"]) window.removeEventListener(type, resume, true);
      }
    };
    for (const type of["pointerdown", "touchend", "keydown"]) window.addEventListener(type, resume, true);
  });
  // clang-format on
}

void showLine(const std::string& line) {
  // clang-format off
  EM_ASM(
      {
        const text = UTF8ToString($0);
        console.warn(text);
        const area = document.getElementById("message");
        if (area) {
          const row = document.createElement("div");
          row.textContent = text;
          area.appendChild(row);
        }
      },
      line.c_str());
  // clang-format on
}

void firstFrameShown() {
  // clang-format off
  EM_ASM({
    Module["pondroFirstFrameAt"] = performance.now();
    const loading = document.getElementById("loading");
    if (loading) loading.remove();
  });
  // clang-format on
}

std::vector<std::pair<std::string, std::string>> addressParameters() {
  // Name and value joined by the unit separator, pairs by the record separator; the page
  // takes both out of the texts first.
  constexpr char kUnit = '\x1f', kRecord = '\x1e';
  // clang-format off
  std::string all = takeText(reinterpret_cast<char*>(EM_ASM_INT({
    const unit = String.fromCharCode(31);
    const record = String.fromCharCode(30);
    const clean = function(text) { return text.split(unit).join("").split(record).join(""); };
    const pairs = [];
    // No destructuring here: the toolchain's JavaScript minifier loses it.
    for (const entry of new URLSearchParams(location.search)) pairs.push(clean(entry[0]) + unit + clean(entry[1]));
    const text = pairs.join(record);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  })));
  // clang-format on
  std::vector<std::pair<std::string, std::string>> parameters;
  for (size_t start = 0; start < all.size();) {
    size_t end = std::min(all.find(kRecord, start), all.size());
    std::string pair = all.substr(start, end - start);
    size_t unit = pair.find(kUnit);
    parameters.emplace_back(pair.substr(0, unit), unit == std::string::npos ? "" : pair.substr(unit + 1));
    start = end + 1;
  }
  return parameters;
}

}  // namespace eng::web

// The page's history went back: the phone's back key, through the window's own events.
extern "C" EMSCRIPTEN_KEEPALIVE void pondro_web_back() {
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.state = SDL_PRESSED;
  press.key.keysym.sym = SDLK_AC_BACK;
  press.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&press);
}
