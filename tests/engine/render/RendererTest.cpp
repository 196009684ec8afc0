#include <filesystem>

#include "engine/assets/Font.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using eng::Color;
using eng::Node;
using eng::Vec2;

uint8_t red(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }
uint8_t green(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
uint8_t blue(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); }

// An offscreen picture of 720 × 1280 with one canvas at scale 1: canvas units are pixels, and
// the pixel (x, y) from the top-left is the canvas point (x − 360, 640 − y) from its centre.
class RendererTest : public WorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer().open({.target = eng::RenderTarget::Offscreen, .width = 720, .height = 1280}));
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
  }
  eng::Renderer& renderer() { return world.service<eng::Renderer>(); }

  Node* box(Node* parent, Vec2 centre, Vec2 size, Color color) {
    Node* node = world.createNode("box", parent);
    node->addComponent<eng::Image>().setColor(color);
    node->rect().sizeDelta = size;
    node->setAnchoredPosition(centre);
    return node;
  }
  eng::Frame frame() {
    world.step(1.0f / 60);
    return renderer().lastFrame();
  }

  Node* canvas = nullptr;
};

TEST_F(RendererTest, DrawsImagesInSiblingOrderWithTheirColoursAndAlpha) {
  box(canvas, {-200, 400}, {100, 100}, Color::hex(0xff0000ff));
  box(canvas, {-180, 400}, {100, 100}, Color::hex(0x0000ffff));  // drawn over the red one
  Node* faded = box(canvas, {200, 400}, {100, 100}, Color::hex(0xffffffff));
  faded->addComponent<eng::CanvasGroup>().setAlpha(0.5f);
  auto picture = frame();
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 1280);
  EXPECT_EQ(picture.pixel(110, 240), 0xff0000ffu) << "left part of the red box";
  EXPECT_EQ(picture.pixel(200, 240), 0x0000ffffu) << "the blue box covers the overlap";
  uint32_t half = picture.pixel(560, 240);
  EXPECT_NEAR(red(half), 0.5 * 255 + 0.5 * 0.1 * 255, 3) << "white at half alpha over the background";
  EXPECT_NEAR(red(picture.pixel(5, 5)), 0.1 * 255, 1) << "background";
}

TEST_F(RendererTest, FilledBarCoversItsFillAmount) {
  Node* bar = box(canvas, {0, 0}, {400, 40}, Color::hex(0x00ff00ff));
  auto& image = *bar->getComponent<eng::Image>();
  image.setType(eng::ImageType::Filled);
  image.setFillMethod(eng::FillMethod::Horizontal);
  image.setFillAmount(0.25f);
  auto picture = frame();
  // The bar spans x 160 … 560; a quarter of it is 160 … 260.
  EXPECT_EQ(green(picture.pixel(200, 640)), 255);
  EXPECT_EQ(green(picture.pixel(250, 640)), 255);
  EXPECT_LT(green(picture.pixel(270, 640)), 60);
  EXPECT_LT(green(picture.pixel(500, 640)), 60);
}

