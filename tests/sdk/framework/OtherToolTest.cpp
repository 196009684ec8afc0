/*
 * Checks the static helpers of TesmerSDK_OtherTool and a few conversions of TesmerSDK_MathTool by
 * calling them directly and reading the result back. The node tests build small trees in the
 * fixture's world and compare positions, sizes, active flags or child order afterwards. The random
 * tests depend on the shared engine generator, so the shuffle test seeds it before each run.
 * Messages are read from the fixture's log.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <numbers>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework/TesmerSDK_MathTool.h"
#include "sdk/framework/TesmerSDK_OtherTool.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;
using Tool = TesmerSDK_OtherTool;

class OtherToolTest : public WorldTest {
 protected:
  // The names come in sibling order, so one comparison checks which children exist and how they
  // are sorted.
  static std::vector<std::string> childNames(const eng::Node& parent) {
    std::vector<std::string> names;
    for (const auto& child : parent.children()) names.push_back(child->name());
    return names;
  }
};

TEST_F(OtherToolTest, RandomListShufflesInPlaceReproduciblyFromTheSeed) {
  eng::Random::seed(eng::Random::kDefaultSeed);
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
  // Comparing addresses shows that the caller's own list comes back by reference, not a shuffled
  // copy.
  EXPECT_EQ(&Tool::RandomList(list), &list);
  EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}.begin()));
  // A shuffle may legally return the starting order, so this holds for the fixed seed and need not
  // hold for another one.
  EXPECT_NE(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  // A std::array of the same length takes the same draws as the vector, so the container type must
  // not affect the order.
  std::array<int, 8> again{1, 2, 3, 4, 5, 6, 7, 8};
  eng::Random::seed(eng::Random::kDefaultSeed);
  Tool::RandomList(again);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), list.begin())) << "same seed, same order";
}

TEST_F(OtherToolTest, WeightedChoiceNeverDrawsAZeroWeightPastTheFirst) {
  std::vector<TesmerSDK_ChanceBase> table{{10, 1}, {11, 0}, {12, 3}};
  std::array<int, 3> picks{};
  // The result indexes picks directly, so it has to be a row position from 0 to 2 and not the 10,
  // 11 or 12 in the row.
  for (int i = 0; i < 4000; ++i) ++picks[static_cast<size_t>(Tool::getChanceByRateTable(table))];
  EXPECT_EQ(picks[1], 0);
  // The weights add up to 1 + 0 + 3 = 4, so 4000 draws should give about 1000 and 3000. The
  // standard deviation is about 27, which puts the tolerance of 120 beyond four deviations.
  EXPECT_NEAR(picks[0], 1000, 120);
  EXPECT_NEAR(picks[2], 3000, 120);

  EXPECT_EQ(Tool::getChanceByRateTable({{1, 0}, {2, 0}}), 0) << "nothing to weigh: the first";
  // This is checked before the empty table is tried, so the warning below can come from that call
  // alone. Weights that are all zero fall back to row 0 silently.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Tool::getChanceByRateTable({}), 0);
  EXPECT_TRUE(log.contains("the table is empty", eng::LogLevel::Warning));
}

TEST_F(OtherToolTest, RelativeOtherPoPutsANodeOnAPointOfAnotherContainer) {
  eng::Node* board = world.createNode("board");
  board->setLocalPosition({100, 50, 0});
  board->setLocalScale({2, 2, 1});
  eng::Node* cell = board->createChild("cell");
  cell->setLocalPosition({10, 0, 0});
  eng::Node* effects = world.createNode("effects");
  effects->setLocalPosition({-20, 30, 0});
  eng::Node* star = effects->createChild("star");

  // The board doubles its child's offset: the cell sits at (100 + 2 * 10, 50) = (120, 50). The
  // point (5, 5) is scaled too, giving (130, 60), and subtracting the position of effects leaves
  // (150, 30).
  eng::Vec3 local = Tool::relativeOtherPo(*cell, *star, {5, 5, 0});
  EXPECT_EQ(local, (eng::Vec3{150, 30, 0}));  // world (130, 60) seen from (-20, 30)
  star->setLocalPosition(local);
  EXPECT_EQ(eng::RectTransform(*star).worldPosition(), (eng::Vec3{130, 60, 0}));
  EXPECT_EQ(Tool::relativeOtherPo(*cell, *effects, {0, 0, 0}), (eng::Vec3{120, 50, 0})) << "a root: world space";
}

TEST_F(OtherToolTest, SizesAndOpacityChangeOnlyWhatIsAsked) {
  eng::Node* panel = world.createNode("panel");
  eng::RectTransform rect(*panel);
  rect.setSize({100, 80});
  // The second argument is the height and the third the width. A value of zero or below leaves
  // that side as it is, so -1, 50 changes just the width and 0, 0 changes nothing.
  Tool::setHOrW(panel, 200);
  EXPECT_EQ(rect.size(), (eng::Vec2{100, 200}));
  Tool::setHOrW(rect, -1, 50);
  EXPECT_EQ(rect.size(), (eng::Vec2{50, 200}));
  Tool::setHOrW(panel, 0, 0);
  EXPECT_EQ(rect.size(), (eng::Vec2{50, 200}));
  // A null node is accepted; getting past this call is the whole check.
  Tool::setHOrW(nullptr, 10, 10);

  auto& image = panel->addComponent<eng::Image>();
  image.setColor({0.2f, 0.4f, 0.6f, 1});
  Tool::setOpacity(&image, 0.25f);
  EXPECT_EQ(image.color(), (eng::Color{0.2f, 0.4f, 0.6f, 0.25f}));
}

TEST_F(OtherToolTest, CloneItemsPoolReusesChildrenAndCopiesWhatIsMissing) {
  eng::Node* item = world.createNode("item");
  item->createChild("label");
  eng::Node* list = world.createNode("list");
  // The children start inactive, so the active flag later shows which ones were taken into use.
  for (const char* name : {"a", "b", "c", "d", "e"}) list->createChild(name)->setActive(false);

  auto two = Tool::cloneItemsPool(item, list, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], list->child(0));
  EXPECT_EQ(two[1], list->child(1));
  EXPECT_TRUE(two[0]->activeSelf());
  for (size_t i = 2; i < 5; ++i) EXPECT_FALSE(list->child(i)->activeSelf()) << i;

  // Five children exist and seven are wanted, so two copies of item are appended after the old
  // ones, including the three left inactive by the first call.
  auto seven = Tool::cloneItemsPool(item, list, 7);
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_THAT(childNames(*list), ElementsAre("a", "b", "c", "d", "e", "item", "item"));
  EXPECT_NE(seven[6]->find("label"), nullptr);
  EXPECT_TRUE(std::all_of(seven.begin(), seven.end(), [](eng::Node* node) { return node->activeSelf(); }));
}

TEST_F(OtherToolTest, SetSlibOrdersDrawingByRowThenColumn) {
  eng::Node* grid = world.createNode("grid");
  auto place = [&](const char* name, float x, float y) {
    eng::Node* node = grid->createChild(name);
    node->setLocalPosition({x, y, 0});
    return node;
  };
  // The low pair is the telling one. By exact y, -100.2 lies below -100 and would put "low left"
  // last; as whole numbers both are -100, so x decides and -50 comes before 50.
  std::vector<eng::Node*> nodes{place("low right", 50, -100), place("top left", -50, 100.7f),
                                place("low left", -50, -100.2f), place("top right", 50, 100)};
  Tool::SetSlib(nodes, true, true);
  EXPECT_THAT(childNames(*grid), ElementsAre("top left", "top right", "low left", "low right"))
      << "rows by whole-number y: lower rows and nodes further right on top";
  // With both flags false the rows and the columns are each reversed, giving the exact mirror of
  // the order above.
  Tool::SetSlib(nodes, false, false);
  EXPECT_THAT(childNames(*grid), ElementsAre("low right", "low left", "top right", "top left"));
}

TEST_F(OtherToolTest, SceneNameAndAngles) {
  world.scenes().add("G1_Pondro_Home", [](eng::Scene&) {});
  world.scenes().loadScene("G1_Pondro_Home");
  // The scene change is given a frame to take effect before the name is read.
  world.step(0.1f);
  EXPECT_EQ(Tool::GetCurSceneName(), "G1_Pondro_Home");

  EXPECT_FLOAT_EQ(TesmerSDK_MathTool::AngleToRadians(180), std::numbers::pi_v<float>);
  EXPECT_FLOAT_EQ(TesmerSDK_MathTool::RadiansToAngle(std::numbers::pi_v<float> / 2), 90);
  EXPECT_EQ(TesmerSDK_MathTool::VecAdd({1, 2}, {3, -4}), (eng::Vec2{4, -2}));
}

}  // namespace
