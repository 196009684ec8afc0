// The renderer draws a frame only when the picture can have changed, and every such frame.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwarePainter.h"
#include "engine/render/Textures.h"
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

// The fixture builds one canvas with an image, a text and a grid of three images before each test.
// The members are plain pointers into the world, so they hold only for the latest open(); after
// world.reset() it must run again before they are used.
class RedrawTest : public WorldTest {
 protected:
  void SetUp() override { open(eng::RenderTarget::Offscreen); }

  // Kept apart from SetUp() so that a test can build the same scene on another target. The ASSERT
  // ends open() alone; when SetUp() made the call, GoogleTest then skips the test body.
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
    // Three cells, because spacing between cells could not show with a single one.
    for (int i = 0; i < 3; ++i) world.createNode("cell", grid)->addComponent<eng::Image>();
    // Draws the finished scene once. Without this step the first drawn() of a test would be true
    // whatever the test had changed.
    world.step(kFrame);
  }

  eng::Renderer& renderer() { return world.service<eng::Renderer>(); }

  // Steps one frame; whether it was drawn.
  bool drawn() {
    // The counter is compared, not the pixels: a needless redraw of a still picture would give the
    // same pixels and go unnoticed.
    uint64_t before = renderer().framesDrawn();
    world.step(kFrame);
    return renderer().framesDrawn() > before;
  }
  // Which of `frames` frames were drawn, as a string of 'x' (drawn) and '.' (kept).
  std::string drawnFrames(int frames) {
    std::string marks;
    // Each mark steps the world by one frame, so the calls also move time on for tweens: two
    // moving frames and two still ones read "xx..".
    for (int i = 0; i < frames; ++i) marks += drawn() ? 'x' : '.';
    return marks;
  }

  // Tween durations are given as multiples of this step, which lets a test count the frames in
  // which a tween moves.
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

// The rows run in order on one scene and each starts from what the earlier ones left, so "again"
// rows must directly follow the change they repeat. No row after "node destroyed" may use label or
// text.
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
         // The row before has already made the image Filled and expects no frame, as the picture
         // stayed the same. Here two setters run before one step and must give one drawn frame,
         // not two.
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
         // The box is still turned by 30 degrees and scaled by 2 from the rows above, so 50 × 60
         // shows as 100 × 120 canvas units.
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
         // Only the layout is touched, not its cells. Their new places must reach the picture in
         // this same step, since the loop below expects the next frame to be still.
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
    // A second step without a change catches a mark that is not cleared by drawing, and a change
    // that needs two frames to settle.
    EXPECT_FALSE(drawn()) << c.change << ": the next frame changes nothing";
  }
  EXPECT_EQ(renderer().lastFrame().width, 400) << "the resized picture was drawn";
}

TEST_F(RedrawTest, AFrameRedrawnInPartsShowsWhatAWholeRedrawShows) {
  // A picture with stripes, turned and filled radially, over a row of others and under a label.
  std::vector<uint8_t> stripes;
  // Red is i * 7 cut to eight bits and green grows by 16 per column: pixel 40 has red 280 - 256 =
  // 24 and green 8 * 16 = 128. Neighbours differ, so a sample taken from a slightly wrong place
  // shows up in the comparison.
  for (int i = 0; i < 16 * 16; ++i) stripes.insert(stripes.end(), {uint8_t(i * 7), uint8_t(i % 16 * 16), 90, 255});
  auto sprite = std::make_shared<eng::Sprite>("test/stripes", 16, 16, stripes);
  std::vector<Node*> row;
  for (int i = 0; i < 6; ++i) {
    Node* tile = world.createNode("tile", canvas);
    tile->rect().sizeDelta = {50, 56};
    // The tiles stand at x -150, -95, -40, 15, 70 and 125; being 50 wide, they leave gaps of 5.
    tile->setAnchoredPosition({-150.0f + 55 * i, -150});
    tile->addComponent<eng::Image>().setSprite(sprite);
    row.push_back(tile);
  }
  image->setSprite(sprite);
  // As last sibling the label is drawn over the box, so repainting either one has to get the
  // blending of the two right.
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
  // The changes add up: each frame in parts is painted over the result of the changes before it.
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    // Without a new frame, lastFrame() would still hold the previous picture and the comparison
    // would prove nothing.
    ASSERT_TRUE(drawn()) << i;
    // Copied before the next step, which replaces the last frame with the one redrawn whole.
    eng::Frame parts = renderer().lastFrame();
    renderer().redrawAll();
    world.step(kFrame);
    // The bytes must match exactly, with no tolerance, so a seam at the edge of a repainted part
    // or a pixel blended twice fails the test.
    EXPECT_EQ(parts.rgba, renderer().lastFrame().rgba) << "after change " << i;
  }
}

