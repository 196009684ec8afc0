#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "support/WorldFixture.h"

namespace {

using eng::Node;
using eng::Weak;

class Counter : public eng::Component {
 public:
  static inline int destroyedTotal = 0;

 protected:
  void onDestroy() override { ++destroyedTotal; }
};

class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    for (const char* name : {"Home", "Game"}) {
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
  for (int frame = 0; frame < 5; ++frame) world.step(0.1f);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(activeName(), "Untitled");

  load->setAllowSceneActivation(true);
  world.step(0.1f);
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(activeName(), "Game");
  EXPECT_NE(world.find("GameRoot"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndChangesNothing) {
  world.createNode("kept");
  world.scenes().loadScene("Nowhere");
  auto load = world.scenes().loadSceneAsync("Nowhere either");
  world.step(0.1f);
  EXPECT_TRUE(log.contains("Scene 'Nowhere' couldn't be loaded", eng::LogLevel::Error));
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  EXPECT_EQ(activeName(), "Untitled");
  EXPECT_NE(world.find("kept"), nullptr);
}

TEST_F(SceneTest, SourcesMakeScenesThatAreNotAdded) {
  world.scenes().addSource([](const std::string& name, eng::Scene& scene) {
    if (name != "FromTemplate") return false;
    scene.root().createChild("Canvas");
    return true;
  });
  world.scenes().loadScene("FromTemplate");
  world.step(0.1f);
  EXPECT_EQ(activeName(), "FromTemplate");
  EXPECT_NE(world.find("Canvas"), nullptr);
}

}  // namespace
