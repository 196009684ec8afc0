/*
 * Launches coin flights on the SDK's persistent canvas and steps the world in fixed frames to see
 * where the coins are, when the callbacks come and whether the coins return to their pool. The
 * flight node keeps its coins as children, active in flight and inactive while they wait, and that
 * is how the tests tell them apart. A flight is described by its two end points, two callbacks and
 * an optional owner, whose end silences the callbacks but not the coins. The last test leaves the
 * flights and follows a stored balance through start-up and additions to the labels that show it.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"
#include "sdk/framework/TesmerSDK_CoinAniNode.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_CoinLable.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAreArray;

class CoinAniTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    // Set before a test first calls coins(), because the coin template is loaded through these
    // roots.
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  }

  TesmerSDK_CoinAniNode& coins() { return *TesmerSDK_CoinAniNode::GetInstance(); }

  // The coins of the flight node that are out, with their world positions.
  std::vector<eng::Vec3> flying() {
    std::vector<eng::Vec3> positions;
    for (const auto& child : coins().node()->children()) {
      // Waiting coins are children of this node too, so the active flag is what marks a coin in
      // flight. The result keeps the order of the children, which the ring test relies on for its
      // angles.
      if (child->name() == "gold" && child->activeSelf())
        positions.push_back(eng::RectTransform(*child).worldPosition());
    }
    return positions;
  }

  const eng::Vec3 from{200, 300, 0};
  const eng::Vec3 to{600, 1200, 0};
  std::vector<int> steps;
  int finished = 0;
  // With no owner the callbacks are tied to nothing and run in any case. They write to this
  // fixture: finished counts the calls at the end of a flight, steps collects the running number
  // passed at each arrival.
  TesmerSDK_CoinAniNodeData flight(const eng::Object* owner = nullptr) {
    return {from, to, [this] { ++finished; }, [this](int arrived) { steps.push_back(arrived); }, owner};
  }
};

TEST_F(CoinAniTest, FifteenCoinsWaitOnThePersistentCanvas) {
  EXPECT_EQ(coins().node(), TesmerSDK_CanvasDontDestory::GetInstance()->GetCanvas());
  // Stops the test here if there is no pool, since the next lines go through the pointer.
  ASSERT_TRUE(coins().pool);
  EXPECT_EQ(coins().pool->poolList.size(), 15u);
  for (const auto& free : coins().pool->poolList) {
    EXPECT_EQ(free->parent(), coins().node());
    EXPECT_FALSE(free->activeSelf());
  }
}

TEST_F(CoinAniTest, TheSpreadFlightFansFifteenCoinsOutAt24DegreeStepsThenBringsThemIn) {
  TesmerSDK_GlobalValue::CoinType = TesmerSDK_CoinAniNodeType::Spread;
  coins().smooth = true;
  TesmerSDK_CommonSimpleTool::ShowCoinAni(flight());
  ASSERT_EQ(flying().size(), 15u);
  // Before the first frame all coins still lie on the start point, whatever their angle.
  for (const auto& at : flying()) EXPECT_NEAR(std::hypot(at.x - from.x, at.y - from.y), 0, 0.01f);
  // After 0.3 s the fan is fully open and the coins have not yet left for the target.
  stepFrames(3, 0.1f);
  std::vector<eng::Vec3> ring = flying();
  ASSERT_EQ(ring.size(), 15u);
  for (size_t i = 0; i < ring.size(); ++i) {
    // Fifteen coins share the circle, 360 / 15 = 24 degrees each, at a radius of 120. Coin 5
    // stands at 120 degrees: x = 200 - 60 = 140, y = 300 + 103.9 = 403.9.
    const float radians = 24.0f * static_cast<float>(i) * std::numbers::pi_v<float> / 180;
    EXPECT_NEAR(ring[i].x, from.x + 120 * std::cos(radians), 0.01f) << "coin " << i;
    EXPECT_NEAR(ring[i].y, from.y + 120 * std::sin(radians), 0.01f) << "coin " << i;
  }
  // Three more seconds are enough for the last coin to land and go back.
  stepFrames(30, 0.1f);
  std::vector<int> oneByOne;
  // The arrival callback gets a running count from 1 to 15 and not the index of the coin.
  for (int arrived = 1; arrived <= 15; ++arrived) oneByOne.push_back(arrived);
  EXPECT_THAT(steps, ElementsAreArray(oneByOne));
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(flying().empty());
  EXPECT_EQ(coins().pool->poolList.size(), 15u) << "every coin is back";
}

TEST_F(CoinAniTest, TheRandomFlightPopsTenToFourteenCoinsOnCellsOfTheirOwn) {
  TesmerSDK_GlobalValue::CoinType = TesmerSDK_CoinAniNodeType::ScalToRandomPos;
  // The number of coins and their cells are drawn at random, so several rounds are played. Each
  // clears the records first, as steps and finished are compared with that round's coins alone.
  for (int round = 0; round < 5; ++round) {
    steps.clear();
    finished = 0;
    coins().showAni(flight());
    std::vector<eng::Vec3> popped = flying();
    EXPECT_GE(popped.size(), 10u);
    EXPECT_LE(popped.size(), 14u);
    // The canvas is one unit a pixel here, so a cell is 46 pixels and the jitter under 11.
    std::set<std::pair<long, long>> cells;
    // Rounding finds the cell again because the jitter is less than half a cell, 11 against 23. A
    // coin two cells to the right with 10 pixels of jitter is at 102, and 102 / 46 = 2.2 rounds to
    // 2.
    for (const auto& at : popped) cells.emplace(std::lround((at.x - from.x) / 46), std::lround((at.y - from.y) / 46));
    EXPECT_EQ(cells.size(), popped.size()) << "no two on one cell";
    stepFrames(40, 0.1f);
    EXPECT_EQ(static_cast<size_t>(steps.size()), popped.size());
    EXPECT_EQ(finished, 1) << "after the last coin only";
  }
}

TEST_F(CoinAniTest, TheCallbacksOfAnOwnerThatIsGoneAreDropped) {
  eng::Node* panel = world.createNode("panel");
  coins().showAni(flight(panel));
  // The coins hang on the flight node and not on the panel, so they outlive it; what ends with the
  // panel is the right to call back.
  panel->destroy();
  stepFrames(40, 0.1f);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(flying().empty()) << "the coins land and go back all the same";
}

TEST_F(CoinAniTest, AMissingCoinTemplateIsLoggedAndLoadedAgainAtTheNextFlight) {
  TempDir tree;
  // The empty tree is the sole root now, so the template cannot be found.
  world.service<eng::Resources>().setRoots({tree.path()});
  coins().showAni(flight());
  EXPECT_TRUE(log.contains("no coin template \"prefab/other/gold\""));
  EXPECT_TRUE(flying().empty());
  // A bare node with the right name is template enough. The failed load is not remembered, so the
  // flight after this finds the file without a restart.
  tree.write("G1_Pondro/prefab/other/gold.json", R"({"name": "gold"})");
  coins().showAni(flight());
  EXPECT_EQ(flying().size(), 15u);
}

TEST_F(CoinAniTest, CoinLabelsShowTheBalanceAndFollowItsChanges) {
  world.service<eng::Prefs>().setString("Key_Gold", "250");
  TesmerSDK_CoinData::OnInit();
  std::vector<eng::Text*> labels;
  for (const char* name : {"top", "shop"}) {
    eng::Node* node = world.createNode(name);
    auto* text = &node->addComponent<eng::Text>();
    node->addComponent<TesmerSDK_CoinLable>().txt = text;
    labels.push_back(text);
  }
  // The labels take up the balance in their first frame; until then their texts are not set.
  stepFrames(1);
  for (eng::Text* label : labels) EXPECT_EQ(label->text(), "250");
  TesmerSDK_CoinData::AddCoin(100, 0);
  // No frame is stepped in between: the labels are updated within AddCoin() itself.
  for (eng::Text* label : labels) EXPECT_EQ(label->text(), "350");
  // After the next frame this label is gone and its pointer must not be used, so from here on
  // labels[1] alone is read. The addition below must also get past the missing label.
  labels[0]->node()->destroy();
  stepFrames(1);
  TesmerSDK_CoinData::AddCoin(0.5f, 0);
  EXPECT_EQ(labels[1]->text(), "350.5");
}

}  // namespace
