/*
 * Reads the player's settings from command-line arguments, or from a page's address parameters, by
 * way of one table of flags. Each row of the table carries a setter that checks a value and either
 * stores it and returns an empty string, or returns one line of error and stores nothing. The
 * parser stops at the first error, so a caller gets either complete options or a message. The help
 * text is built from the same rows, and address parameters are rewritten as flags and sent through
 * the same parser. Environment variables are looked at only after the arguments, so a flag takes
 * precedence over them.
 */
#include "app/PlayerOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/core/Time.h"

namespace {

using Setter = std::function<std::string(PlayerOptions&, std::string_view value)>;

// No screen is wider or taller than this; a larger picture only costs time and memory.
constexpr int kMaxSide = 8192;
// A picture of the largest sides would take 256 MB a frame, and a sliver one pixel high scales
// the canvas up to gigabytes: the area and the ratio of the sides are bounded too.
constexpr int64_t kMaxArea = int64_t{8192} * 4096;
constexpr int kMaxAspect = 4;

// One row of the table. The views point at string literals, which live as long as the program, so
// neither the rows nor the setters that capture a flag's name need copies of them.
struct Flag {
  std::string_view name;
  std::string_view valueName;  // as the help shows it; empty for a flag without a value
  std::string_view help;       // may span lines
  Setter set;
  bool available = true;  // false: parsed as documented, but refused until the player does it
};

// Accepts a text only if all of it is the number. std::from_chars skips no leading spaces and
// takes no "+", an empty or overflowing text sets `error`, and the check on `end` refuses
// leftovers: "12px" stops at the "p" and gives nothing. For an unsigned type a minus sign is
// refused as well.
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Builds a setter for an optional count. Zero is a valid value and stays distinct from a flag that
// was not given: "--frames 0" stores 0, while without the flag the field stays empty.
Setter count(std::optional<int> PlayerOptions::*field, std::string_view flag) {
  return [field, flag](PlayerOptions& options, std::string_view value) -> std::string {
    auto number = parseNumber<int>(value);
    if (!number || *number < 0)
      return std::string(flag) + " needs a whole number of 0 or more, got '" + std::string(value) + "'";
    options.*field = *number;
    return {};
  };
}

// Builds a setter that takes any value unchecked, even an empty one; "--scene=" therefore leaves
// the field as if the flag had not been given.
Setter text(std::string PlayerOptions::*field) {
  return [field](PlayerOptions& options, std::string_view value) -> std::string {
    options.*field = std::string(value);
    return {};
  };
}

Setter oneOf(std::string PlayerOptions::*field, std::string_view flag,
             std::initializer_list<std::string_view> allowed) {
  // The list is copied into a vector because the array behind an initializer_list is gone once the
  // call that built it ends, while the returned setter lives on in the table.
  std::vector<std::string_view> choices(allowed);
  return [field, flag, choices](PlayerOptions& options, std::string_view value) -> std::string {
    for (auto choice : choices) {
      if (value == choice) {
        options.*field = std::string(value);
        return {};
      }
    }
    // The error names the choices in the order they were given, joined as in the help, for example
    // "zh|en".
    std::string list;
    for (auto choice : choices) {
      if (!list.empty()) list += '|';
      list += choice;
    }
    return std::string(flag) + " must be " + list + ", got '" + std::string(value) + "'";
  };
}

std::string setSize(PlayerOptions& options, std::string_view value) {
  // Splits at the first "x": "720x1560" gives 720 and 1560. A second "x" stays in the height, as
  // in "720x1560x2", and makes it fail to parse.
  auto x = value.find('x');
  auto width = x == std::string_view::npos ? std::nullopt : parseNumber<int>(value.substr(0, x));
  auto height = x == std::string_view::npos ? std::nullopt : parseNumber<int>(value.substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0) {
    return "--size needs WIDTHxHEIGHT in pixels, got '" + std::string(value) + "'";
  }
  if (*width > kMaxSide || *height > kMaxSide) {
    return "--size is at most " + std::to_string(kMaxSide) + " pixels a side, got '" + std::string(value) + "'";
  }
  // A size can pass the check on its sides and still fail here: 8192x4096 is exactly the limit of
  // 33554432 pixels, and 8192x4097 is over it.
  if (int64_t{*width} * *height > kMaxArea) {
    return "--size is at most " + std::to_string(kMaxArea) + " pixels in all, got '" + std::string(value) + "'";
  }
  // Multiplying avoids the rounding of an integer division: 401x100 is refused because 401 > 400,
  // though 401 / 100 would round down to an allowed 4. The sides are already bounded by kMaxSide,
  // so the products stay far below the range of int; keep this check after that one.
  if (*width > kMaxAspect * *height || *height > kMaxAspect * *width) {
    return "--size has at most " + std::to_string(kMaxAspect) + " times one side for the other, got '" +
           std::string(value) + "'";
  }
  // Both sides are stored only after every check, so a refused size never leaves half of itself
  // behind.
  options.width = *width;
  options.height = *height;
  return {};
}

std::string setSeed(PlayerOptions& options, std::string_view value) {
  // Parsed as unsigned 64-bit, so the whole range up to 18446744073709551615 can be a seed, and
  // "-1" is refused rather than wrapped round.
  auto seed = parseNumber<uint64_t>(value);
  if (!seed) return "--seed needs a whole number of 0 or more, got '" + std::string(value) + "'";
  options.seed = *seed;
  return {};
}

// An empty folder would mean no folder at all, and the store would silently go elsewhere.
std::string setDataDir(PlayerOptions& options, std::string_view value) {
  if (value.empty()) return "--data-dir needs a folder, got ''";
  options.dataDir = std::string(value);
  return {};
}

// The picture is written after the run; a folder that is not there would waste the run.
std::string setScreenshot(PlayerOptions& options, std::string_view value) {
  // A bare file name such as "shot.png" has an empty parent path. That means the working folder,
  // so it passes without a check.
  std::filesystem::path folder = std::filesystem::path(value).parent_path();
  // With an error_code, is_directory answers false on a file system error instead of throwing, and
  // the user gets the line below.
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    return "--screenshot needs a folder that exists, and '" + folder.string() + "' does not";
  }
  options.screenshotFile = std::string(value);
  return {};
}

