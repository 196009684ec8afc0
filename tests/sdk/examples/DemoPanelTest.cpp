// The SDK's example scene as the player opens it: from its template in the resource tree, with
// the art the build makes, played through the real pointer input.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/examples/TesmerSDK_DemoPanel.h"
#include "support/WorldFixture.h"

namespace {

class DemoPanelTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    registerSdkExampleTypes();
    eng::Screen::setSize(720, 1560);
    auto& resources = world.service<eng::Resources>();
    resources.setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
    world.scenes().addSource(eng::sceneTemplates(resources, {"TesmerSDK/scenes"}));
    world.scenes().loadScene("Demo");
    stepFrames(2);
    panel = world.find("Canvas")->getComponent<TesmerSDK_DemoPanel>();
    ASSERT_NE(panel, nullptr);
  }

  eng::Text& label() const { return *world.find("Canvas/button/label")->getComponent<eng::Text>(); }

  TesmerSDK_DemoPanel* panel = nullptr;
};

TEST_F(DemoPanelTest, LaysTheTilePicturesOutInRowsOfEight) {
  eng::Node* tiles = world.find("Canvas/tiles");
  ASSERT_EQ(tiles->childCount(), 45u) << "the item it copies, and one copy per picture";
  EXPECT_FALSE(tiles->child(0)->activeSelf());
  auto centre = [&](int code) {
    return eng::RectTransform(*tiles->find("tile" + std::to_string(code))).worldPosition();
  };
  EXPECT_FLOAT_EQ(centre(2).x - centre(1).x, 84) << "a cell and its spacing";
  EXPECT_FLOAT_EQ(centre(9).x, centre(1).x) << "the ninth picture starts the second row";
  EXPECT_FLOAT_EQ(centre(1).y - centre(9).y, 84);
}

TEST_F(DemoPanelTest, ATapOnTheButtonReachesTheCommandBouncesAndCounts) {
  ASSERT_TRUE(eng::tapNode(world, "Canvas/button"));
  EXPECT_EQ(panel->taps(), 1);
  EXPECT_EQ(label().text(), "点了 1 次 · tapped");
  EXPECT_TRUE(log.contains("demo: tap 1 on the button"));
  EXPECT_TRUE(world.find("Canvas/button")->getComponent<eng::AudioSource>()->isPlaying());
  stepFrames(3);
  EXPECT_GT(world.find("Canvas/button")->localScale().x, 1) << "mid-bounce";
  stepFrames(30);
  EXPECT_FLOAT_EQ(world.find("Canvas/button")->localScale().x, 1);
}

TEST_F(DemoPanelTest, TheCountKeepsInsideTheButtonHoweverLongItGrows) {
  for (int i = 0; i < 12; ++i) eng::tapNode(world, "Canvas/button");
  ASSERT_EQ(label().text(), "点了 12 次 · tapped");
  eng::Rect box = eng::RectTransform(*label().node()).rect();
  auto lines = label().layoutLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(label().effectiveFontSize(), label().fontSize()) << "it had to shrink";
  EXPECT_GE(lines[0].left, box.min.x);
  EXPECT_LE(lines[0].left + lines[0].width, box.max().x);
}

}  // namespace
