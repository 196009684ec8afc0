/*
 * Checks the arithmetic that turns anchors, pivot, size and offsets into a rectangle, and that
 * turns points between local, world and screen space. The tests set values through RectTransform
 * or a node's rect data and compare the outcome, within a small tolerance, with numbers worked out
 * by hand. They then resize, reattach or rescale an ancestor and check that the descendants keep
 * their anchored positions while their local positions follow. The last tests do the same for a
 * root canvas, whose size comes from the screen and its scaler.
 */
#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/platform/Screen.h"

namespace {

using eng::Node;
using eng::Rect;
using eng::RectTransform;
using eng::Vec2;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The child's rectangle in its parent's space.
Rect placed(Node& child) {
  // The rect is relative to the child's pivot, and the local position is where that pivot lies in
  // the parent, so their sum is the placed rectangle. Rotation and scale are left out.
  Rect own = RectTransform(child).rect();
  return {own.min + child.localPosition().xy(), own.size};
}

class LayoutTest : public UiTest {
 protected:
  // A 400 × 200 parent with its pivot in the middle: its rect runs from (-200, -100) to (200, 100).
  Node* parent() {
    // Each call makes a new node, so cases that call it do not share a parent.
    Node* node = world.createNode("parent");
    node->rect().sizeDelta = {400, 200};
    return node;
  }
};

TEST_F(LayoutTest, AnchorsPivotSizeAndOffsetsPlaceTheRectInItsParent) {
  struct Case {
    const char* name;
    // The inputs. The size is the span between the anchors plus sizeDelta, and anchoredPosition
    // moves the pivot away from its reference point between the anchors.
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // The expected results: the corners in the parent's space, then the distance of each corner
    // from its own anchor.
    Vec2 min, max, offsetMin, offsetMax;
  };
  // In the last case the height is 200 - 20 = 180. The pivot's reference is a quarter of the way
  // up the parent, at y = -50, so the rect runs from -50 - 45 = -95 to 85. Measured from the
  // anchors at -100 and 100, that gives offsets of 5 and -15.
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {0, 0},
       {-50, -25},
       {50, 25},
       {-50, -25},
       {50, 25}},
      {"fills its anchors", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100}, {200, 100}, {0, 0}, {0, 0}},
      {"stretched, inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-20, -40},
       {0, 0},
       {-190, -80},
       {190, 80},
       {10, 20},
       {-10, -20}},
      {"stretched, moved",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {30, -10},
       {-170, -110},
       {230, 90},
       {30, -10},
       {30, -10}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {-200, 70}, {200, 100}, {0, -30}, {0, 0}},
      {"bottom-right corner",
       {1, 0},
       {1, 0},
       {1, 0},
       {40, 20},
       {-10, 10},
       {150, -90},
       {190, -70},
       {-50, 10},
       {-10, 30}},
      {"left column, pivot off centre",
       {0, 0},
       {0, 1},
       {0, 0.25f},
       {50, -20},
       {5, 0},
       {-195, -95},
       {-145, 85},
       {5, 5},
       {55, -15}},
  };
  for (const Case& c : cases) {
    Node* child = world.createNode(c.name, parent());
    // The anchors, pivot and size go in first, and the position is set through the layout
    // afterwards, once they are in place.
    child->rect() = {c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta};
    RectTransform layout(*child);
    layout.setAnchoredPosition(c.anchoredPosition);
    Rect rect = placed(*child);
    expectNear(rect.min, c.min, std::string(c.name) + " min");
    expectNear(rect.max(), c.max, std::string(c.name) + " max");
    expectNear(layout.offsetMin(), c.offsetMin, std::string(c.name) + " offsetMin");
    expectNear(layout.offsetMax(), c.offsetMax, std::string(c.name) + " offsetMax");
    expectNear(layout.anchoredPosition(), c.anchoredPosition, std::string(c.name) + " anchoredPosition");
  }
}

