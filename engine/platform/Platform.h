#pragma once

#include <string>
#include <string_view>

namespace eng {

enum class RuntimePlatform { Desktop, Android, IPhone, WebGL };

enum class HapticStrength { Light, Medium, Heavy };

// What the game may ask of the device it runs on. On the desktop the answers come from the
// process environment and settings; tests (and the development host) set them.
class Platform {
 public:
  static RuntimePlatform runtime();
  static void setRuntime(RuntimePlatform platform);
  static bool isAndroid() { return runtime() == RuntimePlatform::Android; }

  // The system language as a language name ("ChineseSimplified", "English", …),
  // read from the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) unless set.
  static std::string systemLanguage();
  static void setSystemLanguage(std::string language);
  // The language name of a locale text such as "zh_CN.UTF-8"; "Unknown" for codes it does not know.
  static std::string languageOfLocale(std::string_view locale);

  // Graphics memory in MB (a setting on the desktop, 4096 unless changed).
  static int graphicsMemoryMB();
  static void setGraphicsMemoryMB(int megabytes);

  // Changes the rendering resolution (the screen size the UI lays out for).
  static void setResolution(int width, int height, bool fullScreen);
  static bool isFullScreen();

  // The game asks for the run to end (its quit button); the player stops after the frame.
  static void quit();
  static bool quitRequested();

  // A haptic impulse where the device has a haptic motor; otherwise a debug log line.
  static void vibrate(HapticStrength strength);
};

}  // namespace eng
