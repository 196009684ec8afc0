// The dialog base: its appear and close animations over the mask, the lock while it animates,
// the opener's callbacks, the back key, its commands, and the prop list built on it; and the
// endless motions of G1_Pondro_TweenAction.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_DiaBase.h"
#include "game/meta/G1_Pondro_PropListShow.h"
#include "game/meta/G1_Pondro_TweenAction.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;

constexpr int kAnimaFrames = 19;  // 0.3 s of 1/60 s frames, and the frame that ends it

// A dialog that counts the commands it takes and leaves the rest to the base.
class CountingDialog : public G1_Pondro_DiaBase {
 public:
  int buys = 0;
  int refreshes = 0;
  void btnCall(const std::string& type) override {
    if (type == "buy") {
      ++buys;
    } else {
      G1_Pondro_DiaBase::btnCall(type);
    }
  }
  // Does no more than count, which lets the appear test check that the base called it exactly once
  // by the time the dialog stands open.
  void refresh() override { ++refreshes; }
};

// A dialog with a start step of its own, which the stretch to the screen does not replace.
class OwnStartDialog : public G1_Pondro_DiaBase {
 protected:
  void start() override {}
};

// Builds dialogs by hand from plain nodes under one canvas. What the tests measure, such as the
// fade groups and the starting height, is therefore put there by the dialog base and not by a
// prefab.
class DialogTest : public WorldTest {
 protected:
  // The name given to GameName is also the start of the prefs key that the album tips test reads
  // back. The "btn" clip is listed because the close sound is counted under that name by
  // btnPlays().
  void SetUp() override {
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerGameTypes();
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
    MO_Tool::audioMgr().Init({{"btn", {1, false, false}}});
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    canvas->addComponent<eng::CanvasScaler>();
    // Listening has to begin before a dialog is made: the appear event is sent while the component
    // is being added, so a later listener would miss the first false.
    TesmerSDK_EventCenter::GetInstance()->AddEventListener(
        G1_Pondro_DiaBase::AUTO_HIDE_PARTIC, TesmerSDK_Action<bool>([this](bool hide) { autoHide.push_back(hide); }));
  }

  // A dialog under `parent` with a mask, a body holding a "buy" button, and `Dialog` on it.
  template <class Dialog = CountingDialog>
  Dialog& dialog(const std::string& name = "dia", bool withBody = true, eng::Node* parent = nullptr) {
    eng::Node* node = world.createNode(name, parent ? parent : canvas);
    eng::Node* mask = world.createNode("mask", node);
    mask->addComponent<eng::Image>().setColor(eng::Color::black());
    eng::RectTransform(*mask).fillParent();
    if (withBody) {
      eng::Node* body = world.createNode("panel", node);
      body->setLocalPosition({0, 40, 0});
      eng::RectTransform(*body).setSize({500, 600});
      body->addComponent<eng::Image>();
      eng::Node* buy = world.createNode("buy", body);
      buy->addComponent<eng::Image>();
      buy->addComponent<eng::Button>().setCommand("buy");
    }
    // The component goes on last because the dialog poses its mask and panel as soon as it is
    // added. Children made after it would not be there to be posed.
    return node->addComponent<Dialog>();
  }

  // The helper that builds a dialog adds no CanvasGroup, so the one found here was added by the
  // dialog itself. The child must exist and the dialog must already have woken, as neither pointer
  // is checked.
  static eng::CanvasGroup& group(const G1_Pondro_DiaBase& dia, const char* child) {
    return *dia.node()->find(child)->getComponent<eng::CanvasGroup>();
  }
  static eng::Node& body(const G1_Pondro_DiaBase& dia) { return *dia.node()->find("panel"); }

  // Each comparison adds 0 or 1, so the result is the number of "btn" entries in the audio list at
  // this moment.
  int btnPlays() const {
    int plays = 0;
    for (const auto& live : MO_Tool::audioMgr().audioList) plays += live.name == "btn";
    return plays;
  }

  // Steps the one frame in which the dialogs answer the key, so a caller can check isClosing()
  // right after.
  void pressEscape() {
    world.service<eng::Input>().keyDown(eng::Key::Escape);
    stepFrames(1);
  }

  eng::Node* canvas = nullptr;
  // Values of the auto-hide event in the order they came: false when a dialog appears, true when
  // it starts to close.
  std::vector<bool> autoHide;
};

