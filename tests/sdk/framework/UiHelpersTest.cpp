// The small components of the SDK's templates: fitting to the screen's shape, and touches that
// fall through to what lies below.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework/TesmerSDK_ScreenFit.h"
#include "sdk/framework/TesmerSDK_UIClickPermeate.h"
#include "support/WorldFixture.h"

namespace {

class UiHelpersTest : public WorldTest {};

TEST_F(UiHelpersTest, TallScreensMatchOnWidthAndEnlargeTheBackground) {
  // The reference is 720 x 1280. A screen of that shape is 1, a taller one 2, a wide one 0, and a
  // size of zero has no shape. Only the tall screen gets a background scale: its height ratio
  // 1.828 over its width ratio 1.5. No value means that the background keeps its scale.
  const struct {
    int width, height;
    std::optional<int> shape;
    std::optional<float> backgroundScale;
  } kCases[] = {
      {1080, 2340, 2, 2340.0f / 1280 / (1080.0f / 720)},  // about 1.219
      {1080, 1920, 1, std::nullopt},
      {720, 1280, 1, std::nullopt},
      {1280, 720, 0, std::nullopt},
      {0, 1280, std::nullopt, std::nullopt},  // headless or minimised: no shape
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(tesmer_detail::screenShape(c.width, c.height), c.shape) << c.width << " x " << c.height;
    EXPECT_EQ(TesmerSDK_BgFitScale::scaleFor(c.width, c.height), c.backgroundScale) << c.width << " x " << c.height;
  }
}

TEST_F(UiHelpersTest, TheComponentsFitTheirNodesToTheScreenWhenTheyStart) {
  // The first tuple is spelled out so that the list has an element type; the second converts to
  // it.
  for (auto [width, height, match, scale] : {std::tuple{1080, 2340, 0.0f, 1.21875f}, {1080, 1920, 1.0f, 1.0f}}) {
    world.reset();
    // The components read the screen when they start, so its size has to be set before the step
    // below.
    eng::Screen::setSize(width, height);
    eng::Node* canvas = world.createNode("Canvas");
    auto& scaler = canvas->addComponent<eng::CanvasScaler>();
    // Neither expected result is 0.5, so a component that did nothing would fail both rows.
    scaler.setMatchWidthOrHeight(0.5f);
    canvas->addComponent<eng::Canvas>();
    canvas->addComponent<TesmerSDK_ScalerInit>();
    eng::Node* background = world.createNode("bg", canvas);
    background->addComponent<TesmerSDK_BgFitScale>();
    // The first frame starts the components, which is when they adjust their nodes.
    world.step(0.1f);
    EXPECT_EQ(scaler.matchWidthOrHeight(), match) << width << " x " << height;
    EXPECT_FLOAT_EQ(background->localScale().x, scale) << width << " x " << height;
    EXPECT_FLOAT_EQ(background->localScale().z, scale) << width << " x " << height;
  }
}

// Two full-screen buttons under a full-screen picture that lets touches through.
class ClickPermeateTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::Node* canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    // Later siblings lie in front, so the creation order gives bottom, middle and then the picture
    // on top.
    for (const char* name : {"bottom", "middle"}) {
      eng::Node* layer = world.createNode(name, canvas);
      eng::RectTransform(*layer).fillParent();
      layer->addComponent<eng::Image>();
      layer->addComponent<eng::Button>().onClick.addListener([this, name] { clicks.push_back(name); });
      eng::Node* label = world.createNode("label", layer);
      eng::RectTransform(*label).fillParent();
      // It covers its button and is hit as well, so without a check for controls already clicked
      // one press would click the button twice.
      label->addComponent<eng::Image>();  // a second element of the same button
    }
    eng::Node* top = world.createNode("top", canvas);
    eng::RectTransform(*top).fillParent();
    top->addComponent<eng::Image>();
    permeate = &top->addComponent<TesmerSDK_UIClickPermeate>();
  }

  // Borrowed: the component belongs to the top node.
  TesmerSDK_UIClickPermeate* permeate = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(ClickPermeateTest, APressOnTheFrontClicksEachControlBelowOnce) {
  // All layers fill the screen, so any point hits them all. The clicks arrive from front to back.
  eng::tap(world, {100, 100});
  EXPECT_EQ(clicks, (std::vector<std::string>{"middle", "bottom"}));

  clicks.clear();
  // The limit then applies, and its default lets the press through to a single control.
  permeate->isPermeateAll = false;
  eng::tap(world, {100, 100});
  EXPECT_EQ(clicks, (std::vector<std::string>{"middle"})) << "only permeateNum of them";
}

}  // namespace