// An http or https address with a host, kept without its trailing "/", so that the services'
// paths (which start with "/") can follow it.
std::string setServer(PlayerOptions& options, std::string_view value) {
  std::string_view rest = value;
  bool web = rest.starts_with("http://") || rest.starts_with("https://");
  if (web) rest.remove_prefix(rest.find("//") + 2);
  bool spaces = value.find_first_of(" \t\r\n") != std::string_view::npos;
  if (!web || rest.empty() || rest.front() == '/' || spaces || value.find_first_of("?#") != std::string_view::npos) {
    return "--server needs an http:// or https:// address such as http://127.0.0.1:8080, got '" + std::string(value) +
           "'";
  }
  while (value.ends_with('/')) value.remove_suffix(1);
  options.serverUrl = std::string(value);
  return {};
}

// A development server's certificate is of no use to the player unless it can be read as PEM;
// the run would otherwise fail every request to it with a less helpful error.
std::string caFileProblem(std::string_view file, std::string_view source) {
  std::error_code error;
  // Only a regular file is opened; a folder, a missing path or an empty name falls through to the
  // error. `source` lets the flag and the environment variable share this check while each is
  // named in its own message.
  if (std::filesystem::is_regular_file(file, error)) {
    std::ifstream in{std::string(file)};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This looks for the opening marker of a certificate only; the contents are not parsed here.
    if (text.find("-----BEGIN CERTIFICATE-----") != std::string::npos) return {};
  }
  return std::string(source) + " needs a PEM file of certificates that can be read, and '" + std::string(file) +
         "' is none";
}

