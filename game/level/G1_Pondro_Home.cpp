/*
 * Fills the home screen when it starts, schedules the daily panel and turns button commands into
 * panels or into the load of the board scene. Panels go through showUiPrefab under the active
 * scene's canvas, while the board goes through the scenes manager. The entering_ flag ties taps on
 * play to the outcome of that load, so one load runs at a time.
 */
#include "game/level/G1_Pondro_Home.h"

#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_BackKey.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/level/G1_Pondro_Loading.h"
#include "game/meta/G1_Pondro_DiaBase.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_ScenesMgr.h"
#include "sdk/services/TesmerSDKManager.h"

void G1_Pondro_Home::bind(eng::Fields& fields) { fields.ref("levelLab", levelLab, eng::Required); }

void G1_Pondro_Home::start() {
  // Returns at once when the loading screen has already run it.
  G1_Pondro_Loading::startUp();  // for a home opened directly
  // Adding 0 reads the level but still writes the counter back, so even a first visit stores it.
  const int32_t level = G1_Pondro_Global::addLevel(0);
  levelLab->setText(std::to_string(level));
  eng::Log::debug("G1_Pondro_Home: on level " + std::to_string(level));
  TesmerSDKTimer::Once(
      kDailyPanelDelay, [this] { openDailyPanel(); }, this);
  auto& world = eng::World::current();
  TesmerSDKManager& sdk = *TesmerSDKManager::GetInstance();
  sdk.showAge(world.find("Canvas/age"));
  sdk.ShowIsbn(world.find("Canvas"));
  G1_Pondro_BackKey::listen(*this, kQuitDialog, [](eng::Node* node) {
    auto* dialog = node->getComponent<G1_Pondro_DiaBase>();
    if (!dialog) {
      eng::Log::warning(std::string("G1_Pondro_Home: the ") + kQuitDialog + " template has no dialog");
      return;
    }
    // Quitting waits until the dialog calls sureFun. The lambda captures nothing, so it does not
    // depend on this home still existing.
    dialog->sureFun = [] { eng::Platform::quit(); };
  });
}

void G1_Pondro_Home::openDailyPanel() {
  // At most one panel opens: with both a sign-in and a free turn pending, the sign-in wins and the
  // wheel is left to its button.
  if (G1_Pondro_Global::checkCanSignToday()) {
    G1_Pondro_Global::showUiPrefab(kSignPage, true);
  } else if (G1_Pondro_Global::isFreeTurnTable()) {
    G1_Pondro_Global::showUiPrefab(kTurnTable, true);
  }
}

void G1_Pondro_Home::btnCall(const std::string& type) {
  eng::Log::debug("===btnCall:" + type);
  MO_Tool::playEffect("btn");
  if (type == "enterGame") {
    enterGame();
  } else if (type == "setting") {
    G1_Pondro_Global::showUiPrefab(kSetting, true);
  } else if (type == "turntable") {
    G1_Pondro_Global::showUiPrefab(kTurnTable, true);
  } else if (type == "store") {
    G1_Pondro_Global::showUiPrefab(kStorePage, true);
  } else {
    eng::Log::warning("G1_Pondro_Home: unknown command \"" + type + "\"");
  }
}

void G1_Pondro_Home::enterGame() {
  // A second tap while the board loads would load it again.
  if (entering_) return;
  entering_ = true;
  // The load can outlast this component, so the handler tests the weak reference before it touches
  // entering_.
  eng::Weak<G1_Pondro_Home> self = this;
  TesmerSDK_ScenesMgr::GetInstance()->LoadSceneAsyn(kGameScene, [self](std::shared_ptr<eng::SceneLoad> load) {
    // A shared pointer captured by the load's own handler could keep the load alive through
    // itself, hence the weak one. A load that is already gone counts as failed below.
    std::weak_ptr<eng::SceneLoad> watched = load;
    load->onCompleted([self, watched] {
      auto ended = watched.lock();
      if (ended && !ended->failed()) {
        eng::Log::debug("跳转场景完成");
      } else if (self) {
        self->entering_ = false;  // the home stays: play may be tapped again
      }
    });
  });
}
