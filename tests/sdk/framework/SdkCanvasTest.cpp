/*
 * Checks the canvas that outlives scene loads and the components that are looked up or made
 * through it. The canvas and its camera are built on first use and kept in the persistent scene,
 * so later calls must return the same nodes even after the active scene is replaced. Component
 * lookups go to the canvas itself, to a named root node or to a named child of a given parent, and
 * each place keeps its own instance. A singleton type placed on the canvas is made again after it
 * has been destroyed.
 */
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_Singletons.h"
#include "support/WorldFixture.h"

// Outside any namespace, as the SDK's classes are.
class TesmerSDK_TestOverlay : public TesmerSDK_SingletonMonoAddToDontCanvas<TesmerSDK_TestOverlay> {};

namespace {

// An empty component; these tests only care which node it ends up on.
class Receiver : public eng::Component {};

class SdkCanvasTest : public WorldTest {
 protected:
  TesmerSDK_CanvasDontDestory& sdk() { return *TesmerSDK_CanvasDontDestory::GetInstance(); }
};

TEST_F(SdkCanvasTest, ThePersistentCanvasIsARootCanvasDrawnOverTheScene) {
  // A canvas that belongs to the scene. It gives the persistent canvas something to be drawn over,
  // and it must vanish with the scene further down while the persistent one stays.
  eng::Node* scene = world.createNode("Canvas");
  scene->addComponent<eng::Canvas>();
  eng::Node* canvas = sdk().GetCanvas();
  EXPECT_EQ(canvas, sdk().GetCanvas()) << "built once";
  EXPECT_EQ(canvas->name(), "TesmerSDK_CanvasDontDestory");
  EXPECT_EQ(canvas->scene(), &world.scenes().persistentScene());
  ASSERT_NE(sdk().canvas.get(), nullptr);
  EXPECT_EQ(sdk().canvas->sortingOrder(), 9);
  // The last canvas in draw order lies on top, so back() has to be the persistent one.
  EXPECT_EQ(eng::Canvas::rootCanvasesInDrawOrder().back(), sdk().canvas.get());
  auto* scaler = canvas->getComponent<eng::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->referenceResolution(), (eng::Vec2{720, 1280}));
  EXPECT_EQ(scaler->matchWidthOrHeight(), 0);

  eng::Node* camera = world.find("myCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(sdk().camer.get(), camera);
  EXPECT_EQ(camera->scene(), &world.scenes().persistentScene());

  world.scenes().add("next", [](eng::Scene&) {});
  world.scenes().loadScene("next");
  world.step(0.1f);
  EXPECT_EQ(world.find("Canvas"), nullptr);
  EXPECT_EQ(sdk().GetCanvas(), canvas) << "kept across scene loads";
}

TEST_F(SdkCanvasTest, InLandscapeTheCanvasMatchesTheHeightOf1280By720) {
  // Set before the first sdk() call of this test, because the scaler gets its resolution and match
  // value when the canvas is built.
  TesmerSDK_ConfigData::isVertical = false;
  auto* scaler = sdk().GetCanvas()->getComponent<eng::CanvasScaler>();
  EXPECT_EQ(scaler->referenceResolution(), (eng::Vec2{1280, 720}));
  EXPECT_EQ(scaler->matchWidthOrHeight(), 1);
}

TEST_F(SdkCanvasTest, OtherInstancesAreFoundWhereTheyWereMade) {
  auto* onCanvas = sdk().GetOtherInstance<Receiver>();
  EXPECT_EQ(onCanvas->node(), sdk().GetCanvas());
  EXPECT_EQ(sdk().GetOtherInstance<Receiver>(), onCanvas);

  // With a name and no parent, the component goes to a root node of that name in the persistent
  // scene, not to the canvas.
  auto* receiver = sdk().GetOtherInstance<Receiver>("androidReceiverObj");
  eng::Node* root = world.find("androidReceiverObj");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(receiver->node(), root);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->scene(), &world.scenes().persistentScene());
  EXPECT_EQ(sdk().GetOtherInstance<Receiver>("androidReceiverObj"), receiver) << "no second node";

  eng::Node* holder = world.createNode("holder");
  auto* placed = sdk().GetOtherInstance<Receiver>("inside", holder);
  EXPECT_EQ(placed->node()->parent(), holder);
  EXPECT_EQ(sdk().GetOtherInstance<Receiver>("inside", holder), placed);

  // Without a name this addresses the canvas only. The removal is checked after a step, and the
  // component of the same type on "androidReceiverObj" has to survive it.
  sdk().RemoveOtherInstance<Receiver>();
  world.step(0.1f);
  EXPECT_EQ(sdk().GetCanvas()->getComponent<Receiver>(), nullptr);
  EXPECT_NE(root->getComponent<Receiver>(), nullptr) << "only the canvas's own is removed";
}

TEST_F(SdkCanvasTest, ACanvasSingletonLivesOnThePersistentCanvas) {
  auto* overlay = TesmerSDK_TestOverlay::GetInstance();
  EXPECT_EQ(overlay->node(), sdk().GetCanvas());
  EXPECT_EQ(TesmerSDK_TestOverlay::GetInstance(), overlay);
  overlay->destroy();
  world.step(0.1f);
  auto* again = TesmerSDK_TestOverlay::GetInstance();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, overlay);
  EXPECT_EQ(again->node(), sdk().GetCanvas());
}

}  // namespace