std::string setCaFile(PlayerOptions& options, std::string_view value) {
  // The problem text doubles as the setter's error, so an empty one means that the file may be
  // stored.
  if (auto problem = caFileProblem(value, "--ca-file"); !problem.empty()) return problem;
  options.caFile = std::string(value);
  return {};
}

// The script is read before the run starts; one that cannot be read would waste the run.
std::string setScript(PlayerOptions& options, std::string_view value) {
  std::error_code error;
  // Opening a temporary stream tests that the file can be read, and closes it again at once. Only
  // the path is kept.
  if (!std::filesystem::is_regular_file(value, error) || !std::ifstream(std::string(value))) {
    return "--script needs a file that can be read, and '" + std::string(value) + "' is none";
  }
  options.scriptFile = std::string(value);
  return {};
}

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS", local time: a moment the local calendar has.
std::string setNow(PlayerOptions& options, std::string_view value) {
  // Reads `digits` characters at a fixed position. The length check comes first because substr
  // throws when it starts beyond the end, and the value may be of any length.
  auto field = [value](size_t at, size_t digits) -> std::optional<int> {
    if (at + digits > value.size()) return std::nullopt;
    return parseNumber<int>(value.substr(at, digits));
  };
  auto separated = [value](size_t at, char separator) { return at < value.size() && value[at] == separator; };
  const bool withSeconds = value.size() == 19 && separated(16, ':');
  // Only lengths of 16 and 19 fit, so a suffix such as "Z" is refused. The separators are checked
  // here and the numbers on their own below.
  const bool shaped = (value.size() == 16 || withSeconds) && separated(4, '-') && separated(7, '-') &&
                      separated(10, 'T') && separated(13, ':');
  // "2027-01-05T09:30" gives 2027, 1, 5, 9 and 30, with 0 for the seconds. These reads also run on
  // a misshapen value, where a field beyond the end is simply empty.
  auto year = field(0, 4), month = field(5, 2), day = field(8, 2), hour = field(11, 2), minute = field(14, 2);
  auto second = withSeconds ? field(17, 2) : std::optional<int>(0);
  std::optional<int64_t> millis;
  if (shaped && year && month && day && hour && minute && second) {
    millis = eng::Clock::millisOfLocalTime({*year, *month, *day, *hour, *minute, *second});
  }
  if (!millis) {
    return "--now needs a local date and time such as 2027-01-05T09:30 (seconds may follow), got '" +
           std::string(value) + "'";
  }
  options.clockStartMillis = *millis;
  return {};
}

// Builds a setter for a flag without a value. It ignores its second argument, since the parser
// refuses "--headless=x" before calling it.
Setter toggle(bool PlayerOptions::*field) {
  return [field](PlayerOptions& options, std::string_view) -> std::string {
    options.*field = true;
    return {};
  };
}

