/*
 * Checks where layout groups and size fitters put their children, with positions worked out by
 * hand from padding, spacing and alignment. Each test builds a small tree of nodes, steps a frame
 * so that the layout runs, and then reads the result through placement, which measures from the
 * parent's top left corner. Sizes flow upwards from children to a fitted parent, and positions
 * flow back down. The later tests combine this with scrolling, text, taps and templates.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/assets/Font.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace {

using eng::FitMode;
using eng::Node;
using eng::TextAnchor;
using eng::Vec2;

// Where a child sits in its parent's rect: its distance from the parent's left and top edges,
// and its size.
struct Placement {
  float left, top, width, height;
  // Compares the floats exactly, which works because the expected places are whole numbers.
  friend bool operator==(const Placement&, const Placement&) = default;
  // Lets a failed comparison print the four numbers.
  friend std::ostream& operator<<(std::ostream& out, const Placement& p) {
    return out << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
  }
};

// A layoutRect is relative to its node's own pivot, so the local position shifts the child's into
// the parent's space. The y axis points up, so the distance from the top is taken from the two
// upper edges. A 50 × 60 child at (-165, 90) in a centred 400 × 300 parent gives left -25 - 165 +
// 200 = 10 and top 150 - (30 + 90) = 30. The child's own scale and rotation are not counted.
Placement placement(const Node& child) {
  eng::Rect parent = child.parent()->layoutRect();
  eng::Rect own = child.layoutRect();
  Vec2 at = child.localPosition().xy();
  return {own.min.x + at.x - parent.min.x, parent.max().y - (own.max().y + at.y), own.size.x, own.size.y};
}

class LayoutGroupTest : public UiTest {
 protected:
  // A node without a graphic, for tests where the layout alone matters.
  Node* plain(Node* parent, Vec2 size, std::string name = "child") {
    Node* node = world.createNode(std::move(name), parent);
    node->rect().sizeDelta = size;
    return node;
  }
  // The 100 × 100 is just a starting size for a layout or fitter to replace.
  eng::Text& label(Node* parent, std::string text, int fontSize = 24) {
    auto& added = plain(parent, {100, 100}, "label")->addComponent<eng::Text>();
    added.setFontSize(fontSize);
    added.setText(std::move(text));
    return added;
  }
  // Asks the UI font itself, so expectations follow its real metrics.
  float lineHeight(int fontSize = 24) const { return static_cast<float>(eng::Font::ui()->lineHeight(fontSize)); }
};

TEST_F(LayoutGroupTest, AHorizontalGroupLinesUpItsActiveChildrenByItsAlignment) {
  struct Case {
    TextAnchor alignment;
    std::vector<float> lefts, tops;
  };
  // Content 50 + 70 + 30 wide with two gaps of 5 in a room of 370 × 230.
  const Case cases[] = {
      {TextAnchor::UpperLeft, {10, 65, 140}, {30, 30, 30}},
      {TextAnchor::MiddleCenter, {115, 170, 245}, {115, 105, 125}},
      {TextAnchor::LowerRight, {220, 275, 350}, {200, 180, 220}},
  };
  for (const Case& c : cases) {
    world.reset();
    Node* row = plain(makeCanvas(), {400, 300}, "row");
    auto& group = row->addComponent<eng::HorizontalLayoutGroup>();
    // The order is left, right, top, bottom. In the centred case the 160 wide content starts at 10
    // + (370 - 160) / 2 = 115, and the 60 high child at 30 + (230 - 60) / 2 = 115.
    group.setPadding({10, 20, 30, 40});
    group.setSpacing(5);
    group.setChildAlignment(c.alignment);
    std::vector<Node*> children{plain(row, {50, 60}), plain(row, {70, 80})};
    // Placed between the second and the last child, so that a group counting it would push the
    // last one too far right.
    Node* hidden = plain(row, {90, 90});
    hidden->setActive(false);
    children.push_back(plain(row, {30, 40}));
    stepFrames(1);
    for (size_t i = 0; i < children.size(); ++i) {
      Placement at = placement(*children[i]);
      EXPECT_EQ(at.left, c.lefts[i]) << static_cast<int>(c.alignment) << " child " << i;
      EXPECT_EQ(at.top, c.tops[i]) << static_cast<int>(c.alignment) << " child " << i;
    }
    // A 90 × 90 node centred in 400 × 300 has its left edge at 155 and its top at 105.
    EXPECT_EQ(placement(*hidden), (Placement{155, 105, 90, 90})) << "an inactive child is left where it was";
    // Axis 0 is the width: both side paddings plus the content with its gaps. Axis 1 is the
    // height: the paddings plus the tallest child, not the sum.
    EXPECT_FLOAT_EQ(group.preferredSize(0), 30 + 160);
    EXPECT_FLOAT_EQ(group.preferredSize(1), 70 + 80);
  }
}

TEST_F(LayoutGroupTest, AVerticalGroupCanSizeItsChildrenAndShareTheRoom) {
  Node* column = plain(makeCanvas(), {300, 400}, "column");
  auto& group = column->addComponent<eng::VerticalLayoutGroup>();
  group.setPadding({10, 10, 10, 10});
  group.setSpacing(10);
  group.setChildControlWidth(true);
  group.setChildForceExpandWidth(true);
  group.setChildControlHeight(true);
  Node* box = plain(column, {50, 40});
  eng::Text& sentence = label(column, "Link two tiles with the same picture to clear them before the clock runs out");
  stepFrames(1);
  EXPECT_EQ(placement(*box), (Placement{10, 10, 280, 40}));
  // The label takes the width first, then the height of its lines wrapped at that width.
  Placement text = placement(*sentence.node());
  EXPECT_EQ(text.width, 280);
  EXPECT_GT(text.height, 2 * lineHeight());
  EXPECT_FLOAT_EQ(text.height, sentence.preferredHeight());
  // Below the top padding of 10, the box of 40 and one gap of 10.
  EXPECT_EQ(text.top, 60);

  // Leaves the layout but stays in the list of children, so the last box added below has index 3.
  sentence.node()->setActive(false);
  plain(column, {10, 40});
  plain(column, {10, 40});
  group.setChildForceExpandHeight(true);
  stepFrames(1);
  // Three children of 40 share the 380 of room less two gaps.
  EXPECT_EQ(placement(*box), (Placement{10, 10, 280, 120}));
  // Each box gets (380 - 20) / 3 = 120, so the third starts at 10 + 2 × (120 + 10) = 270.
  EXPECT_EQ(placement(*column->child(3)), (Placement{10, 270, 280, 120}));
}

TEST_F(LayoutGroupTest, AGridFillsRowsOfCellsUnderItsConstraint) {
  // Four columns take 4 × 150 + 3 × 10 = 630, which leaves 35 on each side of 700. Seven days in
  // two fixed rows also need four columns. In a flexible width of 500 a fourth column does not
  // fit, so three take 470 and leave 15 on each side; their three rows need 3 × 180 + 2 × 20 =
  // 580.
  struct Case {
    eng::GridConstraint constraint;
    int count;
    float width;
    float firstLeft;  // of the block of columns, centred in the width
    int columns;
    float preferredHeight;
  };
  // The seven days of a sign-in week in cells of 150 × 180, 10 × 20 apart.
  const Case cases[] = {
      {eng::GridConstraint::FixedColumnCount, 4, 700, 35, 4, 380},
      {eng::GridConstraint::FixedRowCount, 2, 700, 35, 4, 380},
      {eng::GridConstraint::Flexible, 0, 500, 15, 3, 580},
  };
  for (const Case& c : cases) {
    world.reset();
    Node* grid = plain(makeCanvas(), {c.width, 400}, "week");
    auto& group = grid->addComponent<eng::GridLayoutGroup>();
    group.setCellSize({150, 180});
    group.setSpacing({10, 20});
    group.setConstraint(c.constraint);
    group.setConstraintCount(c.count);
    group.setChildAlignment(TextAnchor::UpperCenter);
    // The children's own 30 × 30 is replaced by the cell size.
    for (int day = 0; day < 7; ++day) plain(grid, {30, 30});
    stepFrames(1);
    for (int day = 0; day < 7; ++day) {
      // A step is a cell plus its gap: 160 across and 200 down. With four columns, day 5 lands in
      // column 1 of row 1, at 35 + 160 = 195 and 200.
      Placement expected{c.firstLeft + static_cast<float>(day % c.columns) * 160,
                         static_cast<float>(day / c.columns) * 200, 150, 180};
      EXPECT_EQ(placement(*grid->child(static_cast<size_t>(day))), expected)
          << static_cast<int>(c.constraint) << " day " << day;
    }
    EXPECT_FLOAT_EQ(group.preferredSize(1), c.preferredHeight) << static_cast<int>(c.constraint);
  }
}

TEST_F(LayoutGroupTest, AFittedListInAScrollAreaGrowsWithItsItems) {
  Node* view = makeBox(makeCanvas(), "view", {}, {300, 300});
  auto& scroll = view->addComponent<eng::ScrollRect>();
  Node* list = plain(view, {0, 0}, "list");
  list->rect() = {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}};  // hangs from the top, as wide as the view
  scroll.setContent(list);
  list->addComponent<eng::VerticalLayoutGroup>().setSpacing(10);
  list->addComponent<eng::ContentSizeFitter>().setVerticalFit(FitMode::PreferredSize);
  for (int i = 0; i < 5; ++i) plain(list, {300, 100});
  stepFrames(1);
  // Five items of 100 and four gaps of 10.
  EXPECT_FLOAT_EQ(eng::RectTransform(*list).size().y, 540);
  EXPECT_FLOAT_EQ(eng::RectTransform(*list).size().x, 300) << "the width is left to the anchors";

  eng::drag(world, kCentre, kCentre + Vec2{0, 1000});
  // The drag of 1000 goes far past the end, and the list stops at its height less that of the
  // view, 540 - 300.
  EXPECT_FLOAT_EQ(list->anchoredPosition().y, 240) << "scrolled to the end of the grown list";
  plain(list, {300, 100});
  stepFrames(1);
  EXPECT_FLOAT_EQ(eng::RectTransform(*list).size().y, 650);
  // Takes away one item and one gap, 110 in all, so 650 goes back to 540.
  list->child(0)->setActive(false);
  stepFrames(1);
  EXPECT_FLOAT_EQ(eng::RectTransform(*list).size().y, 540);
}

TEST_F(LayoutGroupTest, NestedFittersSettleInOneFrame) {
  Node* list = plain(makeCanvas(), {300, 0}, "list");
  list->addComponent<eng::VerticalLayoutGroup>().setSpacing(10);
  list->addComponent<eng::ContentSizeFitter>().setVerticalFit(FitMode::PreferredSize);
  // A card's height is its two paddings, two children and a gap: 10 + 30 + 5 + 30 + 10 = 85 for
  // the first and 125 for the second. The list can be right after one step just if the cards are
  // measured before it: 85 + 10 + 125 = 220.
  for (float height : {30.0f, 50.0f}) {
    Node* card = plain(list, {300, 0}, "card");
    auto& cardLayout = card->addComponent<eng::VerticalLayoutGroup>();
    cardLayout.setPadding({10, 10, 10, 10});
    cardLayout.setSpacing(5);
    card->addComponent<eng::ContentSizeFitter>().setVerticalFit(FitMode::PreferredSize);
    plain(card, {100, height});
    plain(card, {100, height});
  }
  stepFrames(1);
  EXPECT_EQ(placement(*list->child(0)), (Placement{0, 0, 300, 85}));
  EXPECT_EQ(placement(*list->child(1)), (Placement{0, 95, 300, 125}));
  EXPECT_FLOAT_EQ(eng::RectTransform(*list).size().y, 220);
}

TEST_F(LayoutGroupTest, AFitterSizesALabelToItsText) {
  eng::Text& text = label(makeCanvas(), "Level 1");
  // With the pivot on the left edge, a change of width moves the right edge alone.
  text.node()->rect().pivot = {0, 0.5f};
  auto& fitter = text.node()->addComponent<eng::ContentSizeFitter>();
  fitter.setHorizontalFit(FitMode::PreferredSize);
  fitter.setVerticalFit(FitMode::PreferredSize);
  stepFrames(1);
  float shortWidth = eng::RectTransform(*text.node()).size().x;
  EXPECT_FLOAT_EQ(shortWidth, text.preferredWidth());
  EXPECT_FLOAT_EQ(eng::RectTransform(*text.node()).size().y, lineHeight());
  float left = eng::RectTransform(*text.node()).screenBounds().min.x;

  text.setText("Level 120 cleared");
  stepFrames(1);
  EXPECT_GT(eng::RectTransform(*text.node()).size().x, shortWidth);
  EXPECT_FLOAT_EQ(eng::RectTransform(*text.node()).screenBounds().min.x, left) << "grown around its left pivot";
}

// Before the layout the three cells lie on top of each other at the centre, where a tap 200 to the
// left would miss them all. Laid out, they fill the row of 600, and the first is centred at -200.
TEST_F(LayoutGroupTest, ATapFindsAButtonWhereTheLayoutPutsIt) {
  Node* row = plain(makeCanvas(), {600, 100}, "row");
  row->addComponent<eng::HorizontalLayoutGroup>();
  std::vector<int> clicks;
  for (int i = 0; i < 3; ++i) {
    Node* cell = makeBox(row, "cell", {}, {200, 100});
    cell->addComponent<eng::Button>().onClick.addListener([&clicks, i] { clicks.push_back(i); });
  }
  // No frame has run since the buttons were made: the tap itself brings the layout up to date.
  eng::tap(world, kCentre + Vec2{-200, 0});
  EXPECT_EQ(clicks, (std::vector<int>{0}));
}

TEST_F(LayoutGroupTest, ATemplateDescribesAPaddedList) {
  // Makes the component types known before the template that names them is parsed.
  eng::registerUiComponents();
  auto list = eng::Template::parse("test/list", R"({
    "name": "list", "size": [300, 0],
    "components": [
      {"$type": "VerticalLayoutGroup", "padding": {"left": 5, "top": 20, "bottom": 10}, "spacing": 4,
       "childAlignment": 1, "childControlWidth": true, "childForceExpandWidth": true},
      {"$type": "ContentSizeFitter", "verticalFit": 1}
    ],
    "children": [{"name": "a", "size": [10, 30]}, {"name": "b", "size": [10, 30]}]})",
                                   world.service<eng::Resources>());
  ASSERT_TRUE(list);
  Node* root = list->instantiate(makeCanvas());
  stepFrames(1);
  // The top is 20 + 30 + 4 = 54. No right padding is given and it counts as 0, so the width is 300
  // - 5 = 295.
  EXPECT_EQ(placement(*root->find("b")), (Placement{5, 54, 295, 30}));
  // 20 + 30 + 4 + 30 + 10, over the height of 0 in the template.
  EXPECT_FLOAT_EQ(eng::RectTransform(*root).size().y, 94);
}

}  // namespace
