/*
 * Checks how a pointer finds its target and what becomes of a press: hit testing by draw order,
 * clicks, commands, drags and listener lifetimes. Most scenes stack boxes at the screen centre, so
 * that draw order, masks and canvas groups decide which one a raycast or tap at kCentre reaches.
 * Buttons from makeButton share one click counter, so a test reads the running total after each
 * step. Raw pointer events are queued on input() and take effect in the frame stepped after them,
 * while the tap and drag helpers are checked straight away.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CommandHandler.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/ScrollRect.h"

namespace {

using eng::Node;
using eng::Vec2;

// Maps a miss to "nothing", so hits and misses compare as plain strings and a failure prints node
// names.
std::string nameOf(eng::Graphic* graphic) { return graphic ? graphic->node()->name() : "nothing"; }

class InputTest : public UiTest {
 protected:
  // A button centred on the screen, counting its clicks.
  eng::Button& makeButton(Node* parent, std::string name, Vec2 offset = {}) {
    auto& button = makeBox(parent, std::move(name), offset)->addComponent<eng::Button>();
    // This listener is registered before those a test adds, and it counts for each button made
    // here, so clicks alone does not tell which button was hit.
    button.onClick.addListener([this] { ++clicks; });
    return button;
  }

  int clicks = 0;
};

TEST_F(InputTest, RaycastPicksTheFrontMostTargetInReverseDrawOrder) {
  Node* canvas = makeCanvas("back");
  Node* first = makeBox(canvas, "first");
  makeBox(canvas, "second");
  EXPECT_EQ(nameOf(eng::raycast(kCentre)), "second");  // a later sibling draws on top

  first->setAsLastSibling();
  EXPECT_EQ(nameOf(eng::raycast(kCentre)), "first");

  makeBox(first, "child", {}, {20, 20});
  EXPECT_EQ(nameOf(eng::raycast(kCentre)), "child");  // children draw over their parent

  Node* front = makeCanvas("front", 1);
  makeBox(front, "overlay");
  // Made last but sorted at -1, so this canvas must end up behind the first one; creation order
  // alone would put it in front.
  makeBox(makeCanvas("made later, sorted behind", -1), "underlay");
  std::vector<std::string> order;
  for (eng::Graphic* graphic : eng::raycastAll(kCentre)) order.push_back(nameOf(graphic));
  EXPECT_EQ(order, (std::vector<std::string>{"overlay", "child", "first", "second", "underlay"}));

  // A point near the screen's corner, far from the boxes around the centre.
  EXPECT_EQ(nameOf(eng::raycast({10, 10})), "nothing");
}

TEST_F(InputTest, RaycastLooksThroughWhatCannotBeHit) {
  struct Case {
    const char* name;
    // Applied to the finished scene, just before the raycast. It gets the top box and reaches the
    // holder through its parent.
    std::function<void(Node& top)> change;
    const char* hit;
  };
  const Case cases[] = {
      {"a raycast target", [](Node&) {}, "top"},
      {"not a raycast target", [](Node& top) { top.getComponent<eng::Image>()->setRaycastTarget(false); }, "bottom"},
      {"a disabled image", [](Node& top) { top.getComponent<eng::Image>()->setEnabled(false); }, "bottom"},
      {"an inactive node", [](Node& top) { top.setActive(false); }, "bottom"},
      {"scaled to nothing",
       [](Node& top) {
         top.setLocalScale({0, 0, 1});
       },
       "bottom"},
      {"a group that does not block", [](Node& top) { top.addComponent<eng::CanvasGroup>().setBlocksRaycasts(false); },
       "bottom"},
      {"a parent group that does not block",
       [](Node& top) { top.parent()->addComponent<eng::CanvasGroup>().setBlocksRaycasts(false); }, "bottom"},
      {"a disabled group that does not block",
       [](Node& top) {
         auto& group = top.addComponent<eng::CanvasGroup>();
         group.setBlocksRaycasts(false);
         // With the group switched off its setting no longer counts, and the box blocks again.
         group.setEnabled(false);
       },
       "top"},
      {"a group ignoring its non-blocking parent",
       [](Node& top) {
         top.parent()->addComponent<eng::CanvasGroup>().setBlocksRaycasts(false);
         top.addComponent<eng::CanvasGroup>().setIgnoreParentGroups(true);
       },
       "top"},
      {"a group that only stops interaction",
       [](Node& top) { top.addComponent<eng::CanvasGroup>().setInteractable(false); }, "top"},
      {"clipped away by a mask",
       [](Node& top) {
         // The holder shrinks to 10 × 10 at the centre, so the tested point, 20 units off on both
         // axes, falls outside the mask. The bottom box is not under the holder and is not
         // clipped.
         top.parent()->addComponent<eng::Mask>();
         eng::RectTransform(*top.parent()).setSizeDelta({10, 10});
         eng::RectTransform(top).setAnchoredPosition({0, 0});
       },
       "bottom"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty world, since the changes would otherwise pile up; the canvas
    // has to be made anew as well.
    world.reset();
    Node* canvas = makeCanvas();
    makeBox(canvas, "bottom", {}, {300, 300});
    Node* holder = world.createNode("holder", canvas);  // an empty node between canvas and top
    Node* top = makeBox(holder, "top", {20, 20});
    c.change(*top);
    // The point is the centre of the top box and also lies in the bottom one, which reaches 150
    // units each way, so a miss on top shows as "bottom".
    EXPECT_EQ(nameOf(eng::raycast(kCentre + Vec2{20, 20})), c.hit) << c.name;
  }
}

TEST_F(InputTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
  Node* canvas = makeCanvas();
  eng::Button& button = makeButton(canvas, "button");
  makeBox(canvas, "elsewhere", {0, 300});
  const Vec2 away = kCentre + Vec2{0, 300};

  eng::tap(world, kCentre);
  EXPECT_EQ(clicks, 1);

  // Both events are queued before the frame runs, so one step handles the whole press and release.
  input().pointerDown(0, kCentre);
  input().pointerUp(0, away);
  stepFrames(1);
  EXPECT_EQ(clicks, 1) << "released elsewhere";

  input().pointerDown(0, away);
  input().pointerUp(0, kCentre);
  stepFrames(1);
  EXPECT_EQ(clicks, 1) << "pressed elsewhere";

  input().pointerDown(0, kCentre);
  input().pointerMove(0, away);
  input().pointerMove(0, kCentre);
  input().pointerUp(0, kCentre);
  stepFrames(1);
  EXPECT_EQ(clicks, 2) << "left and came back: no drag handler takes it over";

  makeBox(button.node(), "label", {}, {40, 20});  // a child image passes its taps to the button
  eng::tap(world, kCentre);
  EXPECT_EQ(clicks, 3);

  button.setInteractable(false);
  eng::tap(world, kCentre);
  // The button is switched back on before the group is switched off, so the second tap tests the
  // group alone.
  button.setInteractable(true);
  canvas->addComponent<eng::CanvasGroup>().setInteractable(false);
  eng::tap(world, kCentre);
  EXPECT_EQ(clicks, 3) << "not interactable";
}

// A panel that records the commands its buttons hand it.
class Panel : public eng::Component, public eng::CommandHandler {
 public:
  void btnCall(const std::string& type) override { commands.push_back(type); }
  std::vector<std::string> commands;
};

// The canvas and the dialog each carry a panel, and the button sits in the dialog. Disabling the
// panels one by one from the inside moves the command outwards until none is left to take it.
TEST_F(InputTest, AButtonWithACommandHandsItToTheNearestEnabledPanelAbove) {
  Node* canvas = makeCanvas();
  auto& outer = canvas->addComponent<Panel>();
  Node* dialog = makeBox(canvas, "dialog", {}, {400, 400});
  auto& inner = dialog->addComponent<Panel>();
  eng::Button& get = makeButton(dialog, "get");
  get.setCommand("get");

  eng::tap(world, kCentre);
  EXPECT_EQ(clicks, 1) << "onClick listeners still hear the click";
  EXPECT_EQ(inner.commands, std::vector<std::string>{"get"});
  EXPECT_TRUE(outer.commands.empty()) << "the nearest panel takes it";

  inner.setEnabled(false);
  eng::tap(world, kCentre);
  EXPECT_EQ(outer.commands, std::vector<std::string>{"get"}) << "a disabled panel is passed over";

  // With both panels off the command has no taker, which shows as a warning in the log.
  outer.setEnabled(false);
  eng::tap(world, kCentre);
  EXPECT_TRUE(log.contains("no panel above takes the command 'get'", eng::LogLevel::Warning));
}

// The front button covers the one behind, and a tap on it is used up even though it does not
// click. The count stays at 0 because both buttons would add to it.
TEST_F(InputTest, ANonInteractableButtonStillCatchesTheTap) {
  Node* canvas = makeCanvas();
  makeButton(canvas, "behind");
  makeButton(canvas, "front").setInteractable(false);
  eng::tap(world, kCentre);
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, DraggingAScrollAreaTakesTheClickFromTheButtonInIt) {
  Node* canvas = makeCanvas();
  Node* view = makeBox(canvas, "view", {}, {300, 300});
  Node* content = makeBox(view, "content", {}, {300, 900});
  // Content of 900 in a view of 300 leaves room to scroll, so the drag below really moves the
  // button.
  view->addComponent<eng::ScrollRect>().setContent(content);
  makeButton(content, "button");

  eng::drag(world, kCentre, kCentre + Vec2{0, 60});
  EXPECT_EQ(clicks, 0);
  const Vec2 button = kCentre + Vec2{0, 60};  // moved up with the content
  // Half the threshold is too short to become a drag, so the release still counts as a click.
  eng::drag(world, button, button + Vec2{0, eng::Input::kDragThreshold / 2});
  EXPECT_EQ(clicks, 1) << "a small wobble is still a tap";
}

TEST_F(InputTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  eng::Button& button = makeButton(makeCanvas(), "button");
  int throwing = button.onClick.addListener([] { throw std::runtime_error("boom"); });
  button.onClick.addListener([this] { ++clicks; });

  eng::tap(world, kCentre);
  // One tap adds two: the listener from makeButton ran before the throwing one and the other ran
  // after it.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(log.contains("Button.onClick: a listener threw: boom", eng::LogLevel::Error));

  button.onClick.removeListener(throwing);
  // The id returned by addListener removes just that listener; the two counting ones remain.
  EXPECT_EQ(button.onClick.listenerCount(), 2u);
  button.onClick.removeAllListeners();
  eng::tap(world, kCentre);
  EXPECT_EQ(clicks, 2);
}

TEST_F(InputTest, AListenerWithAnOwnerEndsWhenTheOwnerIsDestroyed) {
  eng::Button& button = makeButton(makeCanvas(), "button");
  Node* panel = world.createNode("panel");  // what the listener reaches into
  eng::Weak<Node> panelAlive = panel;
  // The second counter would show a call made after the panel was gone; the weak handle turns
  // false once the node is destroyed.
  int panelClicks = 0, clicksOnDestroyed = 0;
  // The panel passed as second argument owns the listener, so destroying it also takes the
  // listener off the button.
  button.onClick.addListener(
      [&] {
        ++panelClicks;
        clicksOnDestroyed += panelAlive ? 0 : 1;
      },
      panel);
  eng::tap(world, kCentre);
  panel->destroy();
  stepFrames(1);
  eng::tap(world, kCentre);
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(clicksOnDestroyed, 0);
  EXPECT_EQ(clicks, 2) << "the button's other listener goes on";
  EXPECT_EQ(button.onClick.listenerCount(), 1u);
}

TEST_F(InputTest, TapNodeTapsTheCentreOfANodeOnScreen) {
  Node* canvas = makeCanvas();
  canvas->addComponent<eng::CanvasScaler>();
  // Twice 1.5 applies here: 1080 / 720 and 1920 / 1280 are both 1.5, so the button at (250, -500)
  // lies 375 right of and 750 below the centre, at pixel (915, 210). A tap that left out the scale
  // would miss it.
  eng::Screen::setSize(1080, 1920);
  Node* corner = makeBox(canvas, "corner", {250, -500}, {80, 80});
  corner->addComponent<eng::Button>().onClick.addListener([this] { ++clicks; });

  EXPECT_TRUE(eng::tapNode(world, "Canvas/corner"));
  EXPECT_EQ(clicks, 1);

  makeBox(canvas, "cover", {250, -500}, {200, 200});  // drawn over the button: takes the tap
  // The result says that the node was found and tapped at, not that it received the tap.
  EXPECT_TRUE(eng::tapNode(world, "Canvas/corner"));
  EXPECT_EQ(clicks, 1);

  EXPECT_FALSE(eng::tapNode(world, "Canvas/missing"));
  EXPECT_TRUE(log.contains("Canvas/missing"));
}

TEST_F(InputTest, ReportsHeldPointersBetweenFrames) {
  makeBox(makeCanvas(), "box");
  input().pointerDown(3, {100, 1200});
  stepFrames(1);
  EXPECT_EQ(input().touchCount(), 1);
  EXPECT_TRUE(input().pointerPressedThisFrame());
  EXPECT_EQ(input().touchPosition(0), (Vec2{100, 1200}));
  // touchPosition takes an index among the held pointers, not a pointer id; an index past the last
  // one gives an empty result.
  EXPECT_FALSE(input().touchPosition(1));

  input().pointerDown(4, {200, 200});
  input().pointerMove(3, {110, 1190});
  stepFrames(1);
  EXPECT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().touchPosition(0), (Vec2{110, 1190}));

  stepFrames(1);
  // The press flag covers a single frame, while the pointers stay held.
  EXPECT_FALSE(input().pointerPressedThisFrame());
  input().pointerUp(3, {110, 1190});
  input().pointerUp(7, {0, 0});  // never pressed: ignored
  stepFrames(1);
  EXPECT_EQ(input().touchCount(), 1);
  EXPECT_TRUE(input().pointerReleasedThisFrame());
  // With pointer 3 gone, pointer 4 moves up to index 0.
  EXPECT_EQ(input().touchPosition(0), (Vec2{200, 200}));
}

TEST_F(InputTest, AButtonDestroyedByItsOwnClickIsSafe) {
  eng::Button& button = makeButton(makeCanvas(), "button");
  // Destroys the button while its click is still being handed out. The reference must not be used
  // after that, so the second tap goes by screen position and finds nothing to click.
  button.onClick.addListener([&button] { button.node()->destroy(); });
  eng::tap(world, kCentre);
  eng::tap(world, kCentre);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
