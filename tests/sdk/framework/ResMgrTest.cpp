/*
 * Checks how TesmerSDK_ResMgr turns a short name into a path under the game or SDK folder and what
 * it hands out for each asset type. Plain assets and eng::Template come back as shared assets,
 * while asking for eng::Node gives a new copy in the active scene. Synchronous loads answer with
 * null on a miss; asynchronous ones deliver in a later frame, and on a miss they log a warning
 * instead of calling back. The fixture writes real files to a temporary folder and points the
 * engine's resources at it.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;

class ResMgrTest : public WorldTest {
 protected:
  void SetUp() override {
    // The same relative name exists in both folders with different text, so the text alone tells
    // which folder a load used.
    tree.write("G1_Pondro/audio/click.txt", "game click");
    tree.write("TesmerSDK/audio/click.txt", "sdk click");
    tree.write("G1_Pondro/lang/en.txt", "English");
    tree.write("G1_Pondro/lang/zh.txt", "中文");
    tree.write("G1_Pondro/prefab/panel.json", R"({"name": "panel", "children": [{"name": "title"}]})");
    world.service<eng::Resources>().setRoots({tree.path()});
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
  }

  TesmerSDK_ResMgr& res() { return *TesmerSDK_ResMgr::GetInstance(); }

  // A missing asset becomes "(none)", so a failed load shows up as a text mismatch instead of a
  // null access.
  static std::string text(const std::shared_ptr<eng::TextAsset>& asset) { return asset ? asset->text() : "(none)"; }

  // Compares the whole line, because one of the expected warnings is also the ending of two others
  // and a search for part of a line could not tell them apart.
  bool logged(const std::string& line) const {
    for (const auto& entry : log.lines()) {
      if (entry.level == eng::LogLevel::Warning && entry.text == line) return true;
    }
    return false;
  }

  TempDir tree;
};

TEST_F(ResMgrTest, NamesAreLoadedUnderTheGameOrTheSdkFolder) {
  EXPECT_EQ(res().RootedPath("audio/click", false), "G1_Pondro/audio/click");
  EXPECT_EQ(text(res().Load<eng::TextAsset>("audio/click")), "game click");
  // The last argument selects the SDK folder instead of the game's.
  EXPECT_EQ(text(res().Load<eng::TextAsset>("audio/click", true, true)), "sdk click");
  EXPECT_EQ(text(res().LoadByPath<eng::TextAsset>("TesmerSDK/audio/click")), "sdk click");
  EXPECT_EQ(res().Load<eng::TextAsset>("audio/none"), nullptr);
  EXPECT_EQ(res().LoadByPath<eng::TextAsset>("audio/click"), nullptr) << "a full path gets no root";
  EXPECT_TRUE(log.lines().empty()) << "a synchronous miss is silent";

  // The whole folder is loaded, and the results are expected in name order, en before zh.
  auto all = res().LoadAll<eng::TextAsset>("lang");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(text(all[0]), "English");
  EXPECT_EQ(text(all[1]), "中文");
}

TEST_F(ResMgrTest, NodeTemplatesComeAsNewNodesAndTheTemplateItselfAsItsAsset) {
  eng::Node* first = res().Load<eng::Node>("prefab/panel");
  eng::Node* second = res().LoadByPath<eng::Node>("G1_Pondro/prefab/panel");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->name(), "panel");
  EXPECT_NE(first->find("title"), nullptr);
  EXPECT_EQ(first->scene(), &world.scenes().activeScene());

  // Changing the first copy and then loading again shows that copies share no state with the
  // template behind them.
  first->find("title")->destroy();
  first->setName("changed");
  world.step(0.1f);
  eng::Node* third = res().Load<eng::Node>("prefab/panel");
  EXPECT_EQ(third->name(), "panel") << "a copy changes no later copy";
  EXPECT_NE(third->find("title"), nullptr);

  auto itself = res().Load<eng::Template>("prefab/panel");
  ASSERT_TRUE(itself);
  // The flag that asks for a copy makes no difference to a template: both calls return the same
  // shared object.
  EXPECT_EQ(res().Load<eng::Template>("prefab/panel", false), itself) << "the template itself, the same each time";
  EXPECT_EQ(res().Load<eng::Node>("prefab/none"), nullptr);
  EXPECT_TRUE(log.lines().empty());

  // With copying turned off, the only node to return would be the shared template, which callers
  // could alter for everyone, so the result is null and a warning.
  EXPECT_EQ(res().Load<eng::Node>("prefab/panel", false), nullptr) << "no node but copies";
  EXPECT_TRUE(
      log.contains("G1_Pondro/prefab/panel: a node template is handed out as a new copy only; load "
                   "eng::Template for the template itself",
                   eng::LogLevel::Warning));
}

TEST_F(ResMgrTest, AsyncLoadsDeliverInALaterFrame) {
  std::vector<std::string> texts;
  std::vector<eng::Node*> nodes;
  std::vector<std::shared_ptr<eng::Template>> templates;
  // The two text requests use different folders and both entry points; their results must arrive
  // in the order in which they were made.
  res().LoadAsync<eng::TextAsset>(
      "audio/click", [&](auto asset) { texts.push_back(text(asset)); }, true, true);
  res().LoadAsyncByPath<eng::TextAsset>("G1_Pondro/audio/click", [&](auto asset) { texts.push_back(text(asset)); });
  res().LoadAsync<eng::Node>("prefab/panel", [&](eng::Node* node) { nodes.push_back(node); });
  // The same request without copying: its callback is never run, so nodes ends up with one entry
  // from two requests.
  res().LoadAsync<eng::Node>(
      "prefab/panel", [&](eng::Node* node) { nodes.push_back(node); }, false);
  res().LoadAsync<eng::Template>("prefab/panel", [&](auto asset) { templates.push_back(asset); });
  EXPECT_TRUE(texts.empty());
  stepFrames(2);
  EXPECT_THAT(texts, ElementsAre("sdk click", "game click"));
  ASSERT_EQ(nodes.size(), 1u) << "a node that would be the template itself is not delivered";
  EXPECT_EQ(nodes[0]->scene(), &world.scenes().activeScene()) << "a copy";
  EXPECT_TRUE(log.contains("a node template is handed out as a new copy only", eng::LogLevel::Warning));
  ASSERT_EQ(templates.size(), 1u);
  // The asynchronous and the synchronous load share one template object.
  EXPECT_EQ(templates[0], res().Load<eng::Template>("prefab/panel"));
}

TEST_F(ResMgrTest, AnAsyncLoadThatFindsNothingWarnsAndNeverCallsBack) {
  int calls = 0;
  // The three misses are a missing name, a missing full path and a file of the wrong kind. All end
  // in a warning and no callback.
  res().LoadAsync<eng::TextAsset>("audio/none", [&](auto) { ++calls; });
  res().LoadAsyncByPath<eng::Node>("G1_Pondro/prefab/none", [&](eng::Node*) { ++calls; });
  res().LoadAsync<eng::Node>("audio/click", [&](eng::Node*) { ++calls; });  // a text, not a template
  stepFrames(3);
  EXPECT_EQ(calls, 0);
  // The warning starts with the name as the caller gave it, without the game folder. The form that
  // takes a full path logs the bare message.
  EXPECT_TRUE(logged("audio/none资源路径不存在 加载失败"));
  EXPECT_TRUE(logged("资源路径不存在 加载失败"));
  EXPECT_TRUE(logged("audio/click资源路径不存在 加载失败"));
}

TEST_F(ResMgrTest, AnAsyncLoadForAPanelThatIsGoneDeliversNothingAndMakesNoNode) {
  eng::Node* panel = world.createNode("panel");
  int calls = 0;
  // The last argument names the node the load is for. Destroying it before the result arrives
  // cancels the delivery, for nodes and for plain assets alike.
  res().LoadAsync<eng::Node>(
      "prefab/panel", [&](eng::Node*) { ++calls; }, true, false, panel);
  res().LoadAsyncByPath<eng::TextAsset>(
      "G1_Pondro/audio/click", [&](auto) { ++calls; }, true, panel);
  panel->destroy();
  stepFrames(3);
  EXPECT_EQ(calls, 0);
  // An empty scene shows that the load did not make a copy and then leave it behind; counting
  // callbacks alone would miss that.
  EXPECT_TRUE(world.scenes().activeScene().rootNodes().empty());
}

}  // namespace
