#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The player's command line. The autoplay flag is refused until the player does what it asks;
// its field waits for it.
struct PlayerOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<int> frames;     // stop after this many frames
  std::optional<uint64_t> seed;  // seeds the one random generator
  std::string dataDir;           // where the player's progress is kept
  std::string language;          // "zh" or "en"; empty: the system language
  int width = 0, height = 0;     // the window or headless picture; 0: the default portrait one
  std::string screenshotFile;
  std::string sceneName;
  std::optional<int> autoplayLevels;
  std::string host = "none";      // "none" or "dev"
  std::string serverUrl;          // the services' base address, without a trailing "/"; empty: none
  std::string renderer = "auto";  // a window's: "auto", "software" or "accelerated"
  std::string logFile;
};

struct PlayerOptionsResult {
  std::optional<PlayerOptions> options;
  std::string error;  // one line naming the bad flag or value, when options is empty
};

PlayerOptionsResult parsePlayerOptions(std::span<const std::string_view> args);
std::string playerUsage();
// $XDG_DATA_HOME/pondro, or ~/.local/share/pondro.
std::string defaultDataDir();
