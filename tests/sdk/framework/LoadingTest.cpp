// The busy overlay: up for at least its minimum time and until its caller is done, never longer
// than its maximum time, made once on the SDK's persistent canvas.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_CanvasDontDestory.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Loading.h"
#include "sdk/framework/TesmerSDK_LoadingPanel.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

// In seconds. Small enough to stop shortly before and shortly after the 0.5 s minimum.
constexpr float kFrame = 0.05f;

class LoadingTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    TesmerSDK_GlobalValue::GameName = "TestGame";
    // The temporary tree is where gameOverlay() puts the game's template; while it is empty, the
    // asset roots supply the SDK's own.
    world.service<eng::Resources>().setRoots({tree.path(), SOURCE_ASSETS, GENERATED_ASSETS});
  }

  // The game's own overlay, with a minimum time of 0.5 s and the default maximum.
  void gameOverlay() {
    // Has to be written before the first show, because the overlay is then made from it and kept.
    // The "@" entries point to the child nodes of those names.
    tree.write("TestGame/prefab/other/loading.json",
               R"({"name": "loading", "components": [{"$type": "TesmerSDK_LoadingPanel", "txt": "@txt", "icon": "@icon",
                                                       "lessShowTime": 0.5}],
                   "children": [{"name": "txt", "components": [{"$type": "Text", "text": "..."}]},
                                {"name": "icon"}]})");
  }

  // Adding a half rounds to the nearest frame. 0.15 / 0.05 may come out just under 3, and the cast
  // alone would then drop a frame.
  void seconds(float time) { stepFrames(static_cast<int>(time / kFrame + 0.5f), kFrame); }
  // Null until a show has made the overlay, and still null when no template was found.
  TesmerSDK_LoadingPanel* panel() { return TesmerSDK_Loading::GetInstance()->loadingPanel.get(); }
  // Asks for the panel's own flag and for the node's real visibility, so a panel that is marked
  // shown under an inactive parent does not pass.
  bool shows() {
    TesmerSDK_LoadingPanel* overlay = panel();
    return overlay && overlay->isShow && overlay->node()->activeInHierarchy();
  }

  TempDir tree;
};

TEST_F(LoadingTest, ADoneCallerBeforeTheMinimumTimeKeepsTheOverlayUpUntilItEnds) {
  gameOverlay();
  TesmerSDK_CommonSimpleTool::ShowLoading();
  ASSERT_TRUE(shows());
  EXPECT_EQ(panel()->node()->parent(), TesmerSDK_CanvasDontDestory::GetInstance()->GetCanvas());
  seconds(0.1f);
  TesmerSDK_CommonSimpleTool::HideLoading();
  EXPECT_TRUE(shows()) << "the minimum time is not over";
  // 0.1 + 0.3 = 0.4 s, still inside the minimum. The next 0.15 s pass 0.5 s, and the early call to
  // hide takes effect without being repeated.
  seconds(0.3f);
  EXPECT_TRUE(shows());
  seconds(0.15f);
  EXPECT_FALSE(shows()) << "0.5 s after the show";
}

TEST_F(LoadingTest, ADoneCallerAfterTheMinimumTimeHidesItAtOnce) {
  gameOverlay();
  TesmerSDK_CommonSimpleTool::ShowLoading();
  seconds(2);
  EXPECT_TRUE(shows());
  TesmerSDK_CommonSimpleTool::HideLoading();
  // No frame is stepped in between, so the hiding happens within the call.
  EXPECT_FALSE(shows());
  EXPECT_EQ(panel()->time, 0) << "the maximum-time clock starts again";
}

TEST_F(LoadingTest, ACallerThatIsNeverDoneIsCoveredByTheMaximumTime) {
  gameOverlay();
  TesmerSDK_CommonSimpleTool::ShowLoading();
  // 98 frames, two short of the 5 s maximum; the next two frames complete it.
  seconds(4.9f);
  EXPECT_TRUE(shows());
  seconds(0.1f);
  EXPECT_FALSE(shows()) << "after 5 s";
}

TEST_F(LoadingTest, TheMinimumTimeOfAnEarlierShowCannotEndTheNextShowEarly) {
  gameOverlay();
  TesmerSDK_CommonSimpleTool::ShowLoading();
  panel()->finishedStemp(2);  // hidden at once, its minimum time still pending
  ASSERT_FALSE(shows());
  seconds(0.2f);
  TesmerSDK_CommonSimpleTool::ShowLoading();
  // The first show began at 0 s and its minimum ends at 0.5 s; the second began at 0.2 s and runs
  // to 0.7 s. Now it is 0.55 s, so a leftover end from the first show would let the overlay hide
  // here. At 0.75 s it may go.
  seconds(0.35f);  // past the first show's minimum time
  TesmerSDK_CommonSimpleTool::HideLoading();
  EXPECT_TRUE(shows()) << "this show's minimum time runs to 0.7 s";
  seconds(0.2f);
  EXPECT_FALSE(shows());
}

TEST_F(LoadingTest, OneOverlayIsMadeAndKeptAcrossScenesWithItsIconTurningAndItsLabelPulsing) {
  gameOverlay();
  TesmerSDK_CommonSimpleTool::ShowLoading();
  TesmerSDK_LoadingPanel* first = panel();
  eng::Node* icon = first->icon.get();
  seconds(0.5f);
  // Ten frames of 0.05 s turn the icon ten degrees backwards, and the angle is read in the range
  // up to 360: 360 - 10 = 350.
  EXPECT_FLOAT_EQ(icon->localEulerAngles().z, 350) << "a degree a frame, clockwise";
  EXPECT_LT(first->txt->color().a, 1) << "the label pulses";
  first->finishedStemp(2);

  world.scenes().loadScene("Other");
  stepFrames(1);
  TesmerSDK_CommonSimpleTool::ShowLoading();
  // The scene change does not take the overlay along, since it hangs on the persistent canvas. The
  // pointer from before is therefore still good to use.
  EXPECT_EQ(panel(), first) << "the same overlay, shown again";
  EXPECT_TRUE(shows());
  EXPECT_FLOAT_EQ(first->txt->color().a, 1) << "its pulse starts over";
}

TEST_F(LoadingTest, WithoutATemplateOfTheGameTheSdksOwnShows) {
  TesmerSDK_CommonSimpleTool::ShowLoading();
  ASSERT_TRUE(shows());
  EXPECT_FLOAT_EQ(panel()->lessShowTime, 0.5f);
  EXPECT_FLOAT_EQ(panel()->totleTime, 5);
  // Falling back to the SDK's template is a normal case and logs no warning about the game's
  // missing one.
  EXPECT_FALSE(log.contains("不存在"));
}

TEST_F(LoadingTest, WithoutAnyTemplateNothingShowsAndHidingDoesNothing) {
  // Leaves the empty tree as the sole root, which puts the SDK's own template out of reach as
  // well.
  world.service<eng::Resources>().setRoots({tree.path()});
  TesmerSDK_CommonSimpleTool::ShowLoading();
  EXPECT_TRUE(log.contains("TestGame/prefab/other/loading不存在", eng::LogLevel::Warning));
  EXPECT_EQ(panel(), nullptr);
  // There is no panel to hide, so this has to return without using one; the frames after it show
  // that nothing was left pending.
  TesmerSDK_CommonSimpleTool::HideLoading();
  stepFrames(2);
  EXPECT_EQ(panel(), nullptr);
}

}  // namespace