TEST_F(DialogTest, AppearsOverItsMaskDroppingIntoPlaceWithItsButtonsLockedMeanwhile) {
  // No frame runs before the checks below, so they see the pose set at once on creation: the mask
  // clear, the panel almost clear, and the body 100 above its resting height of 40, hence 140.
  auto& dia = dialog();
  EXPECT_THAT(autoHide, ElementsAre(false));
  EXPECT_EQ(group(dia, "mask").alpha(), 0);
  EXPECT_FLOAT_EQ(group(dia, "panel").alpha(), 0.01f);
  EXPECT_FLOAT_EQ(body(dia).localPosition().y, 140);
  EXPECT_TRUE(dia.isAnimating());

  stepFrames(1);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/dia/panel/buy"));
  EXPECT_EQ(dia.buys, 0) << "locked while it appears";
  // With the frame before the tap this makes 5 of the 18 animation frames, so the body must be
  // strictly between its start at 140 and its rest at 40.
  stepFrames(4);
  EXPECT_GT(group(dia, "mask").alpha(), 0);
  EXPECT_LT(body(dia).localPosition().y, 140);
  EXPECT_GT(body(dia).localPosition().y, 40);

  // 5 + 19 = 24 frames have now passed, more than the animation needs. The mask settles at 0.65
  // and not at 1, so the screen behind stays visible.
  stepFrames(kAnimaFrames);
  EXPECT_FLOAT_EQ(group(dia, "mask").alpha(), 0.65f);
  EXPECT_FLOAT_EQ(group(dia, "panel").alpha(), 1);
  EXPECT_FLOAT_EQ(body(dia).localPosition().y, 40);
  EXPECT_FALSE(dia.isAnimating());
  ASSERT_TRUE(eng::tapNode(world, "Canvas/dia/panel/buy"));
  EXPECT_EQ(dia.buys, 1);
  EXPECT_EQ(dia.refreshes, 1);
}

TEST_F(DialogTest, ClosesOnceWithItsAnimationAndTellsItsOpener) {
  auto& dia = dialog();
  int readies = 0, closes = 0;
  dia.readyCloseAct = [&] { ++readies; };
  dia.closeAct = [&] { ++closes; };
  // The dialog is destroyed with its node, so the weak handle is what the test may still ask
  // afterwards; `dia` must not be touched once the close has ended.
  eng::Weak<eng::Node> node = dia.node();
  stepFrames(kAnimaFrames);

  dia.closeDia();
  EXPECT_EQ(readies, 1);
  EXPECT_THAT(autoHide, ElementsAre(false, true));
  EXPECT_EQ(btnPlays(), 1);
  EXPECT_EQ(group(dia, "mask").alpha(), 0) << "the mask goes at once";
  stepFrames(5);
  EXPECT_GT(body(dia).localPosition().y, 40) << "the body rises";
  EXPECT_LT(group(dia, "panel").alpha(), 1);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/dia/panel/buy"));
  EXPECT_EQ(dia.buys, 0) << "locked while it closes";

  // A repeated close must not repeat any of the first one's effects: the ready callback, the hide
  // event and the sound all stay at one. closeAct is still at 0 because it waits for the end of
  // the animation.
  dia.closeDia();
  EXPECT_EQ(readies, 1) << "a close while closing is ignored";
  EXPECT_THAT(autoHide, ElementsAre(false, true));
  EXPECT_EQ(btnPlays(), 1);
  EXPECT_EQ(closes, 0);

  stepFrames(kAnimaFrames);
  EXPECT_FALSE(node) << "destroyed at the end of its close";
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(readies, 1);
}

TEST_F(DialogTest, ADialogWithoutBodyStillClosesAndIsDestroyed) {
  auto& dia = dialog("bare", false);
  int closes = 0;
  dia.closeAct = [&] { ++closes; };
  eng::Weak<eng::Node> node = dia.node();
  stepFrames(2);
  dia.closeDia();
  // 10 frames are fewer than the 18 of a close, so the node must still be there; the 19 after them
  // bring it to 29 and past the end.
  stepFrames(10);
  EXPECT_TRUE(node) << "it takes the close's time";
  stepFrames(kAnimaFrames);
  EXPECT_FALSE(node);
  EXPECT_EQ(closes, 1);
}

