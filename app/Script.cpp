/*
 * Turns the text of a script into a list of steps and plays them on a world, frame by frame.
 * Parsing trims each line, picks a step kind by its first word and stops at the first line it
 * can't read, so a script is accepted whole or not at all. Running hands the steps in order to a
 * player object, which finds nodes and buttons in the world, feeds the input service and advances
 * time only through the caller's frame function. Failures travel up as optional texts, where an
 * empty optional means success, and the run ends at the first one with its line number.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/assets/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/RectTransform.h"

namespace {

using Step = Script::Step;
using Kind = Step::Kind;

// The script's finger: the first one of a touch screen, so that a mouse held in the window
// meanwhile does not interfere.
constexpr int kScriptFinger = 1;

// Two names may share a key, as back and escape do. The error text of the key step lists these
// names by hand, so a name added here has to be added there too.
constexpr std::pair<std::string_view, eng::Key> kKeys[] = {
    {"back", eng::Key::Escape},         {"escape", eng::Key::Escape}, {"enter", eng::Key::Enter},
    {"backspace", eng::Key::Backspace}, {"delete", eng::Key::Delete}, {"left", eng::Key::Left},
    {"right", eng::Key::Right},         {"home", eng::Key::Home},     {"end", eng::Key::End},
};

std::string_view trimmed(std::string_view text) {
  // The carriage return counts as blank, so a script saved with CRLF line ends reads the same as
  // one with plain newlines.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  // The search from the end can't fail here, because the check above has already found a character
  // that is not blank.
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The first word and the rest of the line after it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
  const auto end = line.find_first_of(" \t");
  if (end == std::string_view::npos) return {line, {}};
  return {line.substr(0, end), trimmed(line.substr(end))};
}

template <class Number>
std::optional<Number> number(std::string_view text) {
  Number value{};
  auto [end, error] = eng::fromChars(text.data(), text.data() + text.size(), value);
  // The number has to fill the whole text: "12" is read, while "12x", "1 2" and an empty text give
  // none. The tap and wait-for steps rely on this to tell numbers from paths.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// --- reading

// The step of one line that is not blank or a comment; the text is why it is none.
std::optional<Step> parseStep(std::string_view line, std::string& why) {
  const auto words = firstWord(line);
  const std::string_view verb = words.first, rest = words.second;
  Step step;
  step.source = std::string(line);
  step.text = std::string(rest);
  // Returning the value of this lambda sets the reason and gives the empty optional in one
  // statement.
  auto fail = [&why](std::string reason) {
    why = std::move(reason);
    return std::nullopt;
  };
  if (verb == "wait") {
    auto frames = number<int>(rest);
    if (!frames || *frames < 0) return fail("wait needs a number of frames, 0 or more, got " + inQuotes(rest));
    step.kind = Kind::Wait;
    step.frames = *frames;
  } else if (verb == "wait-for") {
    step.kind = Kind::WaitFor;
    step.frames = Script::kDefaultWaitForFrames;
    // Node names may hold blanks, so only the last word can be the time-out. "wait-for Canvas/My
    // Panel 30" waits for "Canvas/My Panel" up to 30 frames; if the last word is not a whole
    // number, it stays part of the path. A lone word is always the path, even "30".
    const auto lastBlank = rest.find_last_of(" \t");
    if (lastBlank != std::string_view::npos) {
      if (auto frames = number<int>(rest.substr(lastBlank + 1))) {
        if (*frames < 1) return fail("wait-for needs a time-out of 1 frame or more, got " + std::to_string(*frames));
        step.frames = *frames;
        step.text = std::string(trimmed(rest.substr(0, lastBlank)));
      }
    }
    if (step.text.empty()) return fail("wait-for needs the path of a node");
  } else if (verb == "tap") {
    auto [first, second] = firstWord(rest);
    // Only two numbers make a point. "tap 120 45.5" is one, but "tap 120" and "tap 120 45 6" are
    // taken as node paths, since the second part must be a single number.
    auto x = number<float>(first), y = number<float>(second);
    if (x && y) {
      step.kind = Kind::TapPoint;
      step.point = {*x, *y};
    } else {
      if (rest.empty()) return fail("tap needs the path of a node, or X Y in pixels");
      step.kind = Kind::TapNode;
    }
  } else if (verb == "press") {
    if (rest.empty()) return fail("press needs the command of a button");
    step.kind = Kind::Press;
  } else if (verb == "key") {
    const std::string_view name = rest;  // a structured binding cannot be captured everywhere
    auto key =
        std::find_if(std::begin(kKeys), std::end(kKeys), [name](const auto& known) { return known.first == name; });
    if (key == std::end(kKeys)) {
      return fail("key needs one of back, escape, enter, backspace, delete, left, right, home, end; got " +
                  inQuotes(rest));
    }
    step.kind = Kind::Key;
    step.key = key->second;
  } else if (verb == "shot") {
    if (rest.empty()) return fail("shot needs the file to write");
    step.kind = Kind::Shot;
  } else if (verb == "log") {
    step.kind = Kind::Log;
  } else {
    return fail("no step " + inQuotes(verb) + " (wait, wait-for, tap, press, key, shot, log)");
  }
  return step;
}

// --- playing

// The component that a click on `node` reaches: the first enabled click handler on it or above.
eng::Component* clickHandlerAt(eng::Node* node) {
  // A disabled handler doesn't stop the climb; the search goes on to the node's other components
  // and then to its parents. So a hit on a label inside a button ends at the button.
  for (; node; node = node->parent()) {
    for (const auto& component : node->components()) {
      if (component->isActiveAndEnabled() && dynamic_cast<eng::ClickHandler*>(component.get())) {
        return component.get();
      }
    }
  }
  return nullptr;
}

void collectButtons(const eng::Node& node, const std::string& command, std::vector<eng::Button*>& found) {
  // An inactive node ends its whole branch, as nothing below it can be active. A scene root is let
  // through even when it does not report itself active, so that its children are still searched.
  if (!node.activeInHierarchy() && !node.isSceneRoot()) return;
  for (eng::Button* button : node.getComponents<eng::Button>()) {
    if (button->isActiveAndEnabled() && button->command() == command) found.push_back(button);
  }
  for (const auto& child : node.children()) collectButtons(*child, command, found);
}

// Plays steps on a world, one frame at a time through `frame`.
class ScriptPlayer {
 public:
  ScriptPlayer(eng::World& world, const std::function<bool()>& frame) : world_(world), frame_(frame) {}

  // Why the step could not be done; none when it was.
  std::optional<std::string> play(const Step& step) {
    // A log step is left out here because it writes its own text to the same log below.
    if (step.kind != Kind::Log) eng::Log::debug("script " + std::to_string(step.line) + ": " + step.source);
    switch (step.kind) {
      case Kind::Wait:
        return frames(step.frames);
      case Kind::WaitFor:
        return waitFor(step.text, step.frames);
      case Kind::TapNode:
        return tapNode(step.text);
      case Kind::TapPoint:
        return tapPicturePoint(step.point);
      case Kind::Press:
        return press(step.text);
      case Kind::Key:
        // The frame after the key lets the world handle it before the next step looks at the
        // result.
        world_.service<eng::Input>().keyDown(step.key);
        return frames(1);
      case Kind::Shot:
        return shot(step.text);
      case Kind::Log:
        eng::Log::debug(step.text);
        return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> frames(int count) {
    // A count of 0 succeeds at once without running a frame.
    for (int i = 0; i < count; ++i) {
      if (!frame_()) return "the run ended before the step was done";
    }
    return std::nullopt;
  }

  eng::Node* activeNode(const std::string& path) const {
    eng::Node* node = world_.find(path);
    return node && node->activeInHierarchy() ? node : nullptr;
  }

  std::optional<std::string> waitFor(const std::string& path, int timeout) {
    // The node is looked for before the first frame, so one that is already active costs none.
    // With a time-out of 2 it is checked after 0, 1 and 2 frames, and the step fails at the third
    // check.
    for (int waited = 0; !activeNode(path); ++waited) {
      if (waited == timeout) {
        return "no active node " + inQuotes(path) + " after " + std::to_string(timeout) + " frames" +
               (world_.find(path) ? " (it is there, inactive)" : "");
      }
      if (auto stopped = frames(1)) return stopped;
    }
    return std::nullopt;
  }

  static bool onScreen(eng::Vec2 point) {
    const eng::Vec2 screen = eng::Screen::size();
    // The right and top edges are outside: on a screen 720 wide, x = 719.5 is on it and x = 720 is
    // not.
    return point.x >= 0 && point.y >= 0 && point.x < screen.x && point.y < screen.y;
  }

  static std::string describe(eng::Vec2 point) {
    const eng::Vec2 screen = eng::Screen::size();
    std::ostringstream text;
    // The height is flipped back, so that messages give points as the tap step takes them,
    // measured from the top-left corner.
    text << "(" << point.x << ", " << screen.y - point.y << ") of a " << screen.x << " × " << screen.y << " picture";
    return text.str();
  }

  // The centre of a node on the screen, where a finger aims at it.
  static eng::Vec2 centreOf(eng::Node& node) {
    eng::RectTransform layout(node);
    return layout.localToWorld(layout.rect().center());
  }

  // A press and a release at a screen point (origin bottom-left), a frame after each.
  std::optional<std::string> tap(eng::Vec2 point) {
    eng::Input& input = world_.service<eng::Input>();
    // The press gets a frame of its own, so the world sees the finger down before it goes up. If
    // the run ends in that frame, the release is not sent.
    input.pointerDown(kScriptFinger, point);
    if (auto stopped = frames(1)) return stopped;
    input.pointerUp(kScriptFinger, point);
    return frames(1);
  }

  std::optional<std::string> tapNode(const std::string& path) {
    eng::Node* node = world_.find(path);
    if (!node) return "no node " + inQuotes(path);
    if (!node->activeInHierarchy()) return "the node " + inQuotes(path) + " is not active";
    // The centre is measured after a layout pass, since earlier steps may have changed the tree
    // since the last one.
    eng::layoutNow();
    const eng::Vec2 centre = centreOf(*node);
    if (!onScreen(centre)) return "the centre of " + inQuotes(path) + " lies off the picture, at " + describe(centre);
    return tap(centre);
  }

  std::optional<std::string> tapPicturePoint(eng::Vec2 fromTopLeft) {
    // Scripts count y downwards and the screen counts it upwards: on a picture 1280 high, y = 100
    // in the script becomes 1180.
    const eng::Vec2 point{fromTopLeft.x, eng::Screen::size().y - fromTopLeft.y};
    if (!onScreen(point)) return "the point lies off the picture, at " + describe(point);
    return tap(point);
  }

  // The button that a finger reaches, among the active ones with the command. Buttons that are
  // off the picture or covered where their centre is do not count, so that a dialog's close
  // button is told from the one of the dialog under it.
  std::optional<std::string> press(const std::string& command) {
    eng::layoutNow();
    std::vector<eng::Button*> buttons;
    // Both scenes are searched because a button may live in either; the active scene's buttons
    // come first in the messages.
    for (eng::Scene* scene : {&world_.scenes().activeScene(), &world_.scenes().persistentScene()}) {
      collectButtons(scene->root(), command, buttons);
    }
    std::vector<eng::Button*> reachable;
    std::string unreachable;
    for (eng::Button* button : buttons) {
      const eng::Vec2 centre = centreOf(*button->node());
      // The raycast finds the frontmost graphic at the centre. The button counts only if the click
      // handler reached from that graphic is the button itself, which rules out one lying under
      // another panel.
      eng::Graphic* hit = onScreen(centre) ? eng::raycast(centre) : nullptr;
      if (hit && clickHandlerAt(hit->node()) == button) {
        reachable.push_back(button);
        continue;
      }
      unreachable += "; " + button->node()->path() +
                     (!onScreen(centre) ? " is off the picture"
                      : hit             ? " is covered by " + hit->node()->path()
                                        : " takes no touch");
    }
    // When no active button has the command, the list of reasons is empty and the message ends
    // after "pressed".
    if (reachable.empty()) return "no button with the command " + inQuotes(command) + " can be pressed" + unreachable;
    // Several reachable buttons are an error rather than a choice, so that a script does not
    // depend on the order of the tree.
    if (reachable.size() > 1) {
      std::string paths;
      for (eng::Button* button : reachable) paths += (paths.empty() ? "" : ", ") + button->node()->path();
      return std::to_string(reachable.size()) + " buttons with the command " + inQuotes(command) + ": " + paths;
    }
    eng::Button& button = *reachable.front();
    // This is checked only after the button is found to be the one in reach, so the message names
    // the button that refuses.
    if (!button.isInteractable()) return button.node()->path() + " is not interactable now";
    return tap(centreOf(*button.node()));
  }

  std::optional<std::string> shot(const std::string& file) {
    // The renderer has a picture to give only if it was opened to keep its frames, which the
    // callers decide from takesShots() before opening it.
    eng::Frame picture = world_.service<eng::Renderer>().lastFrame();
    if (picture.rgba.empty()) return "no frame has been drawn to write";
    if (!picture.savePng(file)) return "cannot write " + inQuotes(file);
    return std::nullopt;
  }

  eng::World& world_;
  // Held by reference, so the function must outlive the player; run() keeps the player as a local
  // for this reason.
  const std::function<bool()>& frame_;
};

}  // namespace

Script::Script(std::vector<Step> steps) : steps_(std::move(steps)) {}

std::optional<Script> Script::parse(std::string_view text, ScriptError& error) {
  std::vector<Step> steps;
  int lineNumber = 0;
  // The bound includes the end of the text, so a last line without a newline is read as well. For
  // "a\nb" the starts are 0 and 2, and then 4 ends the loop.
  for (size_t start = 0; start <= text.size(); ++lineNumber) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = trimmed(text.substr(start, end - start));
    // Moved on before the skip below, otherwise a blank line or comment would be read forever. The
    // line number advances in the loop header, so skipped lines are counted too.
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    std::optional<Step> step = parseStep(line, why);
    if (!step) {
      error = {lineNumber + 1, why};
      return std::nullopt;
    }
    step->line = lineNumber + 1;
    steps.push_back(std::move(*step));
  }
  return Script(std::move(steps));
}

std::optional<Script> Script::load(const std::string& file, ScriptError& error) {
  // A script is a few hundred lines; more is no script.
  constexpr uint64_t kMaxScriptBytes = uint64_t{1} << 20;
  std::string problem;
  std::optional<std::string> text = eng::readRegularTextFile(file, kMaxScriptBytes, problem);
  if (!text) {
    error = {0, problem};
    return std::nullopt;
  }
  return parse(*text, error);
}

bool Script::takesShots() const {
  return std::any_of(steps_.begin(), steps_.end(), [](const Step& step) { return step.kind == Kind::Shot; });
}

std::optional<ScriptError> Script::run(eng::World& world, const std::function<bool()>& frame) const {
  ScriptPlayer player(world, frame);
  for (const Step& step : steps_) {
    // The reason is put after the step as written, as in "tap Canvas/close: no node
    // "Canvas/close"". Later steps are not tried, since they build on the state this one should
    // have left.
    if (auto why = player.play(step)) return ScriptError{step.line, step.source + ": " + *why};
  }
  return std::nullopt;
}
