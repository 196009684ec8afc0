// The renderer draws a frame only when the picture can have changed, and every such frame.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "support/WorldFixture.h"

namespace {

using eng::Color;
using eng::Node;

class RedrawTest : public WorldTest {
 protected:
  void SetUp() override { open(eng::RenderTarget::Offscreen); }

  void open(eng::RenderTarget target) {
    ASSERT_TRUE(renderer().open({.target = target, .width = 360, .height = 640}));
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    box = world.createNode("box", canvas);
    box->rect().sizeDelta = {100, 100};
    image = &box->addComponent<eng::Image>();
    label = world.createNode("label", canvas);
    label->rect().sizeDelta = {200, 50};
    text = &label->addComponent<eng::Text>();
    text->setText("score 1");
    grid = world.createNode("grid", canvas);
    grid->rect().sizeDelta = {300, 100};
    layout = &grid->addComponent<eng::GridLayoutGroup>();
    for (int i = 0; i < 3; ++i) world.createNode("cell", grid)->addComponent<eng::Image>();
    world.step(kFrame);
  }

  eng::Renderer& renderer() { return world.service<eng::Renderer>(); }

  // Steps one frame; whether it was drawn.
  bool drawn() {
    uint64_t before = renderer().framesDrawn();
    world.step(kFrame);
    return renderer().framesDrawn() > before;
  }
  // Which of `frames` frames were drawn, as a string of 'x' (drawn) and '.' (kept).
  std::string drawnFrames(int frames) {
    std::string marks;
    for (int i = 0; i < frames; ++i) marks += drawn() ? 'x' : '.';
    return marks;
  }

  static constexpr float kFrame = 1.0f / 60;
  Node* canvas = nullptr;
  Node* box = nullptr;
  eng::Image* image = nullptr;
  Node* label = nullptr;
  eng::Text* text = nullptr;
  Node* grid = nullptr;
  eng::GridLayoutGroup* layout = nullptr;
};

TEST_F(RedrawTest, AStillPictureIsDrawnOnceAndKeptWhileATweenDrawsEveryFrameItMoves) {
  EXPECT_EQ(drawnFrames(30), std::string(30, '.')) << "still: the first frame stays";
  eng::Tweens::current().moveX(box, 120, 10 * kFrame);
  // Made between frames, it moves in each of the next ten and stands at its end in the tenth.
  EXPECT_EQ(drawnFrames(14), "xxxxxxxxxx....");
  EXPECT_FLOAT_EQ(box->localPosition().x, 120);
  EXPECT_EQ(drawnFrames(30), std::string(30, '.')) << "still again";
}

TEST_F(RedrawTest, EveryChangeThatShowsIsDrawnAndSettingAValueAgainIsNot) {
  auto sprite = std::make_shared<eng::Sprite>("test/dot", 1, 1, std::vector<uint8_t>{255, 0, 0, 255});
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"text changed", [&] { text->setText("score 2"); }, true},
      {"the same text again", [&] { text->setText("score 2"); }, false},
      {"font size", [&] { text->setFontSize(40); }, true},
      {"image colour", [&] { image->setColor(Color::hex(0x336699ff)); }, true},
      {"the same colour again", [&] { image->setColor(Color::hex(0x336699ff)); }, false},
      {"image sprite", [&] { image->setSprite(sprite); }, true},
      {"filled, but all of it", [&] { image->setType(eng::ImageType::Filled); }, false},
      {"filled to a half",
       [&] {
         image->setFillMethod(eng::FillMethod::Horizontal);
         image->setFillAmount(0.5f);
       },
       true},
      {"node moved",
       [&] {
         box->setAnchoredPosition({10, 20});
       },
       true},
      {"moved to where it is",
       [&] {
         box->setAnchoredPosition({10, 20});
       },
       false},
      {"node turned",
       [&] {
         box->setLocalEulerAngles({0, 0, 30});
       },
       true},
      {"node scaled",
       [&] {
         box->setLocalScale({2, 2, 1});
       },
       true},
      {"rect resized",
       [&] {
         box->rect().sizeDelta = {50, 60};
       },
       true},
      {"node deactivated", [&] { box->setActive(false); }, true},
      {"node activated", [&] { box->setActive(true); }, true},
      {"sibling order", [&] { box->setAsLastSibling(); }, true},
      {"already last", [&] { box->setAsLastSibling(); }, false},
      {"component disabled", [&] { image->setEnabled(false); }, true},
      {"component enabled", [&] { image->setEnabled(true); }, true},
      {"group faded", [&] { box->addComponent<eng::CanvasGroup>().setAlpha(0.5f); }, true},
      {"layout spacing",
       [&] {
         layout->setSpacing({20, 0});
       },
       true},
      {"layout child added", [&] { world.createNode("cell", grid)->addComponent<eng::Image>(); }, true},
      {"node destroyed", [&] { label->destroy(); }, true},
      {"screen resized", [] { eng::Screen::setSize(400, 700); }, true},
  };
  for (const Case& c : cases) {
    c.apply();
    EXPECT_EQ(drawn(), c.drawn) << c.change;
    EXPECT_FALSE(drawn()) << c.change << ": the next frame changes nothing";
  }
  EXPECT_EQ(renderer().lastFrame().width, 400) << "the resized picture was drawn";
}

