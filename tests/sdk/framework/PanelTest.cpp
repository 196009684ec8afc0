/*
 * Drives panels through their whole life with TesmerSDK_UIManager: load a template by name, place
 * it under the canvas, animate it open, show it, close it and destroy it. The fixture writes the
 * templates to a temporary folder, registers the component types they name and builds the "Canvas"
 * node, all of which must be done before a panel is opened. Tests then advance the world in frames
 * of 1/60 s and look at the panel, its input layer, the children of the canvas and what the
 * manager returns for the name.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework/TesmerSDK_BasePanel.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/framework/TesmerSDK_UIManager.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;

// Counts onShow calls, which lets the tests tell a panel that is still opening from one that has
// been shown, and notice a second show.
class CountingPanel : public TesmerSDK_BasePanel {
 public:
  int shows = 0;

  void onShow() override { ++shows; }
};

// A panel class that none of the templates contain, for asking the manager for an open name with
// the wrong type.
class OtherPanel : public TesmerSDK_BasePanel {};

// A dimmed background over the canvas and a window with an "ok" button in the middle.
std::string panelTemplate(int popType, bool withWindow = true) {
  // Without this field the panel has no window to animate, although the template still contains
  // the child node called "window".
  std::string window = withWindow ? R"(, "window": "@window")" : "";
  return R"({"name": "panel", "components": [{"$type": "CountingPanel", "bg": "@bg", "bgOpacity": 153,
             "touchBgClose": true, "popType": )" +
         std::to_string(popType) + window + R"(}],
    "children": [
      {"name": "bg", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
       "components": [{"$type": "Image", "color": "#000000"}]},
      {"name": "window", "size": [560, 400], "scale": 0.9, "components": [{"$type": "Image"}],
       "children": [{"name": "ok", "size": [200, 90], "components": [{"$type": "Image"}, {"$type": "Button"}]}]}]})";
}

class PanelTest : public WorldTest {
 protected:
  void SetUp() override {
    // Templates refer to components by "$type", so the engine, framework and test classes have to
    // be registered before the first one is turned into nodes.
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    eng::ComponentTypes::add<CountingPanel>("CountingPanel");
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    // A panel opened as "plain" is found here: the game name gives the first folder, and the tests
    // pass just the file name.
    tree.write("G1_Pondro/prefab/layer/plain.json", panelTemplate(0));
    tree.write("G1_Pondro/prefab/layer/scaling.json", panelTemplate(1));
    tree.write("G1_Pondro/prefab/layer/fading.json", panelTemplate(2));
    // Uses the same popType as "scaling" but has no window reference, to cover an animated type
    // with nothing to animate.
    tree.write("G1_Pondro/prefab/layer/bare.json", panelTemplate(1, false));
    tree.write("G1_Pondro/prefab/layer/notAPanel.json", R"({"name": "notAPanel"})");
    world.service<eng::Resources>().setRoots({tree.path()});
    // The name matters, because the manager looks the canvas up as "Canvas" in the scene.
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::CanvasScaler>();
    canvas->addComponent<eng::Canvas>();
  }

  TesmerSDK_UIManager& ui() { return *TesmerSDK_UIManager::GetInstance(); }

  // Returns what the callback received, or null if it was not called. The callback writes to a
  // local variable that is read straight after ShowPanel, so this suits loads that answer within
  // the call, as the default isAsyn = false does.
  CountingPanel* open(const std::string& name, bool isAsyn = false) {
    CountingPanel* given = nullptr;
    ui().ShowPanel<CountingPanel>(
        name, [&](CountingPanel* panel) { given = panel; }, nullptr, isAsyn);
    return given;
  }
  std::vector<std::string> childrenOfCanvas() const {
    std::vector<std::string> names;
    for (const auto& child : canvas->children()) names.push_back(child->name());
    return names;
  }
  // Counts the clicks of the panel's "ok" button in okClicks.
  void watchOk(CountingPanel& panel) {
    panel.node()->find("window/ok")->getComponent<eng::Button>()->onClick.addListener([this] { ++okClicks; });
  }

  int okClicks = 0;

  TempDir tree;
  eng::Node* canvas = nullptr;
};

TEST_F(PanelTest, AScalePanelGrowsToItsOwnScaleAndOnlyThenIsShownAndTakesTouches) {
  CountingPanel* panel = open("scaling");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->panelKey, "scaling");
  // Building the ID from the node's instance ID keeps the tweens of two panels of the same name
  // apart, as when one closes while the other opens.
  EXPECT_EQ(panel->tweenID, std::to_string(panel->node()->instanceId()) + "panelTween");
  EXPECT_EQ(panel->node()->parent(), canvas);
  EXPECT_EQ(eng::RectTransform(*panel->node()).size(), eng::RectTransform(*canvas).size()) << "it fills the canvas";
  eng::Node* window = panel->window.get();
  // The animation starts from 0, so the template's 0.9 has to be remembered as the scale to grow
  // to.
  EXPECT_EQ(window->localScale().x, 0);
  ASSERT_NE(panel->inputLayer(), nullptr);
  EXPECT_TRUE(panel->inputLayer()->activeSelf());
  EXPECT_EQ(panel->node()->children().back().get(), panel->inputLayer()) << "drawn over the window";

  watchOk(*panel);
  // Six frames are 0.1 s, half of the opening time, so the panel is showing but not yet shown and
  // onShow has not run.
  stepFrames(6);
  EXPECT_TRUE(panel->isShowing());
  EXPECT_EQ(panel->shows, 0);
  eng::tapNode(world, "Canvas/panel/window/ok");
  EXPECT_EQ(okClicks, 0) << "the input layer swallows touches while it opens";
  stepFrames(4);  // 0.2 s in all, with the tap's two frames
  EXPECT_TRUE(panel->isShown());
  EXPECT_FLOAT_EQ(window->localScale().x, 0.9f) << "the window's own scale";
  EXPECT_EQ(panel->shows, 1);
  EXPECT_FALSE(panel->inputLayer()->activeSelf());
  // The template's bgOpacity is out of 255: 153 / 255 = 0.6. The image's own color is opaque
  // black, so this alpha comes from the panel.
  EXPECT_FLOAT_EQ(panel->bg->color().a, 0.6f);
  eng::tapNode(world, "Canvas/panel/window/ok");
  EXPECT_EQ(okClicks, 1);
}

TEST_F(PanelTest, EachPopTypeOpensAndClosesInItsTimeAndCallsCloseEventOnce) {
  // Twelve frames are 0.2 s. "plain" has no animation and "bare" has no window to animate, so both
  // are shown by the time the open call returns.
  const struct {
    const char* name;
    int framesToShow;  // of 1/60 s
  } kCases[] = {{"plain", 0}, {"scaling", 12}, {"fading", 12}, {"bare", 0}};
  for (const auto& c : kCases) {
    CountingPanel* panel = open(c.name);
    ASSERT_NE(panel, nullptr) << c.name;
    int closed = 0;
    panel->closeEvent = [&] { ++closed; };
    if (std::string(c.name) == "fading") {
      EXPECT_EQ(panel->window->getComponent<eng::CanvasGroup>()->alpha(), 0) << c.name;
    }
    stepFrames(c.framesToShow);
    EXPECT_TRUE(panel->isShown()) << c.name;
    panel->ShowMe();
    EXPECT_EQ(panel->shows, 1) << c.name << ": showing a shown panel does nothing";

    // The panel is destroyed below, so its node is followed through a weak handle that turns empty
    // instead of dangling.
    eng::Weak<eng::Node> node = panel->node();
    panel->CloseMe();
    // The second call falls within the closing animation for the animated types and right after
    // the close for the others. In neither case may it raise closeEvent again.
    panel->CloseMe();
    stepFrames(c.framesToShow);
    EXPECT_EQ(closed, 1) << c.name;
    // closeEvent comes first and destruction follows at the end of a frame, hence the extra step
    // even for panels that close at once.
    stepFrames(1);
    EXPECT_FALSE(node) << c.name << ": destroyed once closed";
    EXPECT_EQ(ui().GetPanel<CountingPanel>(c.name), nullptr) << c.name;
  }
}

TEST_F(PanelTest, OpeningAnOpenNameShowsThatPanelAgain) {
  CountingPanel* first = open("scaling");
  // The first panel is still growing here, so a panel counts as open from its creation and not
  // just once it is shown.
  CountingPanel* again = open("scaling");
  EXPECT_EQ(again, first);
  EXPECT_THAT(childrenOfCanvas(), ElementsAre("panel"));
  EXPECT_EQ(ui().GetPanel<CountingPanel>("scaling"), first);
  EXPECT_EQ(ui().GetPanel<OtherPanel>("scaling"), nullptr);
  EXPECT_EQ(ui().GetPanel<CountingPanel>("never"), nullptr);

  int other = 0;
  // With the wrong class the callback is skipped and the mismatch logged; the open panel is not
  // replaced by a second one.
  ui().ShowPanel<OtherPanel>("scaling", [&](OtherPanel*) { ++other; });
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(log.contains("panel \"scaling\" is not of the class asked for"));
}

TEST_F(PanelTest, TwoOpensOfOneNameInFlightKeepOnePanel) {
  std::vector<CountingPanel*> given;
  auto note = [&](CountingPanel* panel) { given.push_back(panel); };
  // Neither request finds a panel when it is made, so the check for an existing one has to be
  // repeated when each load arrives. Otherwise the canvas would end up with two.
  ui().ShowPanel<CountingPanel>("scaling", note, nullptr, true);
  ui().ShowPanel<CountingPanel>("scaling", note, nullptr, true);
  EXPECT_TRUE(given.empty()) << "the loads arrive in a later frame";
  stepFrames(3);
  ASSERT_EQ(given.size(), 2u);
  EXPECT_EQ(given[0], given[1]);
  EXPECT_THAT(childrenOfCanvas(), ElementsAre("panel"));

  ui().HidePanel("scaling");
  // Twenty frames cover the 12 of the closing animation and the destruction after it, so the
  // canvas is empty for the next case.
  stepFrames(20);
  // The asynchronous request is made first but finishes last: the synchronous open creates the
  // panel, and the late load must hand out that one.
  ui().ShowPanel<CountingPanel>("fading", note, nullptr, true);
  CountingPanel* now = open("fading");
  stepFrames(3);
  EXPECT_EQ(given.back(), now) << "a load that arrives after an open of its name takes that panel";
  EXPECT_THAT(childrenOfCanvas(), ElementsAre("panel"));
}

TEST_F(PanelTest, ATapOnTheBackgroundClosesThePanel) {
  CountingPanel* panel = open("plain");
  int closed = 0;
  panel->closeEvent = [&] { ++closed; };
  eng::Weak<eng::Node> node = panel->node();
  // The point lies near a corner, outside the centered window, so the tap reaches the background,
  // which closes the panel because touchBgClose is set.
  eng::tap(world, {20, 20});
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ui().GetPanel<CountingPanel>("plain"), nullptr);
  EXPECT_FALSE(node) << "gone at the end of the frame it closed in";
}

TEST_F(PanelTest, AClosingPanelLeavesAReopenedOneInPlace) {
  open("scaling");
  stepFrames(12);
  // Hiding frees the name at once while the old panel is still animating, so the next open makes a
  // new panel. When the old one finishes, it must not remove the entry that now belongs to the new
  // one.
  ui().HidePanel("scaling");
  CountingPanel* reopened = open("scaling");
  stepFrames(20);  // the first one has closed and gone
  EXPECT_EQ(ui().GetPanel<CountingPanel>("scaling"), reopened);
  ui().HidePanel("scaling");
  stepFrames(20);
  EXPECT_TRUE(childrenOfCanvas().empty());
}

TEST_F(PanelTest, APanelGoneBeforeItsAnimationOrLoadEndsHearsNothing) {
  CountingPanel* panel = open("scaling");
  // The node is destroyed in mid-animation. Its tweens have to go with it, or they would keep
  // running against a window that no longer exists.
  panel->node()->destroy();
  stepFrames(20);
  EXPECT_EQ(ui().GetPanel<CountingPanel>("scaling"), nullptr);
  EXPECT_EQ(eng::Tweens::current().activeCount(), 0u);

  eng::Node* holder = world.createNode("holder");
  int arrived = 0;
  // The third argument ties the request to a node. Once holder is destroyed, the arriving load
  // neither calls back nor registers a panel.
  ui().ShowPanel<CountingPanel>(
      "fading", [&](CountingPanel*) { ++arrived; }, holder, true);
  holder->destroy();
  stepFrames(3);
  EXPECT_EQ(arrived, 0);
  EXPECT_EQ(ui().GetPanel<CountingPanel>("fading"), nullptr);
}

TEST_F(PanelTest, WhatCannotBeOpenedIsLogged) {
  EXPECT_EQ(open("missing"), nullptr);
  EXPECT_TRUE(log.contains("no panel template \"missing\""));
  EXPECT_EQ(open("notAPanel"), nullptr);
  EXPECT_TRUE(log.contains("template \"notAPanel\" is no panel"));
  // After a frame, neither failed open may have left a node under the canvas.
  stepFrames(1);
  EXPECT_TRUE(childrenOfCanvas().empty());
  // Hiding or removing a name that was never opened has to be harmless.
  ui().HidePanel("missing");
  ui().RemovePanel("missing");

  canvas->destroy();
  // The destroyed canvas needs a frame to leave the scene before the lookup by name can fail.
  stepFrames(1);
  EXPECT_EQ(open("plain"), nullptr);
  EXPECT_TRUE(log.contains("the scene has no node \"Canvas\""));
}

}  // namespace
