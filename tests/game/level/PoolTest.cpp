// The board's item pool: templates loaded once per board scene, nodes handed out by kind and
// reused once deactivated.
#include <gmock/gmock.h>

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "game/level/G1_Pondro_Pool.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using Pool = G1_Pondro_Pool;
using ::testing::ElementsAre;

// The tests see the pool only through its static members, so everything they check reaches them by
// two recording callbacks, the log or the pool's own lists. Two small templates in a temporary
// directory form the sole resource root, which keeps the real item art out of the results.
class PoolTest : public WorldTest {
 protected:
  void SetUp() override {
    // The root is called "tile" while its kind is "linkItem", so a later check of the node's name
    // proves that the pool names nodes after the kind. The inactive root and the 0.5 scale of the
    // child serve the copy test in the same way.
    tree.write("G1_Pondro/prefab/item/linkItem.json",
               R"({"name": "tile", "active": false, "children": [{"name": "icon", "scale": 0.5}]})");
    tree.write("G1_Pondro/prefab/item/flyStar.json", R"({"name": "star"})");
    world.service<eng::Resources>().setRoots({tree.path()});
  }

  // The paths carry no .json ending although the files do, and the first argument stays null
  // because the loads are what the tests are about.
  static Pool::Config boardItems() {
    Pool::Config items;
    items.emplace("linkItem", Pool::PoolItem(nullptr, "G1_Pondro/prefab/item/linkItem"));
    items.emplace("flyStar", Pool::PoolItem(nullptr, "G1_Pondro/prefab/item/flyStar"));
    return items;
  }

  // Initialises the pool and steps until its loads have had time to finish.
  void load(Pool::Config items, const eng::Object* owner = nullptr) {
    // Both callbacks write into this fixture.
    Pool::init(
        std::move(items), [this](int share) { progress.push_back(share); }, [this] { ++calls; }, owner);
    stepFrames(5);
  }

  size_t linesContaining(const std::string& text) const {
    size_t count = 0;
    for (const auto& line : log.lines()) count += line.text.find(text) != std::string::npos;
    return count;
  }

  TempDir tree;
  std::vector<int> progress;
  int calls = 0;
};

// With two templates the share is a whole-number division: 1/2 gives 0 and 2/2 gives 1.
TEST_F(PoolTest, LoadsEveryTemplateOnceAndCallsBackWhenAllHaveLoaded) {
  load(boardItems());
  EXPECT_THAT(progress, ElementsAre(0, 1)) << "the whole-number share: 0 until the last template";
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Pool::isloadFinish);
  EXPECT_TRUE(log.contains("预制体加载完成--2", eng::LogLevel::Debug));

  load(boardItems());
  EXPECT_EQ(calls, 2) << "a second init calls back at once";
  EXPECT_EQ(linesContaining("预制体加载完成"), 1u) << "without loading again";
}

TEST_F(PoolTest, HandsOutAnInactiveNodeOfTheKindBeforeMakingANewOne) {
  load(boardItems());
  eng::Node* first = Pool::getNd("flyStar");
  eng::Node* second = Pool::getNd("flyStar");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second) << "neither was given back";
  EXPECT_EQ(first->name(), "flyStar");
  EXPECT_EQ(second->name(), "flyStar");

  first->setActive(false);
  EXPECT_EQ(Pool::getNd("flyStar"), first) << "a deactivated node is handed out again";
  EXPECT_TRUE(first->activeSelf());

  // By now the first node is active again, so neither node can be reused and the third has to be
  // made. The list then holds the first and the third; it would hold three had the destroyed one
  // stayed.
  second->setActive(false);
  second->destroy();
  stepFrames(1);
  eng::Node* third = Pool::getNd("flyStar");
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(Pool::poolList["flyStar"].size(), 2u) << "a destroyed node is forgotten";
}

TEST_F(PoolTest, EveryNewNodeIsAFreshActiveCopyOfTheTemplate) {
  load(boardItems());
  eng::Node* tile = Pool::getNd("linkItem");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->name(), "linkItem");
  EXPECT_TRUE(tile->activeInHierarchy()) << "the template's root is inactive; the node handed out is not";
  tile->find("icon")->setLocalScale({3, 3, 3});
  // getNewNd skips the search for an inactive node. Were it to copy the live tile, the icon would
  // come out at 3 instead of 0.5.
  eng::Node* another = Pool::getNewNd("linkItem");
  EXPECT_EQ(another->find("icon")->localScale().x, 0.5f) << "copied from the template, not from a live node";
}

TEST_F(PoolTest, AsksThatCannotBeServedGiveNoNodeAndSaySo) {
  EXPECT_EQ(Pool::getNd("flyStar"), nullptr);
  EXPECT_TRUE(log.contains("对象池为初始化"));
  load(boardItems());
  EXPECT_EQ(Pool::getNd("baozha2"), nullptr);
  EXPECT_TRUE(log.contains("no template loaded for the kind \"baozha2\"", eng::LogLevel::Error));
}

// Two of the three kinds have a file. One failed load is enough to hold back the callback and the
// finished flag for all of them.
TEST_F(PoolTest, ATemplateThatCannotBeLoadedKeepsTheBoardFromStarting) {
  Pool::Config items = boardItems();
  items.emplace("drawLine", Pool::PoolItem(nullptr, "G1_Pondro/prefab/item/drawLine"));
  load(std::move(items));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(Pool::isloadFinish);
  EXPECT_TRUE(log.contains("G1_Pondro/prefab/item/drawLine of \"drawLine\" cannot be loaded", eng::LogLevel::Error));
}

TEST_F(PoolTest, LoadsOfAnEarlierBoardOrOfAGoneOwnerDeliverNothing) {
  std::vector<int> earlierProgress;
  Pool::init(
      boardItems(), [&](int share) { earlierProgress.push_back(share); }, [this] { ++calls; });
  // No frame has run since init, so its loads are still pending when the pool is cleared.
  Pool::clear();
  stepFrames(5);
  EXPECT_EQ(calls, 0) << "the board that asked has been cleared away";
  EXPECT_FALSE(Pool::isloadFinish);

  Pool::init(
      boardItems(), [&](int share) { earlierProgress.push_back(share); }, [this] { ++calls; });
  // Here the new board's loads start while those of the cleared one are still pending, so a late
  // result could be counted for the wrong init.
  Pool::clear();
  load(boardItems());
  EXPECT_EQ(calls, 1) << "only the init after the last clear calls back";
  EXPECT_THAT(progress, ElementsAre(0, 1));
  EXPECT_TRUE(earlierProgress.empty());

  // Without this clear the pool would still be loaded, and init would call back at once whatever
  // became of the owner.
  Pool::clear();
  eng::Node* controller = world.createNode("Canvas");
  Pool::init(
      boardItems(), nullptr, [this] { ++calls; }, controller);
  controller->destroy();
  stepFrames(5);
  EXPECT_EQ(calls, 1) << "the controller that asked is gone";
}

}  // namespace