// The box of the pixels of `frame` that have `rgba` (0xRRGGBBAA); empty when none has.
eng::PixelBox extentOf(const eng::Frame& frame, uint32_t rgba) {
  // The bounds start inside out, so the first matching pixel sets all four; right stays -1 when
  // there is none.
  int left = frame.width, top = frame.height, right = -1, bottom = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (frame.pixel(x, y) != rgba) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Both bounds are inclusive, hence the + 1: columns 60 to 99 are 40 wide.
  return {left, top, right - left + 1, bottom - top + 1};
}

// The smallest box around both, gaps included. Both must be non-empty, because an empty box still
// counts with its corner and would stretch the result.
eng::PixelBox unionOf(const eng::PixelBox& a, const eng::PixelBox& b) {
  int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

bool inside(const std::vector<eng::PixelBox>& boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const eng::PixelBox& box) {
    // The far edges are exclusive: a box at x 60 with width 40 holds column 99 but not column 100.
    return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
  });
}

TEST_F(RedrawTest, AMovedNodeRepaintsWhereItWasAndIsAndLeavesTheRestOfTheFrameAsItWas) {
  constexpr uint32_t kRed = 0xff0000ff;
  Node* mover = world.createNode("mover", canvas);
  mover->rect().sizeDelta = {40, 40};
  mover->setAnchoredPosition({-100, 200});
  mover->addComponent<eng::Image>().setColor(Color{1, 0, 0, 1});
  ASSERT_TRUE(drawn());
  const eng::Frame before = renderer().lastFrame();
  const eng::PixelBox was = extentOf(before, kRed);
  // Makes sure that the mover is fully visible, unblended and one pixel per canvas unit; the boxes
  // compared below rest on that.
  ASSERT_EQ(was.area(), 40 * 40);

  // Moves by 30 across and 10 down, less than its size of 40, so the old and new places overlap
  // and one box of 70 × 50 covers both.
  mover->setAnchoredPosition({-70, 190});
  ASSERT_TRUE(drawn());
  const eng::Frame after = renderer().lastFrame();
  const eng::PixelBox is = extentOf(after, kRed);
  EXPECT_EQ(is.x, was.x + 30);
  const eng::PixelBox both = unionOf(was, is);
  const std::vector<eng::PixelBox> repainted = renderer().lastRepaint();
  ASSERT_EQ(repainted.size(), 1u);
  EXPECT_EQ(repainted[0].x, both.x);
  EXPECT_EQ(repainted[0].y, both.y);
  EXPECT_EQ(repainted[0].width, both.width);
  EXPECT_EQ(repainted[0].height, both.height);
  int64_t changedOutside = 0;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      if (!inside(repainted, x, y) && after.pixel(x, y) != before.pixel(x, y)) ++changedOutside;
    }
  }
  EXPECT_EQ(changedOutside, 0) << "the kept frame outside the repainted box";
}

