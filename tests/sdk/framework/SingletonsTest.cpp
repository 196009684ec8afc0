/*
 * Checks how long three kinds of singleton live. The plain manager is made on demand and lasts
 * until the world is reset, the auto component is made on demand with a node of its own, and the
 * scene component is never made by asking for it. World resets and node destruction are used to
 * show that no stale instance is handed out afterwards.
 */
#include "sdk/framework/TesmerSDK_Singletons.h"
#include "support/WorldFixture.h"

// Outside any namespace, as the SDK's classes are: the node is named after the plain class name.
class TesmerSDK_TestAudio : public TesmerSDK_SingletonAutoMono<TesmerSDK_TestAudio> {};

namespace {

struct Counter : TesmerSDK_BaseManager<Counter> {
  int value = 0;
};

class SceneSingleton : public TesmerSDK_SingletonMono<SceneSingleton> {};

class SingletonsTest : public WorldTest {};

TEST_F(SingletonsTest, PlainManagerLivesUntilReset) {
  Counter::GetInstance()->value = 5;
  EXPECT_EQ(Counter::GetInstance()->value, 5);
  world.reset();
  EXPECT_EQ(Counter::GetInstance()->value, 0);
}

TEST_F(SingletonsTest, ComponentSingletonHasAPersistentNodeNamedAfterItsClass) {
  auto* audio = TesmerSDK_TestAudio::GetInstance();
  EXPECT_EQ(TesmerSDK_TestAudio::GetInstance(), audio);
  ASSERT_EQ(world.find("TesmerSDK_TestAudio"), audio->node());
  EXPECT_EQ(audio->node()->scene(), &world.scenes().persistentScene());

  // Destroying the node takes the component with it, so the next GetInstance must notice that and
  // build a new pair.
  audio->node()->destroy();
  world.step(0.1f);
  auto* again = TesmerSDK_TestAudio::GetInstance();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isActiveAndEnabled()) << "a destroyed instance is made anew";
}

TEST_F(SingletonsTest, SceneSingletonIsTheOneThatWoke) {
  EXPECT_EQ(SceneSingleton::GetInstance(), nullptr);
  // Adding the component is enough to register it; no frame has to pass first.
  auto& placed = world.createNode("placed")->addComponent<SceneSingleton>();
  EXPECT_EQ(SceneSingleton::GetInstance(), &placed);
  world.reset();
  EXPECT_EQ(SceneSingleton::GetInstance(), nullptr);
}

}  // namespace