TEST_F(RedrawTest, AFrameRedrawnInPartsShowsWhatAWholeRedrawShows) {
  // A picture with stripes, turned and filled radially, over a row of others and under a label.
  std::vector<uint8_t> stripes;
  for (int i = 0; i < 16 * 16; ++i) stripes.insert(stripes.end(), {uint8_t(i * 7), uint8_t(i % 16 * 16), 90, 255});
  auto sprite = std::make_shared<eng::Sprite>("test/stripes", 16, 16, stripes);
  std::vector<Node*> row;
  for (int i = 0; i < 6; ++i) {
    Node* tile = world.createNode("tile", canvas);
    tile->rect().sizeDelta = {50, 56};
    tile->setAnchoredPosition({-150.0f + 55 * i, -150});
    tile->addComponent<eng::Image>().setSprite(sprite);
    row.push_back(tile);
  }
  image->setSprite(sprite);
  label->setAsLastSibling();
  world.step(kFrame);
  auto changes = std::vector<std::function<void()>>{
      [&] {
        box->setLocalEulerAngles({0, 0, 20});
      },
      [&] {
        image->setType(eng::ImageType::Filled);
        image->setFillAmount(0.6f);
      },
      [&] {
        row[2]->setAnchoredPosition({-40, -130});
      },
      [&] { text->setText("score 99"); },
      [&] { row[4]->setActive(false); },
      [&] { row[0]->getComponent<eng::Image>()->setColor(Color::hex(0xffffff80)); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    ASSERT_TRUE(drawn()) << i;
    eng::Frame parts = renderer().lastFrame();
    renderer().redrawAll();
    world.step(kFrame);
    EXPECT_EQ(parts.rgba, renderer().lastFrame().rgba) << "after change " << i;
  }
}

TEST_F(RedrawTest, HeldFramesAreNotDrawnAndTheFirstAfterShowsAllThatChangedMeanwhile) {
  renderer().holdFrames(true);
  image->setColor(Color{1, 0, 0, 1});
  EXPECT_FALSE(drawn());
  text->setText("score 2");
  EXPECT_FALSE(drawn());
  renderer().holdFrames(false);
  EXPECT_TRUE(drawn()) << "the changes of the held frames";
  eng::Frame shown = renderer().lastFrame();
  renderer().redrawAll();
  world.step(kFrame);
  EXPECT_EQ(shown.rgba, renderer().lastFrame().rgba) << "both changes are in the picture";
  EXPECT_FALSE(drawn());
}

TEST_F(RedrawTest, AWindowThatLostWhatItShowedIsDrawnAgain) {
  // The test video driver shows nothing, but passes the window's events on.
  world.reset();
  open(eng::RenderTarget::Window);
  ASSERT_FALSE(drawn());
  for (Uint8 windowEvent : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = renderer().windowId();
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
    EXPECT_TRUE(drawn()) << static_cast<int>(windowEvent);
    EXPECT_FALSE(drawn());
  }
}

}  // namespace
