// Opening a panel by name: its template loads in a later frame and the new node is handed to the
// opener, who fills it before the panel starts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Node.h"
#include "game/level/G1_Pondro_Global.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

// A panel that notes whether its opener had filled it before it started.
class FilledPanel : public eng::Component {
 public:
  // Written by the test's opener callback and not by the panel itself, so its value at start()
  // tells which of the two came first.
  bool filled = false;
  bool filledAtStart = false;

 protected:
  // Takes a snapshot of the flag. Had start() run before the callback, filledAtStart would stay
  // false even though filled turns true later.
  void start() override { filledAtStart = filled; }
};

class ShowUiPrefabTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::ComponentTypes::add<FilledPanel>("FilledPanel");
    // The template's own name, scale 2 and position [30, 40] all differ from what an opened panel
    // must show (winPage, 1, 0/0), so the checks prove that opening replaces them.
    tree.write("G1_Pondro/prefab/winPage.json",
               R"({"name": "resultPanel", "scale": 2, "position": [30, 40],
                   "components": [{"$type": "FilledPanel"}], "children": [{"name": "panel"}]})");
    world.service<eng::Resources>().setRoots({tree.path()});
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    canvas = world.createNode("Canvas");
  }

  // Opens `name` and steps until its load has had time to finish; the nodes handed to the
  // opener, in order.
  std::vector<eng::Node*> open(const std::string& name, bool parentIsCanvas, eng::Node* parent = nullptr,
                               const eng::Object* owner = nullptr, int frames = 5) {
    // Shared with the callback by value, so the vector outlives this function if the callback
    // comes after it has returned.
    auto opened = std::make_shared<std::vector<eng::Node*>>();
    G1_Pondro_Global::showUiPrefab(
        name, parentIsCanvas,
        [opened](eng::Node* node) {
          node->getComponent<FilledPanel>()->filled = true;
          opened->push_back(node);
        },
        parent, owner);
    stepFrames(frames);
    return *opened;
  }

  TempDir tree;
  eng::Node* canvas = nullptr;
};

TEST_F(ShowUiPrefabTest, OpensOverTheCanvasNamedAtScaleOneAndFilledByTheOpenerBeforeItStarts) {
  auto opened = open("winPage", true);
  ASSERT_EQ(opened.size(), 1u);
  eng::Node* panel = opened[0];
  EXPECT_EQ(panel->name(), "winPage");
  EXPECT_EQ(panel->parent(), canvas);
  EXPECT_EQ(panel->localScale().x, 1);
  EXPECT_EQ(panel->localPosition().x, 0);
  EXPECT_EQ(panel->localPosition().y, 0);
  EXPECT_NE(panel->find("panel"), nullptr);
  EXPECT_TRUE(panel->getComponent<FilledPanel>()->filledAtStart);
}

TEST_F(ShowUiPrefabTest, OpensUnderAGivenParentOrAsARootNode) {
  eng::Node* holder = world.createNode("holder", canvas);
  // The second argument still asks for the canvas; a given parent takes precedence over it.
  auto underHolder = open("winPage", true, holder);
  ASSERT_EQ(underHolder.size(), 1u);
  EXPECT_EQ(underHolder[0]->parent(), holder);

  auto asRoot = open("winPage", false);
  ASSERT_EQ(asRoot.size(), 1u);
  EXPECT_EQ(asRoot[0]->parent(), nullptr);
  // The first panel is still alive under the holder, but a lookup by plain name starts at the
  // roots and finds the second.
  EXPECT_EQ(world.find("winPage"), asRoot[0]);
}

TEST_F(ShowUiPrefabTest, AMissingTemplateIsLoggedAndOpensNothing) {
  // An empty list means the callback was not called at all; it is not called with null either,
  // which the helper would dereference.
  EXPECT_TRUE(open("noSuchPanel", true).empty());
  EXPECT_TRUE(log.contains("预制体加载失败---G1_Pondro/prefab/noSuchPanel", eng::LogLevel::Warning));
  EXPECT_EQ(canvas->childCount(), 0u);
}

TEST_F(ShowUiPrefabTest, NothingOpensOnceTheOwnerOrTheParentIsGone) {
  auto refuse = [](eng::Node*) { ADD_FAILURE() << "called back"; };
  eng::Node* opener = world.createNode("opener", canvas);
  auto& ownerPanel = opener->addComponent<FilledPanel>();
  // The owner is destroyed while the load is still pending, so the check for it has to happen when
  // the load ends, not only when the panel is asked for.
  G1_Pondro_Global::showUiPrefab("winPage", true, refuse, nullptr, &ownerPanel);
  opener->destroy();
  stepFrames(5);
  EXPECT_EQ(canvas->childCount(), 0u) << "no panel for an owner that is gone";

  // This owner is a root node outside the canvas and survives its destruction, which leaves the
  // missing canvas as the only reason to refuse.
  eng::Node* keeper = world.createNode("keeper");
  keeper->dontDestroyOnLoad();
  G1_Pondro_Global::showUiPrefab("winPage", true, refuse, nullptr, keeper);
  G1_Pondro_Global::showUiPrefab("winPage", true, refuse);
  canvas->destroy();
  stepFrames(5);
  // Searches the roots as well: a panel that has lost its canvas must not turn up as a root node
  // instead.
  EXPECT_EQ(world.find("winPage"), nullptr) << "no panel once its canvas is gone, whoever asked";
}

}  // namespace
