// Scripts of player steps: what they read, and what each step does to a stepped world through
// its input.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A canvas of 720 × 1280 at scale 1 holding a button "ok" and a dialog whose mask covers all
// but its own button "close"; the scene under the dialog has a "close" button of its own.
class ScriptTest : public WorldTest {
 protected:
  // The dialog fills the canvas but starts closed, so the scene's buttons can be reached until a
  // test opens it. One frame runs before any script does.
  void SetUp() override {
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    // Positions count from the canvas centre with y upwards, so this centre lies at 360 across and
    // 1280 / 2 + 400 = 1040 down from the top left, the point a script can tap.
    ok = &button(canvas, "ok", "ok", {0, -400});
    underClose = &button(canvas, "close", "close", {0, 400});
    dialog = world.createNode("dialog", canvas);
    dialog->setActive(false);
    eng::Node* mask = world.createNode("mask", dialog);
    mask->addComponent<eng::Image>();
    eng::RectTransform(*mask).fillParent();
    eng::RectTransform(*dialog).fillParent();
    // Created after the mask, so it lies in front of it and stays within reach while the mask
    // covers the rest.
    dialogClose = &button(dialog, "close", "close", {0, 0});
    world.step(1.0f / 60);
  }

  // The name and the command are given apart, because scripts find a node by its path but a button
  // by its command. Each click records the node's path, which tells two buttons of one command
  // apart.
  eng::Button& button(eng::Node* parent, const std::string& name, const std::string& command, eng::Vec2 at) {
    eng::Node* node = world.createNode(name, parent);
    node->addComponent<eng::Image>();
    node->rect().sizeDelta = {200, 100};
    node->setAnchoredPosition(at);
    auto& added = node->addComponent<eng::Button>();
    added.setCommand(command);
    added.onClick.addListener([this, node] { clicks.push_back(node->path()); });
    return added;
  }

  // A script that does not parse fails the test here with its line and reason. The empty script
  // then stands in, so that the caller can go on without reading an empty optional.
  Script script(const std::string& text) {
    ScriptError error;
    std::optional<Script> parsed = Script::parse(text, error);
    EXPECT_TRUE(parsed) << error.line << ": " << error.why;
    return parsed ? *parsed : *Script::parse("", error);
  }

  // Plays `text` with 1/60 s frames, at most `frameLimit` of them; `beforeFrame` hears the
  // number of each frame before it runs.
  std::optional<ScriptError> play(const std::string& text, int frameLimit = 10000,
                                  const std::function<void(int)>& beforeFrame = {}) {
    // Only the frame count starts anew with each play; the clicks add up over several plays until
    // a test clears them.
    frames = 0;
    return script(text).run(world, [&] {
      // The limit is checked before counting, so the count never passes it: with a limit of 5 the
      // sixth call returns false and the count stays at 5. That false tells the script that the
      // run is over.
      if (frames == frameLimit) return false;
      ++frames;
      if (beforeFrame) beforeFrame(frames);
      world.step(1.0f / 60);
      return true;
    });
  }

  eng::Node* canvas = nullptr;
  eng::Node* dialog = nullptr;
  eng::Button* ok = nullptr;
  eng::Button* underClose = nullptr;
  eng::Button* dialogClose = nullptr;
  // The paths of the clicked buttons, in the order of the clicks.
  std::vector<std::string> clicks;
  int frames = 0;
};

