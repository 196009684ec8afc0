/*
 * Tests how scenes are switched: a load is requested, world.step carries it out, and it either
 * replaces the active scene or leaves it in place with a logged reason. Scenes come from functions
 * added in SetUp or from TestSource, which can also report a scene as broken or unknown. Nodes
 * marked as persistent move to a scene of their own and outlive the switch, and Counter shows
 * whether their components were destroyed on the way.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "support/WorldFixture.h"

namespace {

using eng::Node;
using eng::Weak;
using ::testing::ElementsAre;

class Counter : public eng::Component {
 public:
  // Static, so the count outlives the components it counts. A test has to set it to zero before
  // the part it measures.
  static inline int destroyedTotal = 0;

 protected:
  void onDestroy() override { ++destroyedTotal; }
};

class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    for (const char* name : {"Home", "Game"}) {
      // The lambda keeps a copy of the pointer, which stays valid because it points to a string
      // literal. The child it makes, HomeRoot or GameRoot, lets a test tell which scene was
      // filled.
      world.scenes().add(name, [name](eng::Scene& scene) { scene.root().createChild(std::string(name) + "Root"); });
    }
  }
  std::string activeName() { return world.scenes().activeScene().name(); }
};

TEST_F(SceneTest, SwitchKeepsPersistentNodesAndDestroysTheRest) {
  world.scenes().loadScene("Home");
  EXPECT_EQ(activeName(), "Untitled") << "the switch happens at the end of the frame";
  world.step(0.1f);
  EXPECT_EQ(activeName(), "Home");
  // A weak handle, because the node is expected to go with its scene while the test still asks
  // about it.
  Weak<Node> homeRoot = world.find("HomeRoot");
  ASSERT_TRUE(homeRoot);
  EXPECT_TRUE(homeRoot->activeInHierarchy());

  Node* sound = world.createNode("Sound");
  sound->addComponent<Counter>();
  sound->dontDestroyOnLoad();
  Node* child = world.createNode("child", homeRoot.get());
  child->dontDestroyOnLoad();
  EXPECT_TRUE(log.contains("only works for root nodes", eng::LogLevel::Warning));

  Counter::destroyedTotal = 0;
  world.scenes().loadScene("Game");
  world.step(0.1f);
  EXPECT_EQ(activeName(), "Game");
  EXPECT_FALSE(homeRoot);
  EXPECT_NE(world.find("GameRoot"), nullptr);
  // The same address as before the switch: the node was moved, not built again.
  ASSERT_EQ(world.find("Sound"), sound);
  EXPECT_TRUE(sound->activeInHierarchy());
  EXPECT_EQ(Counter::destroyedTotal, 0);
  EXPECT_EQ(sound->scene(), &world.scenes().persistentScene());
}

TEST_F(SceneTest, AsyncLoadIsHeldAtNinetyPercentUntilAllowed) {
  auto load = world.scenes().loadSceneAsync("Game");
  load->setAllowSceneActivation(false);
  EXPECT_EQ(load->progress(), 0.0f);
  bool completed = false;
  load->onCompleted([&] { completed = true; });
  // A load that may activate is through after two frames, so five show that the withheld
  // permission is what keeps it at 0.9.
  for (int frame = 0; frame < 5; ++frame) world.step(0.1f);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(activeName(), "Untitled");

  load->setAllowSceneActivation(true);
  // One frame is enough to switch the scene, run the completion callback and bring the progress to
  // 1.
  world.step(0.1f);
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(activeName(), "Game");
  EXPECT_NE(world.find("GameRoot"), nullptr);
}

// Makes "FromSource" with a "Canvas" and says "Broken" is broken.
class TestSource : public eng::SceneSource {
 public:
  // The scene is filled only on the last path; the two refusals return before touching it.
  eng::SceneOutcome fill(eng::Scene& scene) override {
    if (scene.name() == "Broken") return eng::SceneOutcome::broken("it is broken");
    if (scene.name() != "FromSource") return eng::SceneOutcome::notFound();
    scene.root().createChild("Canvas");
    return eng::SceneOutcome::made();
  }
  std::vector<std::string> sceneNames() const override { return {"FromSource", "Broken", "Home"}; }
};

TEST_F(SceneTest, ScenesThatCannotBeMadeAreLoggedWithTheReasonAndChangeNothing) {
  world.scenes().addSource(std::make_unique<TestSource>());
  world.createNode("kept");
  world.scenes().loadScene("Nowhere");
  world.scenes().loadScene("Broken");
  auto load = world.scenes().loadSceneAsync("Nowhere either");
  world.step(0.1f);
  EXPECT_TRUE(log.contains("scene 'Nowhere' could not be loaded: no scene of that name", eng::LogLevel::Error));
  EXPECT_TRUE(log.contains("scene 'Broken' could not be loaded: it is broken", eng::LogLevel::Error));
  EXPECT_TRUE(log.contains("scene 'Nowhere either' could not be loaded", eng::LogLevel::Error));
  // A failed load counts as done too, so code that waits for isDone has to ask failed() before it
  // relies on the scene.
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  EXPECT_EQ(activeName(), "Untitled");
  EXPECT_NE(world.find("kept"), nullptr);
}

TEST_F(SceneTest, SourcesMakeScenesThatAreNotAddedAndAllAreListedAndChecked) {
  world.scenes().addSource(std::make_unique<TestSource>());
  // Five entries give four names: Home comes both from SetUp and from the source and is listed
  // once. The list is in alphabetical order.
  EXPECT_THAT(world.scenes().sceneNames(), ElementsAre("Broken", "FromSource", "Game", "Home"));
  using Status = eng::SceneOutcome::Status;
  EXPECT_EQ(world.scenes().check("Game").status, Status::Made);
  EXPECT_EQ(world.scenes().check("FromSource").status, Status::Made);
  EXPECT_EQ(world.scenes().check("Nowhere").status, Status::NotFound);
  auto broken = world.scenes().check("Broken");
  EXPECT_EQ(broken.status, Status::Broken);
  EXPECT_EQ(broken.reason, "it is broken");
  EXPECT_EQ(world.find("Canvas"), nullptr) << "a checked scene is dropped";
  EXPECT_TRUE(log.lines().empty()) << "checking logs nothing";

  world.scenes().loadScene("FromSource");
  world.step(0.1f);
  EXPECT_EQ(activeName(), "FromSource");
  EXPECT_NE(world.find("Canvas"), nullptr);
}

}  // namespace