TEST_F(DialogTest, WithoutTheAppearAnimationItShowsAtOnceButStillClosesWithIt) {
  eng::Node* node = world.createNode("still", canvas);
  world.createNode("mask", node)->addComponent<eng::Image>();
  world.createNode("panel", node)->addComponent<eng::Image>();
  // Adding the component to an active node would start the appear animation at once. Switching the
  // node off first leaves time to clear autoAnima, and switching it on again wakes the dialog with
  // that setting.
  node->setActive(false);
  auto& dia = node->addComponent<CountingDialog>();
  dia.autoAnima = false;
  node->setActive(true);
  EXPECT_FLOAT_EQ(group(dia, "mask").alpha(), 0.65f);
  EXPECT_FLOAT_EQ(group(dia, "panel").alpha(), 1);
  EXPECT_FALSE(dia.isAnimating());

  dia.closeDia();
  stepFrames(5);
  // This panel was never moved, so it rests at height 0 and not at the 40 of the dialogs made by
  // the helper.
  EXPECT_GT(body(dia).localPosition().y, 0);
  eng::Weak<eng::Node> closing = node;
  stepFrames(kAnimaFrames);
  EXPECT_FALSE(closing);
}

TEST_F(DialogTest, SureRunsItsActionOnceAndTheCommandsReachTheBase) {
  auto& dia = dialog();
  int sures = 0;
  dia.sureFun = [&] { ++sures; };
  // The command passes through CountingDialog to the base and runs the action; the direct call
  // after it finds the action already used, so the count stays at 1.
  dia.btnCall("sure");
  dia.Sure();
  EXPECT_EQ(sures, 1);

  dia.btnCall("nonsense");
  EXPECT_TRUE(log.contains("no command \"nonsense\"", eng::LogLevel::Warning));
  eng::Weak<eng::Node> node = dia.node();
  stepFrames(kAnimaFrames);
  dia.btnCall("close");
  stepFrames(kAnimaFrames);
  EXPECT_FALSE(node);
}

TEST_F(DialogTest, TheCallbacksOfAnOpenerThatIsGoneAreDropped) {
  eng::Node* opener = world.createNode("opener", canvas);
  auto& dia = dialog();
  int calls = 0;
  dia.setOpener(opener);
  // One counter serves all three callbacks, so a single one that still ran would show up in the
  // final check.
  dia.sureFun = dia.closeAct = dia.readyCloseAct = [&] { ++calls; };
  stepFrames(kAnimaFrames);
  opener->destroy();
  // A destroyed node goes at the end of its frame, so one frame has to pass before the opener
  // counts as gone.
  stepFrames(1);
  dia.Sure();
  dia.closeDia();
  stepFrames(kAnimaFrames);
  EXPECT_EQ(calls, 0);
}

TEST_F(DialogTest, ABackKeyClosesTheTopMostOpenDialogOnly) {
  eng::Node* over = world.createNode("over");
  over->addComponent<eng::Canvas>().setSortingOrder(5);
  auto& high = dialog("high", true, over);  // on a canvas drawn over "Canvas"
  auto& low = dialog("low");                // later in "Canvas", but under "over"
  auto& lowest = dialog("lowest");
  // Made last but moved to the front of its siblings, so it is drawn beneath "low". Order of
  // creation alone would pick the wrong dialog.
  lowest.node()->setAsFirstSibling();
  eng::Weak<eng::Node> highNode = high.node();
  pressEscape();
  EXPECT_FALSE(high.isClosing()) << "not while the top-most appears";
  stepFrames(kAnimaFrames);

  pressEscape();
  EXPECT_TRUE(high.isClosing());
  EXPECT_FALSE(low.isClosing());
  pressEscape();
  EXPECT_FALSE(low.isClosing()) << "one press, one dialog: the top-most is still closing";
  stepFrames(kAnimaFrames);

  EXPECT_FALSE(highNode) << "closed and gone";
  // With "high" gone the next press falls to "low", the later sibling in "Canvas", and again to
  // that one alone.
  pressEscape();
  EXPECT_TRUE(low.isClosing());
  EXPECT_FALSE(lowest.isClosing());
}