TEST_F(RendererTest, DrawsSpritesTextAndClipsToMasks) {
  // A 2 × 1 sprite: red then blue, stretched over 200 × 100.
  auto sprite =
      std::make_shared<eng::Sprite>("test/twoColours", 2, 1, std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
  Node* picture = box(canvas, {0, 300}, {200, 100}, Color::white());
  picture->getComponent<eng::Image>()->setSprite(sprite);

  Node* label = world.createNode("label", canvas);
  label->rect().sizeDelta = {600, 100};
  label->setAnchoredPosition({0, -300});
  auto& text = label->addComponent<eng::Text>();
  text.setText("Pondro 连连看");
  text.setFontSize(48);
  text.setColor(Color::black());
  text.setAlignment(eng::TextAnchor::MiddleCenter);

  Node* window = world.createNode("window", canvas);
  window->rect().sizeDelta = {100, 100};
  window->setAnchoredPosition({0, 0});
  window->addComponent<eng::Mask>().setShowMaskGraphic(false);
  box(window, {0, 0}, {400, 100}, Color::hex(0xff00ffff));  // wider than its mask

  auto frameNow = frame();
  EXPECT_GT(red(frameNow.pixel(280, 340)), 200) << "left half of the sprite is red";
  EXPECT_GT(blue(frameNow.pixel(440, 340)), 200) << "right half is blue";
  int dark = 0;
  for (int x = 60; x < 660; ++x) {
    for (int y = 890; y < 990; ++y) dark += red(frameNow.pixel(x, y)) < 20;
  }
  EXPECT_GT(dark, 500) << "the label's glyphs are drawn";
  EXPECT_EQ(frameNow.pixel(360, 640), 0xff00ffffu) << "inside the mask";
  EXPECT_NEAR(red(frameNow.pixel(200, 640)), 0.1 * 255, 1) << "the mask clips the rest away";
}

TEST_F(RendererTest, AFocusedInputFieldShowsItsCaret) {
  Node* fieldNode = box(canvas, {0, 0}, {400, 60}, Color::white());
  auto& field = fieldNode->addComponent<eng::InputField>();
  Node* label = world.createNode("text", fieldNode);
  label->rect().sizeDelta = {400, 60};
  auto& text = label->addComponent<eng::Text>();
  text.setFontSize(40);
  text.setColor(Color::black());
  text.setAlignment(eng::TextAnchor::MiddleLeft);
  field.setTextComponent(&text);
  // The column just right of the field's left edge, where the caret of an empty field stands.
  auto darkRowsAt = [&](int x) {
    auto picture = frame();
    int dark = 0;
    for (int y = 610; y < 670; ++y) dark += red(picture.pixel(x, y)) < 60;
    return dark;
  };
  EXPECT_EQ(darkRowsAt(161), 0) << "no caret before the field has the focus";
  world.service<eng::Input>().setFocus(&field);
  world.step(1.0f / 60);  // the focus moves in the input phase
  EXPECT_GT(darkRowsAt(161), 20) << "the caret at the field's left edge";
  world.step(0.5f);
  EXPECT_EQ(darkRowsAt(161), 0) << "and blinks";
}

TEST_F(RendererTest, ALabelThatFitsOrClipsStaysInsideItsBox) {
  // The demo button's label after a tap, in a box the size of the button's face: at 36 its two
  // lines stand 86 high in a box of 68.
  struct Case {
    const char* name;
    bool bestFit;
    bool clip;
    bool spills;
    int margin;  // pixels around the box that still count as inside
  };
  // A glyph image may reach a pixel past its line's box (a descender's soft edge); only the
  // clip cuts that away.
  for (const Case& c : {Case{"as set", false, false, true, 0}, Case{"best fit", true, false, false, 1},
                        Case{"clipped", false, true, false, 0}}) {
    world.reset();
    SetUp();
    box(canvas, {0, 0}, {224, 68}, Color::hex(0x45b440ff));
    Node* label = world.createNode("label", canvas);
    label->rect().sizeDelta = {224, 68};
    auto& text = label->addComponent<eng::Text>();
    text.setText("点了 12 次 · tapped");
    text.setFontSize(36);
    text.setAlignment(eng::TextAnchor::MiddleCenter);
    text.setVerticalOverflow(eng::VerticalWrap::Overflow);
    text.setBestFit(c.bestFit);
    text.setClip(c.clip);
    auto picture = frame();
    // The box covers the pixels x 248 … 471, y 606 … 673; white glyphs show as bright pixels.
    int outside = 0, inside = 0;
    for (int y = 560; y < 720; ++y) {
      for (int x = 200; x < 520; ++x) {
        bool bright = green(picture.pixel(x, y)) > 200;
        bool within = x >= 248 - c.margin && x < 472 + c.margin && y >= 606 - c.margin && y < 674 + c.margin;
        (within ? inside : outside) += bright;
      }
    }
    EXPECT_EQ(outside > 0, c.spills) << c.name << ": " << outside << " pixels outside";
    EXPECT_GT(inside, 300) << c.name;

    std::string shown;
    bool linesInside = true;
    for (const eng::TextLine& line : text.layoutLines()) {
      float bottom = line.top - static_cast<float>(eng::Font::ui()->lineHeight(text.effectiveFontSize()));
      linesInside =
          linesInside && line.left >= -112 && line.left + line.width <= 112 && line.top <= 34 && bottom >= -34;
      for (char byte : line.text) shown += byte == ' ' ? "" : std::string(1, byte);
    }
    EXPECT_EQ(linesInside, c.bestFit) << c.name;
    EXPECT_EQ(shown, "点了12次·tapped") << c.name << ": all of the text is laid out";
    if (c.bestFit) {
      EXPECT_LT(text.effectiveFontSize(), 36);
    }
  }
}

TEST_F(RendererTest, WritesTheLastFrameAsPng) {
  box(canvas, {0, 0}, {100, 100}, Color::hex(0xff0000ff));
  auto picture = frame();
  TempDir dir;
  auto file = dir.path() / "shot.png";
  ASSERT_TRUE(picture.savePng(file.string()));
  EXPECT_GT(std::filesystem::file_size(file), 100u);
}

}  // namespace