// In the order the help lists them.
const std::vector<Flag>& flags() {
  // Built on the first call and kept until the program ends, so the pointers that findFlag returns
  // into it stay valid.
  static const std::vector<Flag> table = {
      {"--headless", "", "run without a window (offscreen rendering)", toggle(&PlayerOptions::headless)},
      {"--frames", "N", "stop after N frames (headless frames are 1/60 s each)",
       count(&PlayerOptions::frames, "--frames")},
      {"--seed", "N", "seed the random generator, for a reproducible run", setSeed},
      {"--data-dir", "DIR",
       "keep the player's progress in DIR\n(default $XDG_DATA_HOME/pondro or ~/.local/share/pondro)", setDataDir},
      {"--size", "WxH",
       "the window (or the headless picture) in pixels, at most 8192 a side,\n"
       "8192x4096 in all and 4 times one side for the other\n"
       "(default: a 9:19.5 portrait window that fits the screen; headless 720x1560)",
       setSize},
      {"--screenshot", "FILE", "write the last frame as a PNG file", setScreenshot},
      {"--scene", "NAME", "start in the scene NAME", text(&PlayerOptions::sceneName)},
      {"--lang", "zh|en", "the language of the texts (default: the system language)",
       oneOf(&PlayerOptions::language, "--lang", {"zh", "en"})},
      {"--log", "FILE", "append the debug log to FILE", text(&PlayerOptions::logFile)},
      {"--server", "URL",
       "talk to the game's services and content host at URL (pondro-server prints it);\n"
       "without it the player sends nothing",
       setServer},
      {"--ca-file", "FILE",
       "trust the certificates of the PEM file FILE as well as the system's, such\n"
       "as a development server's self-signed one; PONDRO_CA_FILE names one too,\n"
       "and the flag wins",
       setCaFile},
      {"--host", "none|dev",
       "the phone's host application: none (the default, as on the desktop:\n"
       "every host call gives its default, a video succeeds at once) or dev,\n"
       "a simulated one with adverts and videos (PONDRO_DEVHOST names its file)",
       oneOf(&PlayerOptions::host, "--host", {"none", "dev"})},
      {"--script", "FILE",
       "play the steps of FILE through the input, one a line, then stop:\n"
       "wait N (frames), wait-for PATH [N], tap PATH, tap X Y (pixels from the\n"
       "top left), press COMMAND, key NAME (back, enter …), shot FILE, log TEXT;\n"
       "a step that cannot be done names its line, and the run fails",
       setScript},
      {"--now", "DATE-TIME",
       "start the clock at that local time, e.g. 2027-01-05T09:30; it runs on\n"
       "from there, and every day and countdown of the game follows it",
       setNow},
      {"--renderer", "auto|software|accelerated",
       "how a window is drawn: auto (the default) takes the accelerated renderer only\n"
       "where a graphics processor draws for the display; --log names the one taken",
       oneOf(&PlayerOptions::renderer, "--renderer", {"auto", "software", "accelerated"})},
      {"--version", "", "print the version and exit", toggle(&PlayerOptions::version)},
      {"--help", "", "print this text and exit (also -h)", toggle(&PlayerOptions::help)},
      {"--autoplay", "N",
       "play N levels by itself, tapping the tiles as a player does, and print one\n"
       "JSON line per level; starts on the board unless --scene says otherwise",
       count(&PlayerOptions::autoplayLevels, "--autoplay")},
  };
  return table;
}

// Names must match in full; there are no abbreviations. The result is null for an unknown name.
const Flag* findFlag(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const Flag& flag : flags()) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

}  // namespace

// Arguments are read from left to right into one PlayerOptions. A repeated flag with a value
// overwrites the earlier one, so the last wins; parseAddressParameters relies on this to let its
// parameters override the base flags.
PlayerOptionsResult parsePlayerOptions(std::span<const std::string_view> args) {
  PlayerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool inlineValue = false;
    // Splits at the first "=" only, so a value may contain more of them: "--log=a=b.txt" gives the
    // name "--log" and the value "a=b.txt". `inlineValue` is needed because "--log=" has a value,
    // though an empty one.
    if (auto equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      inlineValue = true;
    }
    const Flag* flag = findFlag(arg);
    if (!flag) return {std::nullopt, "unknown flag " + std::string(arg) + " (see --help)"};
    if (!flag->available) return {std::nullopt, std::string(arg) + " is not available yet"};
    bool takesValue = !flag->valueName.empty();
    if (takesValue && !inlineValue) {
      if (i + 1 == args.size()) return {std::nullopt, std::string(arg) + " needs a value"};
      // The next argument is taken as it stands, even if it starts with "--". Advancing `i` keeps
      // the loop from reading it again as a flag.
      value = args[++i];
    } else if (!takesValue && inlineValue) {
      return {std::nullopt, std::string(arg) + " takes no value"};
    }
    if (auto error = flag->set(options, value); !error.empty()) return {std::nullopt, error};
  }
  // The default is filled in after the loop, when it is known that no argument named a folder.
  if (options.dataDir.empty()) options.dataDir = defaultDataDir();
  // The variable counts only if it is not empty and no flag named a file. It must pass the same
  // check as the flag, and a bad file fails the whole parse.
  if (const char* caFile = std::getenv("PONDRO_CA_FILE"); options.caFile.empty() && caFile && *caFile) {
    if (auto problem = caFileProblem(caFile, "PONDRO_CA_FILE"); !problem.empty()) return {std::nullopt, problem};
    options.caFile = caFile;
  }
  return {options, {}};
}