TEST_F(LayoutTest, LocalPositionIsThePivotRelativeToTheParentPivot) {
  Node* frame = parent();
  Node* child = world.createNode("child", frame);
  child->rect().anchorMin = child->rect().anchorMax = {1, 1};
  RectTransform(*child).setAnchoredPosition({-20, -10});
  expectNear(child->localPosition().xy(), {180, 90}, "anchored to the top-right corner");

  // Moving the parent's pivot to its corner keeps the parent where its anchors put it and moves
  // its rect, and the child stays pinned to the corner.
  RectTransform(*frame).setPivot({0, 0});
  // With its pivot in the lower left corner the parent's rect runs from (0, 0) to (400, 200), so
  // the same corner less (20, 10) is now (380, 190).
  expectNear(child->localPosition().xy(), {380, 190}, "after the parent's pivot moved");
  expectNear(RectTransform(*child).anchoredPosition(), {-20, -10}, "anchoredPosition kept");
}

TEST_F(LayoutTest, EdgeOffsetSettersAndFillParentResizeTheRect) {
  Node* child = world.createNode("child", parent());
  RectTransform layout(*child);
  layout.setAnchors({0, 0}, {1, 1});
  layout.setOffsetMin({10, 20});
  layout.setOffsetMax({-30, -40});
  // The offsets count from the parent's corners: -200 + 10 and -100 + 20 here, 200 - 30 and 100 -
  // 40 for the maximum.
  expectNear(placed(*child).min, {-190, -80}, "min");
  expectNear(placed(*child).max(), {170, 60}, "max");

  // The anchors still span 400 × 200, so a size of 100 × 60 needs a sizeDelta of (-300, -140);
  // storing the size itself there would give 500 × 260.
  layout.setSize({100, 60});
  expectNear(layout.size(), {100, 60}, "setSize under stretch anchors");

  layout.fillParent();
  expectNear(placed(*child).min, {-200, -100}, "filled min");
  expectNear(placed(*child).max(), {200, 100}, "filled max");
  expectNear(layout.sizeDelta(), {0, 0}, "filled sizeDelta");
}

TEST_F(LayoutTest, ResizingAParentKeepsDescendantsOnTheirAnchors) {
  Node* frame = parent();
  Node* panel = world.createNode("panel", frame);  // stretched over the frame
  RectTransform(*panel).fillParent();
  Node* closeButton = world.createNode("close", panel);  // in the panel's top-right corner
  closeButton->rect().anchorMin = closeButton->rect().anchorMax = {1, 1};
  closeButton->rect().sizeDelta = {40, 40};
  RectTransform(*closeButton).setAnchoredPosition({-30, -30});

  // The change has to pass through two levels: the panel stretches first, and the button's corner
  // depends on the panel's new size. That corner is now at (300, 150), and 30 less on both axes
  // gives (270, 120).
  RectTransform(*frame).setSizeDelta({600, 300});

  expectNear(RectTransform(*panel).size(), {600, 300}, "stretched panel follows");
  expectNear(RectTransform(*closeButton).anchoredPosition(), {-30, -30}, "button keeps its anchoredPosition");
  expectNear(closeButton->localPosition().xy(), {270, 120}, "button still in the corner");
}

TEST_F(LayoutTest, ATreeBuiltApartFollowsTheAnchorsOfWhereItIsAttached) {
  auto panel = Node::create("panel");  // laid out before it has a parent, as templates are
  RectTransform(*panel).fillParent();
  Node* title = panel->createChild("title");
  title->rect().anchorMin = title->rect().anchorMax = {0.5f, 1};
  // At this point the panel has no parent to stretch over, so the local position has to be worked
  // out again on attaching.
  title->setAnchoredPosition({0, -50});

  parent()->addChild(panel);
  // The panel fills the frame, so the title's anchor is at y = 100, and 50 below it is 50.
  expectNear(title->localPosition().xy(), {0, 50}, "50 below the top of the 400 × 200 frame");
}

