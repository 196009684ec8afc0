// Where a toast lands over each panel: shown while the panel is on top, at 720 × 1280 and at
// 720 × 1560, it lies on the screen and covers none of the panel's headers and buttons.
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/G1_Pondro_Award.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/MetaPanelFixture.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"

namespace {

// Shows a toast over an open panel and compares screen rectangles, so that the toast hides neither
// headers nor buttons. The panel's tree is walked for the parts that must stay visible, and each
// is tested against the toast's bounds. One parameterised test does this for each pair of panel
// and screen height; a separate test covers a toast that appears as the reward panel is collected.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
  // The comparisons are strict, so rectangles that merely share an edge don't overlap: one ending
  // at y 100 and one starting there pass.
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// The active headers ("title", "head") and buttons under `node`.
void collectCovered(eng::Node& node, std::vector<eng::Node*>& covered) {
  // An inactive node ends the walk for its whole subtree, as nothing below it is visible.
  if (!node.activeInHierarchy()) return;
  if (node.name() == "title" || node.name() == "head" || node.getComponent<eng::Button>()) covered.push_back(&node);
  for (const auto& child : node.children()) collectCovered(*child, covered);
}

struct Case {
  const char* panel;
  int height;
};

// GoogleTest finds this by its name and prints the case readably when a test fails.
void PrintTo(const Case& c, std::ostream* out) { *out << c.panel << " at 720 × " << c.height; }

class ToastPlaceTest : public MetaPanelTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ToastPlaceTest, AToastOverThePanelCoversNoHeaderAndNoButton) {
  const Case c = GetParam();
  // The size is set before the panel opens, so the panel is laid out for this height from the
  // start.
  eng::Screen::setSize(720, c.height);
  stepFrames(1);
  G1_Pondro_Global::showUiPrefab(c.panel, true);
  stepFrames(40);  // the panel in place, its buttons shown
  eng::Node* panel = world.find(std::string("Canvas/") + c.panel);
  ASSERT_NE(panel, nullptr);
  TesmerSDK_CommonSimpleTool::ShowToast("Not enough coins");
  stepFrames(64);  // grown to its size
  // An assertion that stops the test, because the first element is read next.
  ASSERT_EQ(toastBounds().size(), 1u);
  const eng::Rect toast = toastBounds()[0];
  EXPECT_GE(toast.min.y, 0);
  EXPECT_LE(toast.max().y, static_cast<float>(c.height)) << "on the screen";
  std::vector<eng::Node*> covered;
  collectCovered(*panel, covered);
  // Without this check an empty list would let the loop below pass with nothing compared.
  EXPECT_GT(covered.size(), 1u) << "the panel's header and buttons are looked at";
  for (eng::Node* part : covered) {
    EXPECT_FALSE(overlap(toast, eng::RectTransform(*part).screenBounds())) << "the toast covers " << part->path();
  }
}

TEST_F(MetaPanelTest, TheToastOfACollectedAwardTakesThePlaceOfThePanelUnderIt) {
  G1_Pondro_Global::showUiPrefab("turnTable", true);
  stepFrames(40);
  G1_Pondro_AwardGetPanel::open(G1_Pondro_Award::of(100, 0, 0, 0), false);
  stepFrames(30);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/awardGetPanel/panel/btnGet2"));
  stepFrames(64);
  ASSERT_EQ(toastBounds().size(), 1u);
  // The wheel's own marker node gives the expected height.
  const eng::Rect place = eng::RectTransform(*world.find("Canvas/turnTable/toastPlace")).screenBounds();
  EXPECT_NEAR(toastBounds()[0].center().y, place.center().y, 0.5f) << "not where the reward panel was";
}

// Nine panels at two heights make 18 cases.
INSTANTIATE_TEST_SUITE_P(EveryPanel, ToastPlaceTest, ::testing::ValuesIn([] {
                           std::vector<Case> cases;
                           for (const char* panel : {"storePage", "luckyBox", "winPage", "failPage", "propGetDia",
                                                     "awardGetPanel", "giftBox", "signPage", "turnTable"}) {
                             for (int height : {1280, 1560}) cases.push_back({panel, height});
                           }
                           return cases;
                         }()),
                         [](const ::testing::TestParamInfo<Case>& tested) {
                           // Gives names such as storePage1280, unique and made of letters and
                           // digits, as GoogleTest requires.
                           return std::string(tested.param.panel) + std::to_string(tested.param.height);
                         });

}  // namespace