TEST_F(DialogTest, APlainDialogCoversTheBoardsScreenOrItsCanvas) {
  auto& plain = dialog("plain");
  stepFrames(1);
  EXPECT_EQ(eng::RectTransform(*plain.node()).size(), (eng::Vec2{720, 1280})) << "no board: the canvas";

  G1_Pondro_Global::screenRect = {{0, 0}, {720, 1560}};
  auto& onBoard = dialog("onBoard");
  auto& own = dialog<OwnStartDialog>("own");
  // Set before the frame that runs the start step. The base's start would overwrite this size with
  // the screen's; the empty override leaves it at 300 by 300.
  eng::RectTransform(*own.node()).setSize({300, 300});
  stepFrames(1);
  EXPECT_EQ(eng::RectTransform(*onBoard.node()).size(), (eng::Vec2{720, 1560}));
  EXPECT_EQ(eng::RectTransform(*own.node()).size(), (eng::Vec2{300, 300})) << "its own start step instead";
}

TEST_F(DialogTest, ClosingTheAlbumTipsRemembersThatTheyWereShown) {
  // The node's name is what marks this dialog as the album tips. The flag is stored as the close
  // begins, so no frame is stepped before it is read.
  auto& tips = dialog("albumTipsDia");
  stepFrames(kAnimaFrames);
  tips.closeDia();
  EXPECT_EQ(world.service<eng::Prefs>().getString("G1_Pondroalbum_old_tips_first_show"), "true");
}

class PropListTest : public DialogTest {
 protected:
  // Opens the prop list as the settings dialog does, and lets it appear.
  G1_Pondro_PropListShow* open() {
    G1_Pondro_PropListShow* shown = nullptr;
    G1_Pondro_Global::showUiPrefab("propListShow", true, [&](eng::Node* node) {
      shown = node->getComponent<G1_Pondro_PropListShow>();
      shown->closeAct = [] {};
    });
    // The 5 extra frames leave time for the prefab to arrive before its 19 frames of appearing. If
    // it never does, the result is null, which the tests assert against.
    stepFrames(kAnimaFrames + 5);
    return shown;
  }
  std::string text(const std::string& path) const {
    return canvas->find("propListShow/panel/rows/" + path)->getComponent<eng::Text>()->text();
  }
};

TEST_F(PropListTest, ListsThePropsWithTheirCountsInTheLanguageOfTheRun) {
  G1_Pondro_i18nMgr::setLanguage("en");
  // The second argument is added to the stored count. From a start of 100, hint goes to 99 and
  // bomb to 0, while upset is left alone and shows 100.
  G1_Pondro_Global::getPropNumByKey("hint", -1);
  G1_Pondro_Global::getPropNumByKey("bomb", -100);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(text("hint/name"), "Hint");
  EXPECT_EQ(text("hint/count"), "You have 99");
  EXPECT_EQ(text("upset/name"), "Shuffle");
  EXPECT_EQ(text("upset/count"), "You have 100");
  EXPECT_EQ(text("bomb/count"), "You have 0");

  // Switched while the list is open: the labels must follow at once, with no frame stepped and the
  // list not reopened, and the counts must keep their numbers.
  G1_Pondro_i18nMgr::setLanguage("zh");
  EXPECT_EQ(text("bomb/name"), "炸弹");
  EXPECT_EQ(text("bomb/count"), "拥有 0 个");
  EXPECT_FALSE(log.contains("G1_Pondro_i18nMgr", eng::LogLevel::Warning)) << "every label is in the tables";
}

TEST_F(PropListTest, ItsCloseButtonOrTheBackKeyClosesIt) {
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/propListShow/panel/close"));
  stepFrames(kAnimaFrames);
  EXPECT_EQ(canvas->find("propListShow"), nullptr);

  // Opening it a second time also shows that a closed list leaves nothing behind that would keep a
  // new one from appearing.
  ASSERT_NE(open(), nullptr);
  pressEscape();
  stepFrames(kAnimaFrames);
  EXPECT_EQ(canvas->find("propListShow"), nullptr);
}

