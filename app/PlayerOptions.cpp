#include "app/PlayerOptions.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

using Setter = std::function<std::string(PlayerOptions&, std::string_view value)>;

struct Flag {
  bool takesValue;
  Setter set;
};

template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Setter count(std::optional<int> PlayerOptions::*field, std::string_view flag) {
  return [field, flag](PlayerOptions& options, std::string_view value) -> std::string {
    auto number = parseNumber<int>(value);
    if (!number || *number < 0)
      return std::string(flag) + " needs a whole number of 0 or more, got '" + std::string(value) + "'";
    options.*field = *number;
    return {};
  };
}

Setter text(std::string PlayerOptions::*field) {
  return [field](PlayerOptions& options, std::string_view value) -> std::string {
    options.*field = std::string(value);
    return {};
  };
}

Setter oneOf(std::string PlayerOptions::*field, std::string_view flag,
             std::initializer_list<std::string_view> allowed) {
  std::vector<std::string_view> choices(allowed);
  return [field, flag, choices](PlayerOptions& options, std::string_view value) -> std::string {
    for (auto choice : choices) {
      if (value == choice) {
        options.*field = std::string(value);
        return {};
      }
    }
    std::string list;
    for (auto choice : choices) {
      if (!list.empty()) list += '|';
      list += choice;
    }
    return std::string(flag) + " must be " + list + ", got '" + std::string(value) + "'";
  };
}

std::string setSize(PlayerOptions& options, std::string_view value) {
  auto x = value.find('x');
  auto width = x == std::string_view::npos ? std::nullopt : parseNumber<int>(value.substr(0, x));
  auto height = x == std::string_view::npos ? std::nullopt : parseNumber<int>(value.substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0) {
    return "--size needs WIDTHxHEIGHT in pixels, got '" + std::string(value) + "'";
  }
  options.width = *width;
  options.height = *height;
  return {};
}

std::string setSeed(PlayerOptions& options, std::string_view value) {
  auto seed = parseNumber<uint64_t>(value);
  if (!seed) return "--seed needs a whole number of 0 or more, got '" + std::string(value) + "'";
  options.seed = *seed;
  return {};
}

Setter toggle(bool PlayerOptions::*field) {
  return [field](PlayerOptions& options, std::string_view) -> std::string {
    options.*field = true;
    return {};
  };
}

const std::map<std::string_view, Flag>& flags() {
  static const std::map<std::string_view, Flag> table = {
      {"--help", {false, toggle(&PlayerOptions::help)}},
      {"--version", {false, toggle(&PlayerOptions::version)}},
      {"--headless", {false, toggle(&PlayerOptions::headless)}},
      {"--frames", {true, count(&PlayerOptions::frames, "--frames")}},
      {"--seed", {true, setSeed}},
      {"--data-dir", {true, text(&PlayerOptions::dataDir)}},
      {"--lang", {true, oneOf(&PlayerOptions::language, "--lang", {"zh", "en"})}},
      {"--size", {true, setSize}},
      {"--screenshot", {true, text(&PlayerOptions::screenshotFile)}},
      {"--scene", {true, text(&PlayerOptions::sceneName)}},
      {"--autoplay", {true, count(&PlayerOptions::autoplayLevels, "--autoplay")}},
      {"--host", {true, oneOf(&PlayerOptions::host, "--host", {"none", "dev"})}},
      {"--server", {true, text(&PlayerOptions::serverUrl)}},
      {"--log", {true, text(&PlayerOptions::logFile)}},
  };
  return table;
}

}  // namespace

PlayerOptionsResult parsePlayerOptions(std::span<const std::string_view> args) {
  PlayerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool inlineValue = false;
    if (auto equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      inlineValue = true;
    }
    auto flag = flags().find(arg);
    if (flag == flags().end()) return {std::nullopt, "unknown flag " + std::string(arg) + " (see --help)"};
    if (flag->second.takesValue && !inlineValue) {
      if (i + 1 == args.size()) return {std::nullopt, std::string(arg) + " needs a value"};
      value = args[++i];
    } else if (!flag->second.takesValue && inlineValue) {
      return {std::nullopt, std::string(arg) + " takes no value"};
    }
    if (auto error = flag->second.set(options, value); !error.empty()) return {std::nullopt, error};
  }
  if (options.dataDir.empty()) options.dataDir = defaultDataDir();
  return {options, {}};
}

std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pondro";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pondro";
  return "pondro-data";
}

std::string playerUsage() {
  return R"(Usage: pondro [FLAGS]
Plays Pondro, the tile-link puzzle.

  --headless          run without a window (offscreen rendering)
  --frames N          stop after N frames (headless frames are 1/60 s each)
  --seed N            seed the random generator, for a reproducible run
  --data-dir DIR      keep the player's progress in DIR
                      (default $XDG_DATA_HOME/pondro or ~/.local/share/pondro)
  --lang zh|en        language of the texts (default: the system language)
  --size WxH          window size in pixels (default: a 9:19.5 portrait window)
  --screenshot FILE   write the last frame as a PNG file
  --scene NAME        start in the scene NAME
  --autoplay N        play N levels by itself and print a JSON summary
  --host none|dev     the mobile host: none, or the development host that simulates adverts
  --server URL        base URL of the game server
  --log FILE          append the debug log to FILE
  --version           print the version and exit
  --help              print this text and exit
)";
}
