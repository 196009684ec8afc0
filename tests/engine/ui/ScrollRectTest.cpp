#include "UiFixture.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/ScrollRect.h"

namespace {

using eng::Vec2;

// A 200 × 300 viewport at the screen centre; the content hangs from the viewport's top edge.
class ScrollRectTest : public UiTest {
 protected:
  void SetUp() override {
    eng::Node* view = makeBox(makeCanvas(), "view", {}, {200, 300});
    content = world.createNode("content", view);
    content->rect() = {{0, 1}, {1, 1}, {0.5f, 1}, {0, 900}};
    scroll = &view->addComponent<eng::ScrollRect>();
    scroll->setContent(content);
  }
  float contentY() const { return eng::RectTransform(*content).anchoredPosition().y; }
  void dragBy(Vec2 shift) { eng::drag(world, kCentre, kCentre + shift); }

  eng::Node* content = nullptr;
  eng::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, DragsTheContentVerticallyWithinItsLimits) {
  dragBy({40, 200});
  EXPECT_FLOAT_EQ(contentY(), 200);
  EXPECT_FLOAT_EQ(content->localPosition().x, 0) << "no horizontal movement";

  dragBy({0, 1000});
  EXPECT_FLOAT_EQ(contentY(), 600) << "the content's bottom stops at the viewport's bottom";

  dragBy({0, -2000});
  EXPECT_FLOAT_EQ(contentY(), 0) << "the content's top stops at the viewport's top";
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewportStaysAtItsPivotSide) {
  content->rect().sizeDelta = {0, 100};
  dragBy({0, 150});
  EXPECT_FLOAT_EQ(contentY(), 0);
  dragBy({0, -150});
  EXPECT_FLOAT_EQ(contentY(), 0);
}

TEST_F(ScrollRectTest, ContentMovedOutOfItsLimitsIsClampedAfterTheFrame) {
  eng::RectTransform(*content).setAnchoredPosition({0, 5000});
  stepFrames(1);
  EXPECT_FLOAT_EQ(contentY(), 600);

  content->rect().sizeDelta = {0, 400};  // the list got shorter
  stepFrames(1);
  EXPECT_FLOAT_EQ(contentY(), 100);
}

// A row of the list holds a short scroll view of its own, as a row that shows a long value does.
// While the row's content fits its view, a drag on it scrolls the list; once it overflows, the
// row's view takes the drag.
TEST_F(ScrollRectTest, ADragOnAnInnerViewWithNothingToScrollScrollsTheOuterOne) {
  eng::Node* row = makeBox(content, "row", {}, {200, 60});
  row->rect().anchorMin = row->rect().anchorMax = {0.5f, 1};
  eng::RectTransform(*row).setAnchoredPosition({0, -150});
  eng::Node* value = world.createNode("value", row);
  value->rect() = {{0, 1}, {1, 1}, {0.5f, 1}, {0, 40}};
  auto& inner = row->addComponent<eng::ScrollRect>();
  inner.setContent(value);

  dragBy({0, 200});
  EXPECT_FLOAT_EQ(contentY(), 200) << "the list follows a drag that starts on the short row";
  EXPECT_FLOAT_EQ(eng::RectTransform(*value).anchoredPosition().y, 0);

  dragBy({0, -200});
  value->rect().sizeDelta = {0, 300};  // the row's value grew beyond its view
  stepFrames(1);
  dragBy({0, 100});
  EXPECT_FLOAT_EQ(contentY(), 0) << "the list stays";
  EXPECT_FLOAT_EQ(eng::RectTransform(*value).anchoredPosition().y, 100) << "the row scrolls its value";
}

}  // namespace