TEST_F(RedrawTest, AChangeOverMostOfThePictureRepaintsItWhole) {
  Node* backdrop = world.createNode("backdrop", canvas);
  backdrop->rect().sizeDelta = {360, 640};
  auto& backdropImage = backdrop->addComponent<eng::Image>();
  backdrop->setAsFirstSibling();
  Node* panel = world.createNode("panel", canvas);
  // 300 * 420 is 126000 pixels, against 115200 for half of the picture. The panel leaves a border
  // free, yet the repaint is expected to cover that too.
  panel->rect().sizeDelta = {300, 420};  // more than half of 360 × 640
  auto& panelImage = panel->addComponent<eng::Image>();
  world.step(kFrame);
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const std::vector<Case> cases{
      {"the full-screen backdrop's colour", [&] { backdropImage.setColor(Color{0.2f, 0.4f, 0.6f, 1}); }},
      {"a panel over more than half of it, faded", [&] { panelImage.setColor(Color{1, 1, 1, 0.5f}); }},
      {"the picture resized", [] { eng::Screen::setSize(300, 600); }},
  };
  for (const Case& c : cases) {
    c.apply();
    ASSERT_TRUE(drawn()) << c.change;
    const std::vector<eng::PixelBox> repainted = renderer().lastRepaint();
    ASSERT_EQ(repainted.size(), 1u) << c.change;
    EXPECT_EQ(repainted[0].x, 0) << c.change;
    EXPECT_EQ(repainted[0].y, 0) << c.change;
    // Compared with the current screen size, not with 360 × 640, because the last case changes it.
    EXPECT_EQ(repainted[0].width, eng::Screen::width()) << c.change;
    EXPECT_EQ(repainted[0].height, eng::Screen::height()) << c.change;
  }
}

// The picture the world's canvases make now, painted whole into a picture of its own.
std::vector<uint8_t> paintedWhole(int width, int height, eng::Textures& textures) {
  eng::DrawList list;
  // The commands are built afresh from the world, so nothing the renderer keeps between frames can
  // leak into the reference picture.
  list.build(width, height, textures);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  eng::SoftwarePainter painter({pixels.data(), width, height, width});
  // 0.1 * 255 is 25.5, rounded up.
  constexpr Uint8 kGray = 26;  // the renderer's background, 0.1 of white
  painter.paint(list.commands(), {0, 0, width, height}, {kGray, kGray, kGray, 255});
  std::vector<uint8_t> rgba;
  rgba.reserve(pixels.size() * 4);
  for (uint32_t pixel : pixels) {
    // Takes red, green and blue from the packed pixel in the byte order of Frame::rgba and writes
    // alpha as opaque: 0xff336699 becomes 33 66 99 ff.
    rgba.insert(rgba.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), 255});
  }
  return rgba;
}

