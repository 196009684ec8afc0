#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The player's command line.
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
  std::optional<int> autoplayLevels;  // levels to play by itself
  std::string host = "none";          // "none" or "dev"
  std::string serverUrl;              // the services' base address, without a trailing "/"; empty: none
  std::string caFile;                 // a PEM file of certificates trusted besides the system's; empty: none
  std::string renderer = "auto";      // a window's: "auto", "software" or "accelerated"
  std::string logFile;
  std::string scriptFile;                   // steps to play through the input, one a line
  std::optional<int64_t> clockStartMillis;  // --now: where the wall clock starts, in ms since the epoch
};

struct PlayerOptionsResult {
  std::optional<PlayerOptions> options;
  std::string error;  // one line naming the bad flag or value, when options is empty
};

PlayerOptionsResult parsePlayerOptions(std::span<const std::string_view> args);

// A page's address parameters (?lang=en&seed=7 …) as the player's flags of the same names:
// lang, seed, now, scene, frames, autoplay, host and server, each read by the flag's own rules.
// A parameter that is no such flag, or whose value the flag refuses, is left out with one line
// in `refused` (the run takes the default); `script` is not read here but handed back, since the
// page fetches it first. `base` flags (the page's data folder) come first.
struct AddressOptions {
  PlayerOptions options;
  std::string scriptPath;            // ?script, relative to the page; empty: none
  std::vector<std::string> refused;  // one line for each parameter left out
};
AddressOptions parseAddressParameters(const std::vector<std::pair<std::string, std::string>>& parameters,
                                      const std::vector<std::string>& base);
std::string playerUsage();
// $XDG_DATA_HOME/pondro, or ~/.local/share/pondro.
std::string defaultDataDir();
