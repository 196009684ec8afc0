/*
 * Tests node pooling on two levels: TesmerSDK_PoolData, one pool of free nodes with a template to
 * copy, and TesmerSDK_PoolMgr, which keeps such pools by resource path in poolDic. A request takes
 * the oldest free node that still exists and copies the template when there is none; a push
 * deactivates the node and queues it. The tests also cover how a pool is first made, by a request
 * or by a push, and what survives a scene change or a Clear.
 */
#include <gmock/gmock.h>

#include <set>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_PoolData.h"
#include "sdk/framework/TesmerSDK_PoolMgr.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

class PoolTest : public WorldTest {
 protected:
  void SetUp() override {
    // The root is called "goldCoin" while the file is "gold", so a node named "gold" shows that
    // the pool does the naming and not the template.
    tree.write("G1_Pondro/prefab/other/gold.json", R"({"name": "goldCoin", "children": [{"name": "shine"}]})");
    world.service<eng::Resources>().setRoots({tree.path()});
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
  }

  TesmerSDK_PoolMgr& pools() { return *TesmerSDK_PoolMgr::GetInstance(); }

  // The load is only requested by loadScene; the step carries it out and takes the old scene's
  // nodes with it.
  void switchScene() {
    world.scenes().add("Next", [](eng::Scene&) {});
    world.scenes().loadScene("Next");
    world.step(0.1f);
  }

  TempDir tree;
};

TEST_F(PoolTest, ServesItsFreeNodesOldestFirstBeforeCopyingTheTemplate) {
  TesmerSDK_PoolData pool(TesmerSDK_ResMgr::GetInstance()->Load<eng::Template>("prefab/other/gold"), "gold");
  pool.Create(15);
  ASSERT_EQ(pool.poolList.size(), 15u);
  std::vector<eng::Node*> made;
  // The pointers are noted before any node is requested, because GetObj takes nodes out of
  // poolList.
  for (const auto& free : pool.poolList) made.push_back(free.get());

  for (eng::Node* expected : made) EXPECT_EQ(pool.GetObj(), expected);
  // All 15 free nodes are in use now, so this request has to make a sixteenth.
  eng::Node* extra = pool.GetObj();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(std::set<eng::Node*>(made.begin(), made.end()).count(extra), 0u) << "a new copy";
  EXPECT_EQ(extra->name(), "gold");
  EXPECT_NE(extra->find("shine"), nullptr);
  EXPECT_EQ(extra->scene(), &world.scenes().activeScene());
}

TEST_F(PoolTest, GivesBackPushedNodesInTheOrderTheyCameSkippingDestroyedOnes) {
  eng::Node* gold = world.createNode("gold");
  eng::Node* a = world.createNode("a");
  eng::Node* b = world.createNode("b");
  eng::Node* c = world.createNode("c");
  // The pool records what gold looks like but does not count it as free: the first node handed out
  // below is a, not gold.
  TesmerSDK_PoolData pool(gold);
  pool.PushObj(a);
  pool.PushObj(b);
  pool.PushObj(c);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.GetObj(), a);
  EXPECT_TRUE(a->activeSelf());

  // b is destroyed while waiting in the pool and gold while serving as its source. The step
  // completes both, so the pool has to cope with a dead entry and a dead source.
  b->destroy();
  gold->destroy();
  world.step(0.1f);
  EXPECT_EQ(pool.GetObj(), c) << "the destroyed free node is skipped";
  eng::Node* copy = pool.GetObj();
  ASSERT_NE(copy, nullptr) << "the pool copies its snapshot of the node it was made from, which is gone";
  EXPECT_EQ(copy->name(), "gold");

  // A pool without a template can still be constructed; it warns and answers requests with null.
  TesmerSDK_PoolData empty(nullptr);
  EXPECT_EQ(empty.GetObj(), nullptr);
  EXPECT_TRUE(log.contains("pool: made without a template node", eng::LogLevel::Warning));
}

TEST_F(PoolTest, TheFirstNodeForANameIsTheCallersAndChangingItChangesNoLaterCopy) {
  eng::Node* first = pools().GetObj("prefab/other/gold");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "gold");
  EXPECT_NE(first->find("shine"), nullptr);
  EXPECT_TRUE(first->activeSelf());
  // A rename, a new scale and an added child are three changes that would show up in the second
  // node if the first one served as the source for copies.
  first->find("shine")->setName("dull");
  first->setLocalScale({3, 3, 3});
  first->createChild("extra");

  eng::Node* second = pools().GetObj("prefab/other/gold");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->name(), "gold");
  EXPECT_NE(second->find("shine"), nullptr) << "copied from the template, not from the first node";
  EXPECT_EQ(second->find("extra"), nullptr);
  EXPECT_EQ(second->localScale(), (eng::Vec3{1, 1, 1}));

  pools().PushObj("prefab/other/gold", second);
  EXPECT_FALSE(second->activeSelf());
  // The manager creates a "Pool" root node, yet pushing does not move the node under it.
  EXPECT_NE(world.find("Pool"), nullptr);
  EXPECT_EQ(second->parent(), nullptr) << "pooled nodes stay where they are";
  EXPECT_EQ(pools().GetObj("prefab/other/gold"), second);
  // A path without a resource gives null.
  EXPECT_EQ(pools().GetObj("prefab/none"), nullptr);
}