TEST_F(LayoutTest, ConvertsBetweenLocalAndWorldThroughEveryAncestor) {
  Node* root = world.createNode("root");
  root->setLocalPosition({100, 50, 1});
  root->setLocalEulerAngles({0, 0, 90});
  root->setLocalScale({2, 2, 1});
  Node* child = world.createNode("child", root);
  child->setLocalPosition({10, 0, 2});
  child->setLocalEulerAngles({0, 0, -90});
  child->setLocalScale({0.5f, 0.5f, 1});
  RectTransform layout(*child);

  // (1, 0) → scale (0.5, 0) → turn −90° (0, −0.5) → move (10, −0.5) → scale (20, −1)
  // → turn 90° (1, 20) → move (101, 70).
  expectNear(layout.localToWorld({1, 0}), {101, 70}, "local to world");
  // The result can be empty and is dereferenced here because this chain of transforms can be
  // inverted.
  expectNear(*layout.worldToLocal({101, 70}), {1, 0}, "world to local");
  // The depths add up, 1 for the root and 2 for the child, since the turns are about z and the z
  // scales are 1.
  EXPECT_FLOAT_EQ(layout.worldPosition().z, 3);

  // Has to be turned back through the root's scale and rotation to find the local position to
  // store.
  layout.setWorldPosition({0, 0, 0});
  expectNear(layout.worldPosition().xy(), {0, 0}, "setWorldPosition");
  EXPECT_FLOAT_EQ(layout.worldPosition().z, 0);

  // A scale of 0 on x flattens everything below the root to a line, so there is no way back to
  // local space. The conversion then gives an empty result, and the hit test says no.
  root->setLocalScale({0, 1, 1});
  EXPECT_FALSE(layout.worldToLocal({101, 70}));
  EXPECT_FALSE(layout.containsScreenPoint({100, 50}));
}

TEST_F(LayoutTest, CanvasScalerMatchesWidthOrHeightOnALogScale) {
  struct Case {
    int width, height;
    float match, scale;
  };
  // The reference is 720 × 1280. The scale is the width ratio to the power 1 - match times the
  // height ratio to the power match. For 1440 × 1280 at 0.5 the ratios are 2 and 1, which gives
  // the square root of 2. For 360 × 640 both ratios are 0.5, so the match makes no difference.
  const Case cases[] = {
      {720, 1280, 0, 1},
      {1080, 2340, 0, 1.5f},
      {1080, 1920, 1, 1.5f},
      {1080, 2340, 1, 1.828125f},
      {1440, 1280, 0.5f, std::sqrt(2.0f)},
      {360, 640, 0.3f, 0.5f},
  };
  Node* canvas = makeCanvas();
  auto& scaler = canvas->addComponent<eng::CanvasScaler>();
  for (const Case& c : cases) {
    eng::Screen::setSize(c.width, c.height);
    scaler.setMatchWidthOrHeight(c.match);
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
    EXPECT_NEAR(canvas->getComponent<eng::Canvas>()->scaleFactor(), c.scale, 1e-4f) << what;
    // The canvas measures the screen in its own units, so its size times the scale is the pixel
    // size again.
    expectNear(RectTransform(*canvas).size(),
               {static_cast<float>(c.width) / c.scale, static_cast<float>(c.height) / c.scale}, what);
  }
}

TEST_F(LayoutTest, ARootCanvasCoversTheScreenAndFollowsItsChanges) {
  Node* canvas = makeCanvas();
  canvas->addComponent<eng::CanvasScaler>();  // 720 × 1280, matching the width
  Node* badge = world.createNode("badge", canvas);
  badge->rect().anchorMin = badge->rect().anchorMax = {1, 1};
  badge->rect().pivot = {1, 1};
  RectTransform(*badge).setAnchoredPosition({-10, -10});

  expectNear(RectTransform(*badge).localToWorld({0, 0}), {710, 1270}, "default screen");

  eng::Screen::setSize(1080, 2340);  // scale 1.5, canvas 720 × 1560
  expectNear(RectTransform(*canvas).size(), {720, 1560}, "canvas size");
  // The corner less the margin of 10, times the scale: 710 × 1.5 = 1065 and 1550 × 1.5 = 2325. The
  // margin grows to 15 pixels.
  expectNear(RectTransform(*badge).localToWorld({0, 0}), {1065, 2325}, "badge stays in the corner");

  auto corners = RectTransform(*canvas).worldCorners();
  expectNear(corners[0], {0, 0}, "canvas bottom-left on screen");
  expectNear(corners[2], {1080, 2340}, "canvas top-right on screen");
}

}  // namespace
