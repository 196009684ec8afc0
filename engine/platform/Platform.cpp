/*
 * Answers the game's questions about its device from one shared Settings object, which the setters
 * change and a Statics reset puts back to its defaults. The system language is the one that was
 * set, or else is worked out from the process locale on each call. Quitting only raises a flag for
 * the player to poll, and a resolution change is passed on to Screen. Vibration goes to the
 * browser first on the web, then to an SDL haptic device that is opened on first use and kept
 * until the reset.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/platform/Screen.h"

namespace eng {
namespace {

constexpr int kDefaultGraphicsMemoryMB = 4096;

struct Settings {
  RuntimePlatform runtime = RuntimePlatform::Desktop;
  // Empty until a language is set; while it is empty, systemLanguage reads the locale.
  std::optional<std::string> language;
  int graphicsMemoryMB = kDefaultGraphicsMemoryMB;
  bool fullScreen = false;
  bool quitRequested = false;
};

Settings& settings() {
  // The initializer runs once, so the reset callback is registered once. The callback goes through
  // settings() itself and must therefore not run before this initializer has returned.
  static Settings instance = [] {
    Statics::onReset([] { settings() = Settings{}; });
    return Settings{};
  }();
  return instance;
}

// The first locale variable that is set, in glibc's order of precedence.
std::string_view processLocale() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to an empty text counts as unset, and the next one is tried.
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return "";
}

}  // namespace

RuntimePlatform Platform::runtime() { return settings().runtime; }

void Platform::setRuntime(RuntimePlatform platform) { settings().runtime = platform; }

std::string Platform::systemLanguage() {
  if (settings().language) return *settings().language;
  return languageOfLocale(processLocale());
}

void Platform::setSystemLanguage(std::string language) { settings().language = std::move(language); }

std::string Platform::languageOfLocale(std::string_view locale) {
  // "zh_TW.UTF-8:en" is cut to "zh_TW.UTF-8", which gives the language "zh" and the region "TW".
  locale = locale.substr(0, locale.find(':'));  // LANGUAGE may list several
  std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
  // The size check keeps the index inside the text and asks for at least one character after the
  // underscore, so "zh" and "zh_" have no region.
  std::string_view region = locale.size() > language.size() + 1 && locale[language.size()] == '_'
                                ? locale.substr(language.size() + 1, 2)
                                : std::string_view{};
  if (language == "zh") {
    // The script name decides as well: "zh-Hant" has no region here but is still Traditional.
    if (region == "TW" || region == "HK" || region == "MO" || locale.find("Hant") != std::string_view::npos) {
      return "ChineseTraditional";
    }
    return "ChineseSimplified";
  }
  // The empty code stands for a process with no locale variable set, and "C.UTF-8" is looked up as
  // "C"; both give English.
  static const std::pair<std::string_view, const char*> kNames[] = {
      {"en", "English"},  {"C", "English"},  {"POSIX", "English"}, {"", "English"},      {"fr", "French"},
      {"de", "German"},   {"es", "Spanish"}, {"it", "Italian"},    {"pt", "Portuguese"}, {"ru", "Russian"},
      {"ja", "Japanese"}, {"ko", "Korean"},  {"nl", "Dutch"},      {"tr", "Turkish"},    {"ar", "Arabic"},
  };
  for (auto [code, name] : kNames) {
    if (language == code) return name;
  }
  return "Unknown";
}

int Platform::graphicsMemoryMB() { return settings().graphicsMemoryMB; }

void Platform::setGraphicsMemoryMB(int megabytes) { settings().graphicsMemoryMB = megabytes; }

void Platform::setResolution(int width, int height, bool fullScreen) {
  // Stored before the size changes, so that a Screen listener asking isFullScreen() gets the new
  // answer.
  settings().fullScreen = fullScreen;
  Screen::setSize(width, height);
}

bool Platform::isFullScreen() { return settings().fullScreen; }

void Platform::quit() {
  Log::debug("quit requested");
  settings().quitRequested = true;
}

bool Platform::quitRequested() { return settings().quitRequested; }

namespace {

// The first haptic device, looked for once and kept open, since closing it ends the impulse.
struct HapticDevice {
  bool searched = false;
  SDL_Haptic* device = nullptr;

  SDL_Haptic* get() {
    if (searched) return device;
    // Set before the attempt, so that a failure is remembered too and later calls return null
    // without searching again.
    searched = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    if (SDL_NumHaptics() > 0) device = SDL_HapticOpen(0);
    // A device that cannot rumble is closed again, which makes get() return null.
    if (device && SDL_HapticRumbleInit(device) != 0) close();
    return device;
  }
  void close() {
    if (device) SDL_HapticClose(device);
    device = nullptr;
  }
};

HapticDevice& haptics() {
  static HapticDevice instance = [] {
    Statics::onReset([] {
      // The device is closed before its subsystem is shut down. SDL_WasInit skips the shutdown
      // when the subsystem never started or has already ended, and clearing `searched` allows a
      // new search.
      haptics().close();
      if (haptics().searched && SDL_WasInit(SDL_INIT_HAPTIC)) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
      haptics().searched = false;
    });
    return HapticDevice{};
  }();
  return instance;
}

}  // namespace

void Platform::vibrate(HapticStrength strength) {
  static const char* kNames[] = {"light", "medium", "heavy"};
  static const float kStrength[] = {0.3f, 0.6f, 1.0f};
  static const Uint32 kMillis[] = {20, 40, 60};
  // The enum's value indexes all three tables, so their order must follow HapticStrength: Heavy is
  // 2, full strength for 60 ms. The browser takes the duration alone.
  auto level = static_cast<size_t>(strength);
#ifdef __EMSCRIPTEN__
  // The page's Vibration API, where the browser has one; browsers refuse it before the player
  // has touched the page.
  // clang-format off
  if (EM_ASM_INT({
        const touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
        return navigator.vibrate && touched && navigator.vibrate($0) ? 1 : 0;
      }, kMillis[level])) {
    return;
  }
  // clang-format on
#endif
  if (SDL_Haptic* device = haptics().get()) {
    SDL_HapticRumblePlay(device, kStrength[level], kMillis[level]);
  } else {
    Log::debug(std::string("haptic ") + kNames[level] + " (no haptic device)");
  }
}

}  // namespace eng