TEST_F(PoolTest, TheFirstNodePushedForANameIsSnapshotWhenItsPoolIsMade) {
  eng::Node* stray = world.createNode("stray");
  stray->createChild("tail");
  // No pool exists for this name, so the push makes one from the node's present state. The node
  // itself is neither deactivated nor queued, which is why the next request returns a copy and not
  // stray.
  pools().PushObj("effects/stray", stray);
  EXPECT_TRUE(stray->activeSelf()) << "still in use";
  // These changes come after the snapshot, so the copy must still have the old name and the tail.
  stray->setName("changed");
  stray->find("tail")->destroy();
  world.step(0.1f);

  eng::Node* copy = pools().GetObj("effects/stray");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, stray);
  EXPECT_EQ(copy->name(), "stray");
  EXPECT_NE(copy->find("tail"), nullptr);
  // The pool exists by now, so this push takes the ordinary path: the node is deactivated and
  // becomes the next one handed out.
  pools().PushObj("effects/stray", stray);
  EXPECT_FALSE(stray->activeSelf()) << "pushed a second time, it is a free node";
  EXPECT_EQ(pools().GetObj("effects/stray"), stray);
}

TEST_F(PoolTest, TheCallbackFormLoadsALaterFrameOrAnswersAtOnce) {
  std::vector<eng::Node*> got;
  // Both requests start before there is a pool, so both go through a load. The one that arrives
  // second has to use the pool the first one made instead of replacing it.
  pools().GetObj("prefab/other/gold", [&](eng::Node* node) { got.push_back(node); });
  pools().GetObj("prefab/other/gold", [&](eng::Node* node) { got.push_back(node); });
  EXPECT_TRUE(got.empty());
  stepFrames(2);
  ASSERT_EQ(got.size(), 2u) << "two loads at once share one pool";
  EXPECT_EQ(got[0]->name(), "gold");
  EXPECT_NE(got[1], got[0]);
  EXPECT_EQ(pools().poolDic.size(), 1u);
  // No frame is stepped before the check, so the callback must run inside the call.
  pools().GetObj("prefab/other/gold", [&](eng::Node* node) { got.push_back(node); });
  ASSERT_EQ(got.size(), 3u) << "an existing pool answers at once";
  EXPECT_EQ(got[2]->name(), "gold");
}

TEST_F(PoolTest, APoolOutlivesItsSceneAndCopiesIntoTheNextOne) {
  // One node is in use and the other lies free in the pool, so both kinds are followed across the
  // scene change through weak handles.
  eng::Weak<eng::Node> first = pools().GetObj("prefab/other/gold");
  eng::Weak<eng::Node> freed = pools().GetObj("prefab/other/gold");
  pools().PushObj("prefab/other/gold", freed.get());
  switchScene();
  EXPECT_FALSE(first) << "the nodes went with the scene";
  EXPECT_FALSE(freed);
  // The pool still lists the node that went with the old scene. It has to pass over that entry and
  // copy its template, which does not belong to any scene.
  eng::Node* again = pools().GetObj("prefab/other/gold");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name(), "gold");
  EXPECT_NE(again->find("shine"), nullptr);
  EXPECT_EQ(again->scene(), &world.scenes().activeScene());
}

TEST_F(PoolTest, ClearForgetsThePoolsWithoutDestroyingAnything) {
  eng::Node* first = pools().GetObj("prefab/other/gold");
  eng::Node* second = pools().GetObj("prefab/other/gold");
  pools().PushObj("prefab/other/gold", second);
  eng::Weak<eng::Node> root = world.find("Pool");
  pools().Clear();
  // A frame passes so that a destruction requested by Clear would have taken effect before the
  // nodes are checked.
  world.step(0.1f);
  EXPECT_TRUE(pools().poolDic.empty());
  // The manager lets go of its root node, while the node itself stays in the scene, as the weak
  // handle on the next line shows.
  EXPECT_FALSE(pools().poolObj);
  EXPECT_TRUE(root);
  EXPECT_TRUE(eng::Weak<eng::Node>(second));
  EXPECT_NE(pools().GetObj("prefab/other/gold"), second) << "a fresh pool, not the old free node";
  EXPECT_TRUE(first->activeSelf());
}

}  // namespace