TEST_F(RedrawTest, FramesPaintedInPartsOneOnAnotherShowWhatAWholePaintingShows) {
  // Moving, turning, growing, fading and rewritten things over a striped backdrop and through a
  // window, drawn frame after frame into the kept picture, each frame against the same commands
  // painted whole.
  std::vector<uint8_t> stripes;
  for (int i = 0; i < 16 * 16; ++i) stripes.insert(stripes.end(), {uint8_t(i * 7), uint8_t(i % 16 * 16), 90, 255});
  auto sprite = std::make_shared<eng::Sprite>("test/stripes", 16, 16, stripes);
  Node* backdrop = world.createNode("backdrop", canvas);
  backdrop->rect().sizeDelta = {360, 640};
  backdrop->addComponent<eng::Image>().setSprite(sprite);
  backdrop->setAsFirstSibling();
  image->setSprite(sprite);
  // A frame with a clear window in its middle, behind the row of tiles: it hides what is under
  // its edges only.
  std::vector<uint8_t> window;
  for (int i = 0; i < 16 * 16; ++i) {
    // Rows and columns 4 to 11 are clear, so pixel 68 (row 4, column 4) is a hole and pixel 67
    // (column 3) is not. Stretched to 340 × 120, the hole is 170 × 60.
    const bool clear = i / 16 >= 4 && i / 16 < 12 && i % 16 >= 4 && i % 16 < 12;
    window.insert(window.end(), {200, 180, 40, uint8_t(clear ? 0 : 255)});
  }
  Node* frame = world.createNode("frame", canvas);
  frame->rect().sizeDelta = {340, 120};
  frame->setAnchoredPosition({0, 200});
  frame->addComponent<eng::Image>().setSprite(std::make_shared<eng::Sprite>("test/window", 16, 16, window));
  std::vector<Node*> tiles;
  for (int i = 0; i < 4; ++i) {
    Node* tile = world.createNode("tile", canvas);
    tile->rect().sizeDelta = {40, 46};
    tile->setAnchoredPosition({-120.0f + 70 * i, 200});
    // At alpha 0.8 what lies beneath shines through, so a tile painted again without first
    // restoring its ground would come out too strong.
    tile->addComponent<eng::Image>().setColor(Color{0.9f, 0.3f + 0.15f * i, 0.2f, 0.8f});
    tiles.push_back(tile);
  }
  world.step(kFrame);
  auto& tweens = eng::Tweens::current();
  // On its way from -120 to 60 this tile crosses the tiles at -50 and 20, so repainted boxes of
  // several moving things overlap.
  tweens.moveX(tiles[0], 60, 20 * kFrame);
  tweens.scale(tiles[1], 1.4f, 15 * kFrame);
  tweens.rotate(box, 90, 25 * kFrame);
  // The longest tween: it keeps the picture changing for the first 30 frames.
  tweens.moveY(tiles[3], -250, 30 * kFrame);
  eng::Textures textures(nullptr);
  int compared = 0;
  for (int frame = 0; frame < 32; ++frame) {
    if (frame % 5 == 0) text->setText("score " + std::to_string(frame * 13));
    if (frame == 12) tiles[2]->setActive(false);
    // A kept frame is the picture already compared, so it is not counted.
    if (!drawn()) continue;
    const eng::Frame shown = renderer().lastFrame();
    // Stops at the first difference, as later frames are painted over this one and would repeat
    // its error.
    ASSERT_EQ(shown.rgba, paintedWhole(shown.width, shown.height, textures)) << "frame " << frame;
    ++compared;
  }
  // Guards against a loop that passes by skipping. The tweens give frames 0 to 29 and the text
  // changes once more at frame 30.
  EXPECT_GE(compared, 30);
}

TEST_F(RedrawTest, HeldFramesAreNotDrawnAndTheFirstAfterShowsAllThatChangedMeanwhile) {
  renderer().holdFrames(true);
  image->setColor(Color{1, 0, 0, 1});
  EXPECT_FALSE(drawn());
  text->setText("score 2");
  EXPECT_FALSE(drawn());
  renderer().holdFrames(false);
  // Nothing is changed between the release and this step, so the frame can only come from changes
  // remembered while frames were held.
  EXPECT_TRUE(drawn()) << "the changes of the held frames";
  eng::Frame shown = renderer().lastFrame();
  renderer().redrawAll();
  world.step(kFrame);
  EXPECT_EQ(shown.rgba, renderer().lastFrame().rgba) << "both changes are in the picture";
  // redrawAll() asks for one frame only; the picture is kept again afterwards.
  EXPECT_FALSE(drawn());
}

TEST_F(RedrawTest, AWindowThatLostWhatItShowedIsDrawnAgain) {
  // The test video driver shows nothing, but passes the window's events on.
  world.reset();
  open(eng::RenderTarget::Window);
  // With no event waiting the window is still, so a frame drawn in the loop is owed to the event
  // pushed there.
  ASSERT_FALSE(drawn());
  for (Uint8 windowEvent : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // The event carries the id of the renderer's own window, as SDL's window events do.
    event.window.windowID = renderer().windowId();
    event.window.event = windowEvent;
    // SDL copies the event into its queue, so the local one may go out of scope; the step inside
    // drawn() has to pick it up.
    SDL_PushEvent(&event);
    EXPECT_TRUE(drawn()) << static_cast<int>(windowEvent);
    EXPECT_FALSE(drawn());
  }
}

}  // namespace