TEST_F(DialogTest, TweenActionsMoveTheirNodesForever) {
  // The type is set after the component is added, which works because the motion is chosen later,
  // when the first frames run.
  auto node = [&](const char* name, G1_Pondro_ActionType type) {
    eng::Node* made = world.createNode(name);
    made->addComponent<G1_Pondro_TweenAction>().actionType = type;
    return made;
  };
  eng::Node* turn = node("turn", G1_Pondro_ActionType::turnBtn);
  eng::Node* breathe = node("breathe", G1_Pondro_ActionType::scaleAnima);
  eng::Node* pulse = node("pulse", G1_Pondro_ActionType::homeBtn);
  eng::Node* light = node("light", G1_Pondro_ActionType::lightRotate);
  eng::Node* still = node("still", G1_Pondro_ActionType::none);
  // A value outside the named types must neither move the node nor stop the others; it only leaves
  // a warning in the log.
  eng::Node* unknown = node("unknown", static_cast<G1_Pondro_ActionType>(9));

  stepFrames(10);
  EXPECT_NEAR(light->localEulerAngles().z, 3, 1e-4) << "0.3 degrees a frame";
  stepFrames(38);  // 0.8 s
  EXPECT_NEAR(breathe->localScale().x, 1.05f, 1e-3);
  EXPECT_EQ(pulse->localScale().x, 1) << "the pulses wait a second";
  // 10 + 38 + 48 = 96 frames, or 1.6 s: two halves of 0.8 s for the breathing, which is back at 1,
  // and 1 s of wait plus 0.6 s for the pulse, which is at its peak.
  stepFrames(48);  // 1.6 s
  EXPECT_NEAR(pulse->localScale().x, 1.05f, 1e-3) << "1 s of wait and the first 0.6 s pulse";
  EXPECT_NEAR(breathe->localScale().x, 1, 1e-3) << "and back in 0.8 s";
  stepFrames(24);  // 2 s
  EXPECT_NEAR(turn->localEulerAngles().z, 180, 2) << "half a turn backwards in 2 s";
  EXPECT_EQ(still->localScale().x, 1);
  EXPECT_EQ(still->localEulerAngles().z, 0);
  EXPECT_EQ(unknown->localScale().x, 1);
  EXPECT_TRUE(log.contains("---------action---"));
  EXPECT_TRUE(log.contains("unknown has no motion 9", eng::LogLevel::Warning));

  EXPECT_GT(eng::Tweens::current().kill(pulse), 0) << "the pulses are tagged with their node";
  turn->destroy();
  stepFrames(2);  // gone at the end of the first frame, its tween in the next
  // The pulses were killed and the turn's node destroyed, so one tween remains for "breathe" and
  // "light" together: one of these two moves without a tween.
  EXPECT_EQ(eng::Tweens::current().activeCount(), 1u) << "the turn went with its node";
}

TEST_F(DialogTest, TweenActionsRestUnderAnOpenDialogAndGoOnInsideItAndOnceItCloses) {
  auto node = [&](const char* name, G1_Pondro_ActionType type, eng::Node* parent) {
    eng::Node* made = world.createNode(name, parent);
    made->addComponent<G1_Pondro_TweenAction>().actionType = type;
    return made;
  };
  eng::Node* light = node("light", G1_Pondro_ActionType::lightRotate, canvas);
  eng::Node* breathe = node("breathe", G1_Pondro_ActionType::scaleAnima, canvas);
  stepFrames(10);
  auto& dia = dialog();
  eng::Node* inside = node("inside", G1_Pondro_ActionType::lightRotate, &body(dia));
  // Lets the dialog and the node inside it take effect before the angles and scale are noted, so
  // the 20 frames that follow are measured from a settled state: 20 × 0.3 = 6 degrees for the
  // inner light.
  stepFrames(1);
  const float lightAt = light->localEulerAngles().z;
  const float breatheAt = breathe->localScale().x;
  const float insideAt = inside->localEulerAngles().z;
  stepFrames(20);
  EXPECT_EQ(light->localEulerAngles().z, lightAt) << "under the dialog";
  EXPECT_EQ(breathe->localScale().x, breatheAt) << "under the dialog";
  EXPECT_NEAR(inside->localEulerAngles().z, insideAt + 6, 1e-3) << "in the dialog";
  EXPECT_EQ(world.nextFrameIn(), 0) << "the turn inside asks for its frames";
  // The inner light is the last thing still moving. Once it is off, the world must ask for no
  // frame at all, which shows that motions resting under a dialog do not keep it awake.
  inside->setActive(false);
  stepFrames(kAnimaFrames);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever) << "what rests asks for none";

  dia.closeDia();
  // Runs the close to its end, with 2 frames to spare, before the 10 in which the motions must
  // have picked up again. `dia` is gone from here on.
  stepFrames(kAnimaFrames + 2);
  stepFrames(10);
  EXPECT_GT(light->localEulerAngles().z, lightAt) << "turning again";
  EXPECT_NE(breathe->localScale().x, breatheAt) << "breathing again";
}

}  // namespace
