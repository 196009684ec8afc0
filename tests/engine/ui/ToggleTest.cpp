/*
 * Taps toggles and sets them from code, then checks their state, which of their two looks is
 * active and what they report. makeToggle() gives each toggle an "on" and an "off" child and a
 * listener that writes its name and new value to `reports`, so one list shows both the changes and
 * their order across a group. Groups are tested with toggles joined in code and with ones joined
 * by references in a template.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"

namespace {

using eng::Node;
using eng::Toggle;
using eng::ToggleGroup;
using eng::Vec2;

class ToggleTest : public UiTest {
 protected:
  // A 100 × 100 toggle `offset` from the screen centre, with an "on" and an "off" look, noting
  // every value it reports.
  Toggle& makeToggle(Node* parent, std::string name, Vec2 offset = {}) {
    Node* node = makeBox(parent, name, offset);
    auto& toggle = node->addComponent<Toggle>();
    // The looks are children of the toggle under the names that shows() looks up.
    toggle.setOnGraphic(makeBox(node, "on", {}, {60, 60}));
    toggle.setOffGraphic(makeBox(node, "off", {}, {60, 60}));
    // The listener keeps its own copy of the name, since it runs long after this call has
    // returned.
    toggle.onValueChanged.addListener([this, name](bool on) { reports.push_back(name + (on ? " on" : " off")); });
    return toggle;
  }
  // Reads the look's own active flag, so the answer does not depend on whether the nodes above it
  // are active.
  static bool shows(const Toggle& toggle, const char* look) { return toggle.node()->find(look)->activeSelf(); }
  void tapAt(Vec2 offset) { eng::tap(world, kCentre + offset); }

  std::vector<std::string> reports;
};

TEST_F(ToggleTest, ATapFlipsItAndItReportsOnlyRealChanges) {
  Toggle& toggle = makeToggle(makeCanvas(), "music");
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(shows(toggle, "on"));
  EXPECT_TRUE(shows(toggle, "off"));

  tapAt({});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(shows(toggle, "on"));
  EXPECT_FALSE(shows(toggle, "off"));
  tapAt({30, 0});  // on the "on" look, which passes the tap to the toggle
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(reports, (std::vector<std::string>{"music on", "music off"}));

  reports.clear();
  toggle.setIsOn(false);
  EXPECT_TRUE(reports.empty()) << "no change, no report";
  toggle.setIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(shows(toggle, "on"));
  EXPECT_TRUE(reports.empty());
  // The silent setter did change the state, so switching off now is a real change and is reported.
  toggle.setIsOn(false);
  EXPECT_EQ(reports, (std::vector<std::string>{"music off"}));

  toggle.setInteractable(false);
  tapAt({});
  EXPECT_FALSE(toggle.isOn());
}

TEST_F(ToggleTest, AGroupKeepsAtMostOneOn) {
  Node* canvas = makeCanvas();
  auto& group = world.createNode("levels", canvas)->addComponent<ToggleGroup>();
  std::vector<Toggle*> levels;
  for (int level = 0; level < 4; ++level) {
    // Centres at -150, -50, 50 and 150: boxes 100 wide stand edge to edge without overlapping, so
    // a tap at a centre reaches one toggle.
    levels.push_back(&makeToggle(canvas, "level " + std::to_string(level), {-150.0f + 100.0f * level, 0}));
    levels.back()->setGroup(&group);
  }
  levels[1]->setIsOnWithoutNotify(true);  // the stored setting
  EXPECT_EQ(group.activeToggle(), levels[1]);
  EXPECT_TRUE(reports.empty());

  tapAt({50, 0});  // level 2
  EXPECT_EQ(group.activeToggle(), levels[2]);
  EXPECT_FALSE(levels[1]->isOn());
  EXPECT_FALSE(shows(*levels[1], "on"));
  // The toggle that loses its place reports first, so a listener does not hear of two toggles
  // being on.
  EXPECT_EQ(reports, (std::vector<std::string>{"level 1 off", "level 2 on"}));

  reports.clear();
  tapAt({50, 0});
  EXPECT_TRUE(levels[2]->isOn()) << "tapping the one that is on keeps it on";
  // The setter is refused like the tap: while switching off is not allowed, the active toggle goes
  // off when another takes its place.
  levels[2]->setIsOn(false);
  EXPECT_TRUE(levels[2]->isOn());
  EXPECT_TRUE(reports.empty());

  // Level 2 goes off as a result, and its report is held back too.
  levels[0]->setIsOnWithoutNotify(true);
  EXPECT_EQ(group.activeToggle(), levels[0]);
  EXPECT_TRUE(reports.empty()) << "the silent setter is silent for the whole group";

  group.setAllowSwitchOff(true);
  // Level 0 is on and the group now lets it go, so the same kind of tap that was refused before
  // leaves no toggle on.
  tapAt({-150, 0});
  EXPECT_EQ(group.activeToggle(), nullptr);
  EXPECT_EQ(reports, (std::vector<std::string>{"level 0 off"}));

  levels[3]->node()->setActive(false);  // leaves the group while it is inactive
  levels[3]->setIsOnWithoutNotify(true);
  // Level 3 is out of the group at this point, so turning level 2 on does not reach it, and both
  // are on until level 3 returns.
  levels[2]->setIsOn(true);
  EXPECT_TRUE(levels[3]->isOn());
  levels[3]->node()->setActive(true);  // rejoins on: the others turn off, silently
  EXPECT_FALSE(levels[2]->isOn());
  EXPECT_EQ(group.activeToggle(), levels[3]);
  // The last entry is still the one from setIsOn(true) above: no "level 2 off" followed it.
  EXPECT_EQ(reports.back(), "level 2 on");
}

TEST_F(ToggleTest, ALookHoldingTheToggleIsNotHidden) {
  Node* canvas = makeCanvas();
  Toggle& toggle = makeToggle(canvas, "sound");
  // An off look is hidden when the toggle turns on. With the toggle's own node in that role, the
  // tap target would vanish along with it.
  toggle.setOffGraphic(toggle.node());
  EXPECT_TRUE(log.contains("its look \"sound\" holds the toggle itself", eng::LogLevel::Warning));
  // The "on" look must still work after the refused one, so the warning does not stop the toggle.
  toggle.setIsOn(true);
  EXPECT_TRUE(toggle.node()->activeSelf());
  EXPECT_TRUE(shows(toggle, "on"));
}

TEST_F(ToggleTest, ATemplateJoinsTogglesToTheirGroup) {
  // Comes before the parsing, so that the "$type" names in the template have registered components
  // behind them.
  eng::registerUiComponents();
  auto& resources = world.service<eng::Resources>();
  // Labels stand in for pictures: they are raycast targets as well.
  auto levels = eng::Template::parse("test/levels", R"({
    "name": "levels",
    "components": [{"$type": "ToggleGroup", "allowSwitchOff": false}],
    "children": [
      {"name": "light", "position": [-60, 0], "components": [
        {"$type": "Text"}, {"$type": "Toggle", "group": "@", "onGraphic": "@light/tick"}],
       "children": [{"name": "tick", "size": [40, 40], "components": [{"$type": "Text"}]}]},
      {"name": "heavy", "position": [60, 0], "components": [
        {"$type": "Text"}, {"$type": "Toggle", "group": "@", "isOn": true, "onGraphic": "@heavy/tick"}],
       "children": [{"name": "tick", "size": [40, 40], "components": [{"$type": "Text"}]}]}
    ]})",
                                     resources);
  ASSERT_TRUE(levels);
  // In this template "@" leads to the root, which carries the group, and "@light/tick" to a node
  // below it, so the references have to be resolved against the new nodes.
  Node* root = levels->instantiate(makeCanvas());
  Toggle* light = root->find("light")->getComponent<Toggle>();
  Toggle* heavy = root->find("heavy")->getComponent<Toggle>();
  // No tap or frame has happened yet: the looks must match "isOn" as soon as the template is
  // instantiated, with light off by default.
  EXPECT_FALSE(root->find("light/tick")->activeSelf());
  EXPECT_TRUE(root->find("heavy/tick")->activeSelf());

  tapAt({-60, 0});
  EXPECT_TRUE(light->isOn());
  // Heavy turns off only if both toggles were joined to the same group.
  EXPECT_FALSE(heavy->isOn());
  EXPECT_FALSE(root->find("heavy/tick")->activeSelf());
  EXPECT_EQ(root->getComponent<ToggleGroup>()->activeToggle(), light);
}

}  // namespace
