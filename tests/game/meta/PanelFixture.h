#pragma once

// A headless world for the game's panels: the resource tree with its generated art (and a folder
// of a test's own templates over it), the component classes, the SDK's timers, the English
// texts, and a scene of a chosen name whose root canvas is "Canvas" at 720 × 1280. Without a
// platform every video is watched at once; onAndroidWithAChannel() makes videos wait for the
// fake host's answer.
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/BusyOverlay.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/ServicesFixture.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"
#include "support/TempDir.h"

class PanelTest : public ServicesTest {
 protected:
  // The frames of the dialogs' appear and close animations (0.3 s), and the frame that ends them.
  static constexpr int kAnimaFrames = 19;
  // The frames of the reward panel's pop-in (0.2 s), after which its buttons show.
  static constexpr int kAwardPopFrames = 16;

  void SetUp() override {
    ServicesTest::SetUp();
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerGameTypes();
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    world.service<eng::Resources>().setRoots({own.path(), SOURCE_ASSETS, GENERATED_ASSETS});
    MO_Tool::audioMgr().Init({{"btn", {1, false, false}}, {"reward", {1, false, false}}});
    G1_Pondro_i18nMgr::setLanguage("en");
    G1_Pondro_Global::init();
    TesmerSDKTimer::Init();
  }

  // Switches to an empty scene `name` holding the root canvas "Canvas".
  void enterScene(const std::string& name) {
    world.scenes().add(name, [](eng::Scene& scene) {
      eng::Node* canvas = scene.root().createChild("Canvas");
      canvas->addComponent<eng::Canvas>();
      canvas->addComponent<eng::CanvasScaler>();
    });
    world.scenes().loadScene(name);
    stepFrames(1);
  }

  // Opens the panel `name` over the canvas as the game does, and lets it load and start.
  template <class Panel>
  Panel* open(const std::string& name) {
    auto opened = std::make_shared<eng::Weak<Panel>>();
    G1_Pondro_Global::showUiPrefab(name, true, [opened](eng::Node* node) { *opened = node->getComponent<Panel>(); });
    stepFrames(3);
    return opened->get();
  }

  // Taps the node at `path` under the canvas, as a finger would.
  void tap(const std::string& path) { ASSERT_TRUE(eng::tapNode(world, "Canvas/" + path)) << path; }

  // Records the events of the event center named `names`, in the order they are raised.
  void recordEvents(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      TesmerSDK_EventCenter::GetInstance()->AddEventListener(
          name, TesmerSDK_Action<>([this, name] { events.emplace_back(name); }));
    }
  }

  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }

  // The host's answer to the video asked for last: watched to the end, or not.
  void videoEnds(bool watched) {
    hostSays(watched ? R"({"code":2200,"flag":1})" : R"({"code":2200,"flag":0})");
    stepFrames(1);
  }
  int videosAsked() const {
    return static_cast<int>(std::count(host.calls.begin(), host.calls.end(), "callPay(2200)"));
  }
  // The reward panels open over the canvas.
  int awardPanelsOpen() const {
    eng::Node* canvas = world.find("Canvas");
    int open = 0;
    for (const auto& child : canvas->children()) open += child->name() == "awardGetPanel";
    return open;
  }
  // The entries of the reward panel once it has popped in: "hint x1", in the order it shows them.
  std::vector<std::string> awardShown() {
    stepFrames(kAwardPopFrames);
    std::vector<std::string> entries;
    if (eng::Node* wrap = world.find("Canvas/awardGetPanel/panel/awardWrap")) {
      for (const auto& entry : wrap->children()) {
        entries.push_back(entry->name() + " " + entry->find("num")->getComponent<eng::Text>()->text());
      }
    }
    return entries;
  }
  // The reward panel's button `name` ("btnVideo", "btnGet2") shows.
  bool awardButtonShown(const std::string& name) const {
    eng::Node* button = world.find("Canvas/awardGetPanel/panel/" + name);
    return button && button->activeInHierarchy();
  }
  // Taps the reward panel's get button that shows: with or without the double on offer.
  void collectAward() {
    const std::string panel = "Canvas/awardGetPanel/panel/";
    eng::Node* get = world.find(panel + "btnGet");
    ASSERT_TRUE(eng::tapNode(world, get && get->activeInHierarchy() ? panel + "btnGet" : panel + "btnGet2"));
  }
  void outlastBusyOverlay() { ::outlastBusyOverlay(world); }

  TempDir own;  // templates of the test's own, found before the tree's
  std::vector<std::string> events;
};
