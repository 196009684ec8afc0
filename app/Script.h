#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {
class World;
}  // namespace eng

// A step of a script that could not be read or done: its line (from 1) and why.
struct ScriptError {
  int line = 0;
  std::string why;
};

// Steps played through the world's input as a player would play them, one a line:
//
//   wait N             let N frames pass
//   wait-for PATH [N]  until the node at PATH exists and is active (at most N frames, 600 by default)
//   tap PATH           press and release at the centre of the node at PATH (whatever is in front
//                      there receives it, as under a finger)
//   tap X Y            the same at a point of the picture, in pixels from its top-left corner
//   press COMMAND      tap the one button with that command that a finger can reach, at its centre
//   key NAME           a key: back (escape), enter, backspace, delete, left, right, home, end
//   shot FILE          write the last frame drawn as a PNG file
//   log TEXT           write TEXT to the debug log
//
// Blank lines and lines starting with "#" are skipped. Paths are node paths as the templates
// give them ("Canvas/setting/panel/close"), from a root node of the active or persistent scene.
class Script {
 public:
  // Frames a wait-for gives its node when the step names no other number.
  static constexpr int kDefaultWaitForFrames = 600;

  struct Step {
    enum class Kind { Wait, WaitFor, TapNode, TapPoint, Press, Key, Shot, Log };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string text;    // the path, command, file or text of the step
    int frames = 0;      // wait, wait-for
    eng::Vec2 point{};   // tap X Y: pixels from the top-left corner
    eng::Key key{};      // key
    std::string source;  // the line as written, for the log
  };

  // The script of `text`; the error names the first line that is no step.
  static std::optional<Script> parse(std::string_view text, ScriptError& error);
  // The script in `file` (line 0 of the error: the file could not be read).
  static std::optional<Script> load(const std::string& file, ScriptError& error);

  // Some step writes a picture, so the frames have to be kept.
  bool takesShots() const;

  // Plays the steps in order on `world`. `frame` runs one frame and answers false when the run
  // has to end (the window closed, the process asked to stop): the step playing then fails.
  // None when every step was done; otherwise the step that failed.
  std::optional<ScriptError> run(eng::World& world, const std::function<bool()>& frame) const;

 private:
  explicit Script(std::vector<Step> steps);

  std::vector<Step> steps_;
};