TEST_F(ScriptTest, ALineThatIsNoStepIsNamedWithItsNumberBeforeAnythingRuns) {
  struct Case {
    const char* line;
    const char* why;
  };
  for (auto [line, why] : std::vector<Case>{
           {"jump 3", "no step \"jump\" (wait, wait-for, tap, press, key, shot, log)"},
           {"wait", "wait needs a number of frames, 0 or more, got \"\""},
           {"wait -2", "wait needs a number of frames, 0 or more, got \"-2\""},
           {"wait 1.5", "wait needs a number of frames, 0 or more, got \"1.5\""},
           {"wait-for", "wait-for needs the path of a node"},
           {"wait-for Canvas/ok 0", "wait-for needs a time-out of 1 frame or more, got 0"},
           {"tap", "tap needs the path of a node, or X Y in pixels"},
           {"press", "press needs the command of a button"},
           {"key space",
            "key needs one of back, escape, enter, backspace, delete, left, right, home, end; got \"space\""},
           {"shot", "shot needs the file to write"},
       }) {
    ScriptError error;
    EXPECT_FALSE(Script::parse("# steps\n\nwait 1\r\n  " + std::string(line) + "\nwait 1\n", error)) << line;
    EXPECT_EQ(error.line, 4) << line;
    EXPECT_EQ(error.why, why);
  }
  ScriptError error;
  EXPECT_FALSE(Script::load((std::filesystem::temp_directory_path() / "no-such-script.txt").string(), error));
  EXPECT_EQ(error.line, 0);
  EXPECT_THAT(error.why, HasSubstr("cannot be read"));
}

// Only a regular file of a sensible size is read: a device, a pipe or a huge file would take all
// the memory there is (or wait for a writer forever).
TEST(ScriptFile, OnlyARegularFileWithinItsCapIsRead) {
  TempDir dir;
  const auto huge = dir.write("huge.txt", "wait 1\n");
  // 2 << 30 is the 2147483648 bytes that the message must name; the cap of 1048576 is 1 << 20.
  std::filesystem::resize_file(huge, uint64_t{2} << 30);  // sparse
  const auto fifo = dir.path() / "fifo";
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {huge.string(), "2147483648 bytes, more than the 1048576 it may have"},
      {fifo.string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
  };
  for (const auto& [file, why] : cases) {
    ScriptError error;
    EXPECT_FALSE(Script::load(file, error)) << file;
    EXPECT_EQ(error.why, why) << file;
  }
}

TEST_F(ScriptTest, TapsANodeOrAPointWhereAFingerWould) {
  EXPECT_EQ(play("tap Canvas/ok\ntap 360 1040\n"), std::nullopt) << "the button's centre, from the top left";
  EXPECT_THAT(clicks, ElementsAre("Canvas/ok", "Canvas/ok"));
  EXPECT_EQ(frames, 4) << "a press and a release, a frame after each";

  dialog->setActive(true);
  clicks.clear();
  // A tap succeeds once the finger has touched the place, whatever lies there. Only the empty list
  // of clicks shows that the mask took it, whereas a press of a covered button fails.
  EXPECT_EQ(play("tap Canvas/ok\n"), std::nullopt);
  EXPECT_TRUE(clicks.empty()) << "the dialog's mask is in front of it";

  auto failed = play("wait 1\ntap Canvas/nothing\n");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->line, 2);
  EXPECT_EQ(failed->why, "tap Canvas/nothing: no node \"Canvas/nothing\"");
  ok->node()->setActive(false);
  EXPECT_EQ(play("tap Canvas/ok")->why, "tap Canvas/ok: the node \"Canvas/ok\" is not active");
  // The picture is 1280 pixels high, so 1300 down is past its lower edge.
  EXPECT_EQ(play("tap 360 1300")->why,
            "tap 360 1300: the point lies off the picture, at (360, 1300) of a 720 × 1280 picture");
}

TEST_F(ScriptTest, PressesTheOneButtonOfTheCommandThatAFingerCanReach) {
  EXPECT_EQ(play("press close\n"), std::nullopt) << "the dialog is closed: only the scene's one is there";
  dialog->setActive(true);
  // The wait runs a frame with the dialog open before the press looks for its button. The mask now
  // covers the scene's own "close", which leaves the dialog's as the one match.
  EXPECT_EQ(play("wait 1\npress close\n"), std::nullopt);
  EXPECT_THAT(clicks, ElementsAre("Canvas/close", "Canvas/dialog/close"));

  EXPECT_EQ(play("press ok")->why,
            "press ok: no button with the command \"ok\" can be pressed; Canvas/ok is covered by Canvas/dialog/mask");
  dialog->setActive(false);
  // With the dialog closed, both of the scene's buttons now carry "close" and can be reached. The
  // press must fail and name them both rather than choose one.
  ok->setCommand("close");
  EXPECT_EQ(play("wait 1\npress close")->why,
            "press close: 2 buttons with the command \"close\": Canvas/ok, Canvas/close");
  ok->setCommand("ok");
  // The button is still found, so the reason must differ from the one for a command that no button
  // has.
  ok->node()->addComponent<eng::CanvasGroup>().setInteractable(false);
  EXPECT_EQ(play("press ok")->why, "press ok: Canvas/ok is not interactable now");
  EXPECT_EQ(play("press buy")->why, "press buy: no button with the command \"buy\" can be pressed");
}

