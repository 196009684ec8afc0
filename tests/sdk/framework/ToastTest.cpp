/*
 * Shows and hides toasts through the SDK's simple calls, steps time in quarter-second frames and
 * reads the result from the nodes in the toast manager's pool: position, scale, alpha and whether
 * they are active. Templates are JSON files written into a temporary tree that comes first among
 * the asset roots, so a test can put its own template ahead of the SDK's. A test's template has to
 * be written before the first toast that should use it, because the pool's nodes are made from it
 * and then reused. The later tests add a second canvas with places on it and compare screen
 * positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ShowToastMgr.h"
#include "sdk/framework/TesmerSDK_ToastPlace.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

// A toast template with these fields of its toast component ("\"stayTime\": 2").
std::string toastTemplate(const std::string& fields) {
  // The extra fields are spliced in after "txt", and the comma is added just when there are some,
  // so the JSON stays valid for an empty string. With "stayTime": 2 the component ends in "txt":
  // "@txt", "stayTime": 2}.
  return R"({"name": "toastNode", "size": [400, 80],
             "components": [{"$type": "TesmerSDK_ShowToastBase", "txt": "@txt")" +
         (fields.empty() ? "" : ", " + fields) + R"(}],
             "children": [{"name": "txt", "components": [{"$type": "Text"}]}]})";
}

class ToastTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    // The game's name is also the folder its template is looked for in, as in
    // G1_Pondro/prefab/other/toastNode.json under a root.
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    world.service<eng::Resources>().setRoots({tree.path(), SOURCE_ASSETS, GENERATED_ASSETS});
  }

  // Lists the live nodes in pool order and skips empty entries. The pointers are borrowed from the
  // pool, so they must not be used after the pool is made anew. The last one is the newest toast
  // just when showing it had to add a node; a reused node keeps its old slot.
  std::vector<eng::Node*> toasts() const {
    std::vector<eng::Node*> nodes;
    for (const auto& pooled : TesmerSDK_ShowToastMgr::GetInstance()->toastPool) {
      if (pooled) nodes.push_back(pooled.get());
    }
    return nodes;
  }
  // Gives the first node of the pool, which is the toast meant as long as a test has one toast at
  // a time, or null when the pool is empty.
  eng::Node* toast() const {
    auto nodes = toasts();
    return nodes.empty() ? nullptr : nodes.front();
  }
  // Turns seconds into whole frames of 0.25 s, rounded to the nearest: 1.25 s gives 5.5, cut to 5
  // frames. A time that is no multiple of 0.25 does not advance exactly.
  void step(float seconds) { stepFrames(static_cast<int>(seconds / 0.25f + 0.5f), 0.25f); }

  TempDir tree;
};

TEST_F(ToastTest, WithTheDefaultsAToastGrowsForASecondStaysASecondAndShrinksInAThird) {
  TesmerSDK_CommonSimpleTool::ShowToast("金币不足 Not enough coins");
  eng::Node* shown = toast();
  ASSERT_NE(shown, nullptr) << "the SDK's template, as the game has none";
  EXPECT_EQ(shown->parent(), TesmerSDK_CanvasDontDestory::GetInstance()->GetCanvas());
  EXPECT_EQ(shown->find("txt")->getComponent<eng::Text>()->text(), "金币不足 Not enough coins");
  // 0.3 of a reference height of 1280 is 384.
  EXPECT_EQ(shown->localPosition().y, 384) << "0.3 of the reference height above the centre";
  EXPECT_EQ(shown->localScale().x, 0);
  step(0.5f);
  EXPECT_GT(shown->localScale().x, 0.5f);
  step(0.5f);
  EXPECT_EQ(shown->localScale().x, 1);
  // The toast is now 2 s old: one second of growing and one of staying. The next two half-second
  // steps cover the shrinking, after which the node is inactive.
  step(1);
  EXPECT_EQ(shown->localScale().x, 1) << "it stays its second";
  step(0.5f);
  EXPECT_NE(shown->localScale().x, 1) << "pulled back before it shrinks";
  EXPECT_TRUE(shown->activeSelf());
  step(0.5f);
  EXPECT_FALSE(shown->activeSelf());

  TesmerSDK_CommonSimpleTool::ShowToast("again");
  EXPECT_EQ(toasts(), std::vector<eng::Node*>{shown}) << "the free node is reused";
  EXPECT_TRUE(shown->activeSelf());
}

TEST_F(ToastTest, ToastsAskedForTogetherShowTogetherTheNewestOnTop) {
  // No frame runs between the calls, so no node is free again and the pool has to grow to three,
  // in the order of the calls.
  for (const char* text : {"one", "two", "three"}) TesmerSDK_CommonSimpleTool::ShowToast(text);
  auto nodes = toasts();
  ASSERT_EQ(nodes.size(), 3u);
  for (eng::Node* node : nodes) EXPECT_TRUE(node->activeSelf());
  eng::Node* canvas = TesmerSDK_CanvasDontDestory::GetInstance()->GetCanvas();
  // Later children are drawn over earlier ones, so the newest toast must be the canvas's last
  // child.
  EXPECT_EQ(canvas->children().back().get(), nodes[2]);
  EXPECT_EQ(nodes[2]->find("txt")->getComponent<eng::Text>()->text(), "three");
}

TEST_F(ToastTest, TheTemplateSetsTheSpeedAndTheGamesOwnTemplateComesFirst) {
  // The growth takes time divided by speed, here 1 / 2 = 0.5 s, so the first quarter-second step
  // lands halfway and the second at the end.
  tree.write("G1_Pondro/prefab/other/toastNode.json", toastTemplate(R"("speed": 2, "time": 1)"));
  TesmerSDK_CommonSimpleTool::ShowToast("fast");
  step(0.25f);
  EXPECT_NE(toast()->localScale().x, 1) << "past its size on the way";
  step(0.25f);
  EXPECT_EQ(toast()->localScale().x, 1) << "half a second";
  EXPECT_EQ(toast()->getComponent<eng::CanvasGroup>(), nullptr) << "the game's template, not the SDK's";
}

TEST_F(ToastTest, ATemplatesShowAndHideTypesMoveAndFadeIt) {
  // Types 3 and 4 start at initPos and move by moveDis times range, 25 * 2 = 50, once while
  // showing and once while hiding: 100, 150, 200. Type 2 does not move and stays at the default
  // 384, although the template gives an initPos too.
  const struct {
    int type;
    float startY, shownY, hiddenY;
    bool fades;
  } kCases[] = {{2, 384, 384, 384, true}, {3, 100, 150, 200, false}, {4, 100, 150, 200, true}};
  for (const auto& c : kCases) {
    // The reset lets each case build its pool from its own template. The game's name and the roots
    // are set again after it, while the temporary tree lives on and its template file is
    // overwritten.
    world.reset();
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    world.service<eng::Resources>().setRoots({tree.path()});
    tree.write("G1_Pondro/prefab/other/toastNode.json",
               toastTemplate("\"showType\": " + std::to_string(c.type) + ", \"hideType\": " + std::to_string(c.type) +
                             ", \"initPos\": [0, 100], \"moveDis\": 25, \"range\": 2"));
    TesmerSDK_CommonSimpleTool::ShowToast("moving");
    eng::Node* shown = toast();
    EXPECT_EQ(shown->localPosition().y, c.startY) << c.type;
    auto* group = shown->getComponent<eng::CanvasGroup>();
    EXPECT_EQ(group != nullptr, c.fades) << c.type;
    if (group) {
      EXPECT_EQ(group->alpha(), 0) << c.type;
    }
    step(1);
    EXPECT_FLOAT_EQ(shown->localPosition().y, c.shownY) << c.type;
    if (group) {
      EXPECT_EQ(group->alpha(), 1) << c.type;
    }
    // Two seconds cover the one-second stay and the one-second hide.
    step(2);
    EXPECT_FALSE(shown->activeSelf()) << c.type;
    EXPECT_FLOAT_EQ(shown->localPosition().y, c.hiddenY) << c.type;
    if (group && c.type == 2) {
      EXPECT_EQ(group->alpha(), 1) << "a faded toast is opaque again";
    }
  }
}

TEST_F(ToastTest, HidingEarlyCancelsTheWaitingHideSoItCannotCutTheNextToastShort) {
  tree.write("G1_Pondro/prefab/other/toastNode.json", toastTemplate(R"("stayTime": 2)"));
  TesmerSDK_CommonSimpleTool::ShowToast("first");  // shown at 1 s, due to hide at 3 s
  step(1.25f);
  // Hiding starts at 1.25 s and is over by 2.25 s, so the node is inactive when checked then and
  // free for the second toast at 2.5 s.
  TesmerSDK_CommonSimpleTool::HideAllToast();
  step(1);
  EXPECT_FALSE(toast()->activeSelf()) << "hidden at once, not after its stay";
  step(0.25f);
  TesmerSDK_CommonSimpleTool::ShowToast("second");  // at 2.5 s, shown at 3.5 s, stays until 5.5 s
  ASSERT_EQ(toasts().size(), 1u);
  step(1);
  EXPECT_EQ(toast()->localScale().x, 1);
  // This reaches 5.25 s, just before the second toast's own hide at 5.5 s. Had the first toast's
  // hide at 3 s still been waiting, it would have struck while the second was growing and the node
  // would be gone by now.
  step(1.75f);
  EXPECT_TRUE(toast()->activeSelf());
  EXPECT_EQ(toast()->localScale().x, 1) << "the second toast keeps its whole stay";
}

TEST_F(ToastTest, ANewGameNameMakesThePoolAnewFromThatGamesTemplate) {
  TesmerSDK_CommonSimpleTool::ShowToast("old");
  // A weak handle does not keep the node alive and turns false once it is destroyed, so it can be
  // tested after the pool drops the node. A plain pointer could not.
  eng::Weak<eng::Node> old = toast();
  tree.write("Other/prefab/other/toastNode.json", toastTemplate(R"("posYPct": 0.2)"));
  TesmerSDK_GlobalValue::GameName = "Other";
  TesmerSDK_CommonSimpleTool::ShowToast("new");
  stepFrames(1);
  EXPECT_FALSE(old);
  ASSERT_EQ(toasts().size(), 1u);
  // 0.2 of the height of 1280 is 256, which shows that the other game's template was used.
  EXPECT_EQ(toast()->localPosition().y, 256);
}

TEST_F(ToastTest, AMissingTemplateIsLoggedAndNothingShows) {
  // The temporary tree is the one root left and holds no template, so the lookup fails for both
  // the game's folder and the SDK's. Hiding must then also cope with an empty pool.
  world.service<eng::Resources>().setRoots({tree.path()});
  TesmerSDK_CommonSimpleTool::ShowToast("lost");
  TesmerSDK_CommonSimpleTool::HideAllToast();
  EXPECT_TRUE(toasts().empty());
  EXPECT_TRUE(log.contains("no toast template \"prefab/other/toastNode\" in the game's folder or the SDK's",
                           eng::LogLevel::Warning));
}

// A game canvas of the reference size with two panels that name a place for toasts.
class ToastPlaceTest : public ToastTest {
 protected:
  void SetUp() override {
    ToastTest::SetUp();
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    canvas->addComponent<eng::CanvasScaler>();
    low = place("low", {0, -400});
    high = place("high", {60, 200});
    // Switched off before the first frame, so that low is the one place open until a test
    // activates this panel.
    high->setActive(false);
    world.step(1.0f / 60);
  }
  eng::Node* place(const std::string& name, eng::Vec2 at) {
    eng::Node* node = world.createNode(name, canvas);
    eng::RectTransform(*node).setSize({400, 80});
    node->setLocalPosition({at.x, at.y, 0});
    node->addComponent<TesmerSDK_ToastPlace>();
    return node;
  }
  // The centre of a node on the screen.
  static eng::Vec2 centre(eng::Node& node) { return eng::RectTransform(node).screenBounds().center(); }
  // Compares centres on the screen, because the toast and the place hang on different canvases and
  // their local positions have different origins. Half a unit of difference is allowed.
  void expectAt(eng::Node* shown, eng::Node* at, const char* why) {
    const eng::Vec2 got = centre(*shown), want = centre(*at);
    EXPECT_NEAR(got.x, want.x, 0.5f) << why;
    EXPECT_NEAR(got.y, want.y, 0.5f) << why;
  }

  eng::Node* canvas = nullptr;
  eng::Node* low = nullptr;
  eng::Node* high = nullptr;
};

TEST_F(ToastPlaceTest, AToastShowsAtThePlaceOfThePanelOpenedLastThatStaysAndWithoutOneAtItsOwnHeight) {
  TesmerSDK_CommonSimpleTool::ShowToast("a");
  step(1);
  expectAt(toast(), low, "the one place there is, on another canvas");
  high->setActive(true);
  // Toast "a" is one second old and still showing, so "b" gets a new node at the back of the pool.
  // The same holds for "c" a second later.
  TesmerSDK_CommonSimpleTool::ShowToast("b");
  step(1);
  expectAt(toasts().back(), high, "the panel opened last");
  TesmerSDK_ToastPlace::putAway(*high);
  TesmerSDK_CommonSimpleTool::ShowToast("c");
  expectAt(toasts().back(), low, "a panel on its way out, still on the screen, gives up its place");
  low->destroy();
  world.step(1.0f / 60);
  // Hides all three toasts and waits out their shrinking, so "d" reuses the first node of the
  // pool. That node last stood at low's place, so the 384 below must have been set for "d".
  TesmerSDK_CommonSimpleTool::HideAllToast();
  step(1);
  TesmerSDK_CommonSimpleTool::ShowToast("d");
  EXPECT_EQ(toast()->localPosition().y, 384) << "no place: the template's height";
}

TEST_F(ToastPlaceTest, AMovingToastStartsAtThePlaceShiftedByItsStart) {
  // With a place present, initPos counts from that place and not from the canvas's centre. The
  // start of -50 and the rise of 50 cancel out, so the toast comes to rest exactly on low.
  tree.write("G1_Pondro/prefab/other/toastNode.json",
             toastTemplate(R"("showType": 3, "hideType": 3, "initPos": [0, -50], "moveDis": 50)"));
  TesmerSDK_CommonSimpleTool::ShowToast("a");
  step(1);
  expectAt(toast(), low, "-50 from the place, then 50 up");
}

}  // namespace
