// Scene switches at the end of the frame, and background loads held back until their caller
// lets the scene in.
#include "sdk/framework/TesmerSDK_ScenesMgr.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "support/WorldFixture.h"

namespace {

// Each test starts with "first" active and "next" registered but not yet loaded, and with the
// progress values raised through the event center noted in order.
class ScenesMgrTest : public WorldTest {
 protected:
  void SetUp() override {
    for (const char* name : {"first", "next"}) {
      // The builder may run long after this loop has ended, so it takes name by value; a reference
      // would dangle. The root it makes, such as "nextRoot", lets a test see that the scene was
      // really built.
      world.scenes().add(name, [name](eng::Scene& scene) { scene.root().createChild(std::string(name) + "Root"); });
    }
    world.scenes().loadScene("first");
    // The switch waits for the end of a frame, so without this step "first" would not be active
    // yet.
    stepFrames(1);
    TesmerSDK_EventCenter::GetInstance()->AddEventListener<float>(
        TesmerSDK_ScenesMgr::PROGRESS_UPDATE, [this](float progress) { progressRaised.push_back(progress); });
  }

  std::string active() { return world.scenes().activeScene().name(); }
  TesmerSDK_ScenesMgr& scenes() { return *TesmerSDK_ScenesMgr::GetInstance(); }

  std::vector<float> progressRaised;
};

TEST_F(ScenesMgrTest, LoadSceneCallsBackAtOnceAndSwitchesAtTheEndOfTheFrame) {
  bool called = false;
  scenes().LoadScene("next", [&] {
    called = true;
    EXPECT_EQ(active(), "first") << "before the new scene is there";
  });
  EXPECT_TRUE(called);
  stepFrames(1);
  EXPECT_EQ(active(), "next");
  EXPECT_NE(world.find("nextRoot"), nullptr);
}

TEST_F(ScenesMgrTest, APreloadCallsBackAFrameLaterAndWaitsForPermissionToSwitch) {
  std::shared_ptr<eng::SceneLoad> load;
  // The last argument, true, holds the scene back until setAllowSceneActivation(true) is called on
  // the load handed to the callback.
  scenes().LoadSceneAsyn(
      "next", [&](std::shared_ptr<eng::SceneLoad> given) { load = std::move(given); }, true);
  EXPECT_EQ(load, nullptr);
  EXPECT_EQ(progressRaised, std::vector<float>{0}) << "raised once, as the load starts";
  stepFrames(1);
  ASSERT_NE(load, nullptr) << "one frame after the call";
  // Far more frames than an unheld load gets in the next test, so a switch made without permission
  // would show here.
  stepFrames(10);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "ready and held";
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(active(), "first");

  load->setAllowSceneActivation(true);
  stepFrames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(active(), "next");
  EXPECT_EQ(progressRaised.size(), 1u);
}

TEST_F(ScenesMgrTest, ALoadNotHeldBackSwitchesByItself) {
  bool completed = false;
  scenes().LoadSceneAsyn("next",
                         [&](std::shared_ptr<eng::SceneLoad> load) { load->onCompleted([&] { completed = true; }); });
  stepFrames(3);
  EXPECT_TRUE(completed);
  EXPECT_EQ(active(), "next");
}

TEST_F(ScenesMgrTest, AnUnknownSceneEndsItsLoadAsFailedWithoutASwitch) {
  std::shared_ptr<eng::SceneLoad> load;
  // Held back like the preload above, yet this load ends without permission being given: a failure
  // does not wait for it.
  scenes().LoadSceneAsyn(
      "nowhere", [&](std::shared_ptr<eng::SceneLoad> given) { load = std::move(given); }, true);
  stepFrames(2);
  ASSERT_NE(load, nullptr);
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  EXPECT_EQ(active(), "first");
  EXPECT_TRUE(log.contains("scene 'nowhere' could not be loaded", eng::LogLevel::Error));
}

}  // namespace
