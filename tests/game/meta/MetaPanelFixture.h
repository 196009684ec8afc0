#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/BusyOverlay.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ShowToastMgr.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/ServicesFixture.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_AndroidUtil.h"

// The panels of the meta-game over a "Canvas", with the resource tree's templates and art, the
// English labels and the SDK's timers. Videos succeed at once, as without a platform, until
// onAndroidWithAChannel(): then each waits for the fake host's answer.
class MetaPanelTest : public ServicesTest {
 protected:
  static constexpr const char* kWatched = R"({"code":2200,"flag":1})";
  static constexpr const char* kMissed = R"({"code":2200,"flag":0})";

  void SetUp() override {
    ServicesTest::SetUp();
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerGameTypes();
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
    G1_Pondro_i18nMgr::setLanguage("en");
    G1_Pondro_Global::init();
    TesmerSDKTimer::Init();
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    canvas->addComponent<eng::CanvasScaler>();
    TesmerSDK_EventCenter::GetInstance()->AddEventListener(G1_Pondro_CoinMgr::UPDATE_COIN,
                                                           TesmerSDK_Action<bool>([this](bool) { ++coinUpdates; }));
  }

  // The host's answer to the video asked for, delivered in the next frame.
  void videoAnswer(const char* answer) {
    hostSays(answer);
    stepFrames(1);
  }
  void outlastBusyOverlay() { ::outlastBusyOverlay(world); }
  size_t videosAsked() const {
    size_t asked = 0;
    for (const auto& call : host.calls) asked += call == "callPay(2200)";
    return asked;
  }

  // Presses every node of `paths` with a finger of its own in one frame and lifts them all in
  // the next, so that their clicks arrive in the same frame.
  void tapTogether(const std::vector<std::string>& paths) {
    auto& input = world.service<eng::Input>();
    std::vector<eng::Vec2> points;
    for (const auto& path : paths) {
      eng::Node* node = world.find(path);
      ASSERT_TRUE(node && node->activeInHierarchy()) << path;
      eng::RectTransform layout(*node);
      points.push_back(layout.localToWorld(layout.rect().center()));
    }
    for (size_t i = 0; i < points.size(); ++i) input.pointerDown(static_cast<int>(i), points[i]);
    stepFrames(1);
    for (size_t i = 0; i < points.size(); ++i) input.pointerUp(static_cast<int>(i), points[i]);
    stepFrames(1);
  }

  std::string text(const std::string& path) const {
    eng::Node* node = world.find(path);
    auto* label = node ? node->getComponent<eng::Text>() : nullptr;
    return label ? label->text() : "<no label at " + path + ">";
  }
  bool shown(const std::string& path) const {
    eng::Node* node = world.find(path);
    return node && node->activeInHierarchy();
  }
  std::vector<std::string> toastTexts() const {
    std::vector<std::string> texts;
    for (const auto& toast : TesmerSDK_ShowToastMgr::GetInstance()->toastPool) {
      if (!toast || !toast->activeInHierarchy()) continue;
      if (auto* label = toast->getComponentInChildren<eng::Text>(true)) texts.push_back(label->text());
    }
    return texts;
  }
  // Where the toasts that show lie on the screen.
  std::vector<eng::Rect> toastBounds() const {
    std::vector<eng::Rect> bounds;
    for (const auto& toast : TesmerSDK_ShowToastMgr::GetInstance()->toastPool) {
      if (toast && toast->activeInHierarchy()) bounds.push_back(eng::RectTransform(*toast).screenBounds());
    }
    return bounds;
  }
  // The panels named `name` over the canvas.
  size_t opened(const std::string& name) const {
    size_t count = 0;
    for (const auto& child : canvas->children()) count += child->name() == name;
    return count;
  }

  eng::Node* canvas = nullptr;
  int coinUpdates = 0;
};