TEST_F(ScriptTest, WaitsForANodeToShowOrFailsAfterItsTimeOut) {
  // Makes a hook that keeps the dialog closed before the given frame and open from it on. It acts
  // before the frame runs, so frame 30 is the first to see the dialog.
  auto showDialogAt = [this](int frame) { return [this, frame](int at) { dialog->setActive(at >= frame); }; };
  EXPECT_EQ(play("wait-for Canvas/dialog/close 40\n", 10000, showDialogAt(30)), std::nullopt);
  EXPECT_EQ(frames, 30) << "no longer than it takes";

  dialog->setActive(false);
  // The hook would open the dialog at frame 30, but the step gives up after 20, while the node is
  // there and inactive.
  auto failed = play("wait-for Canvas/dialog/close 20\n", 10000, showDialogAt(30));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->why,
            "wait-for Canvas/dialog/close 20: no active node \"Canvas/dialog/close\" after 20 frames (it is there, "
            "inactive)");
  EXPECT_EQ(frames, 20);
  // Without a number the step waits 600 frames, well within the 10000 that a play allows by
  // default.
  EXPECT_EQ(play("wait-for Canvas/none")->why, "wait-for Canvas/none: no active node \"Canvas/none\" after 600 frames");
}

TEST_F(ScriptTest, KeysGoWhereTheKeyboardsDoAndLogLinesToTheLog) {
  std::vector<eng::Key> keys;
  // No input field has the focus here, so the keys arrive at this event. The script's "back" comes
  // through as Escape.
  world.service<eng::Input>().onUnfocusedKey.addListener([&keys](eng::Key key) { keys.push_back(key); });
  EXPECT_EQ(play("key back\nlog the back key is pressed\nkey enter\n"), std::nullopt);
  EXPECT_THAT(keys, ElementsAre(eng::Key::Escape, eng::Key::Enter));
  EXPECT_TRUE(log.contains("the back key is pressed"));
  EXPECT_TRUE(log.contains("script 1: key back")) << "each step is logged as it starts";
}

TEST_F(ScriptTest, AStepThatTheEndOfTheRunCutsShortFails) {
  auto failed = play("wait 2\nwait 10\npress ok\n", 5);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->line, 2);
  EXPECT_EQ(failed->why, "wait 10: the run ended before the step was done");
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ScriptTest, ShotWritesTheLastFrameDrawn) {
  TempDir dir;
  const std::string file = (dir.path() / "shot.png").string();
  // The renderer is opened only below, so at this point there is no picture to write.
  EXPECT_EQ(play("shot " + file)->why, "shot " + file + ": no frame has been drawn to write");
  ASSERT_TRUE(
      world.service<eng::Renderer>().open({.target = eng::RenderTarget::Offscreen, .width = 720, .height = 1280}));
  EXPECT_EQ(play("wait 1\nshot " + file), std::nullopt);
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  EXPECT_EQ(play("wait 1\nshot /no/such/folder/shot.png")->why,
            "shot /no/such/folder/shot.png: cannot write \"/no/such/folder/shot.png\"");
  // This is asked of the parsed script alone, without running it.
  EXPECT_TRUE(script("wait 1\nshot a.png").takesShots());
  EXPECT_FALSE(script("wait 1\ntap Canvas/ok").takesShots());
}

}  // namespace