// Each parameter is first parsed alone, so that a bad one can be dropped without losing the rest.
// The accepted ones are then parsed together after `base`.
AddressOptions parseAddressParameters(const std::vector<std::pair<std::string, std::string>>& parameters,
                                      const std::vector<std::string>& base) {
  // Flags outside this list, such as "data-dir" or "log", cannot be set from an address.
  static constexpr std::string_view kParameters[] = {"lang",   "seed",     "now",  "scene",
                                                     "frames", "autoplay", "host", "server"};
  AddressOptions address;
  std::vector<std::string> args = base;
  for (const auto& [name, value] : parameters) {
    if (name == "script") {
      address.scriptPath = value;
      continue;
    }
    if (std::find(std::begin(kParameters), std::end(kParameters), name) == std::end(kParameters)) {
      address.refused.push_back("the address parameter '" + name + "' is not one the game takes; it is left out");
      continue;
    }
    // The "=" form ties the value to its name: {"seed", "7"} becomes "--seed=7", and a value that
    // is empty or starts with "--" cannot be taken for another flag.
    std::string arg = "--" + name + "=" + value;
    std::vector<std::string_view> alone = {arg};
    if (auto checked = parsePlayerOptions(alone); !checked.options) {
      address.refused.push_back(checked.error + "; the game runs with the default");
      continue;
    }
    args.push_back(std::move(arg));
  }
  // The views are made only once `args` has stopped growing; a later push_back could move the
  // strings and leave the views dangling.
  std::vector<std::string_view> views(args.begin(), args.end());
  auto parsed = parsePlayerOptions(views);
  if (parsed.options) {
    address.options = std::move(*parsed.options);
  } else {
    // Reached when the joint parse fails, for instance over a bad flag in `base`. The options then
    // keep their defaults, without the accepted parameters.
    address.refused.push_back(parsed.error);
  }
  return address;
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory.
std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pondro";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pondro";
  return "pondro-data";
}

std::string playerUsage() {
  constexpr size_t kHelpColumn = 22;
  std::string usage = "Usage: pondro [FLAGS]\nPlays Pondro, the tile-link puzzle.\n\n";
  std::string comingLater;
  for (const Flag& flag : flags()) {
    if (!flag.available) {
      comingLater += (comingLater.empty() ? "" : ", ") + std::string(flag.name);
      continue;
    }
    std::string line = "  " + std::string(flag.name);
    if (!flag.valueName.empty()) line += " " + std::string(flag.valueName);
    // Pads the flag to the help column, with at least one space after it. "  --frames N" has 12
    // characters and is filled up to 22; a flag longer than the column pushes its first help line
    // to the right.
    line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
    // A line break in the help text is followed by the column's width in spaces, so the further
    // lines align.
    for (char c : flag.help) line += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
    usage += line + '\n';
  }
  if (!comingLater.empty()) usage += "\nNot available yet: " + comingLater + ".\n";
  usage +=
      "\nPONDRO_ASSETS, when set, lists the folders of the resource tree, separated by ':'.\n"
      "Exit status: 0 on success, 1 when the run fails, 2 on bad flags (with one line on standard error).\n";
  return usage;
}
