/*
 * Shows the stored music, sound and vibration settings and lets the player change them. A change
 * is written to storage, redrawn through updateSwitch, which reads storage again, and then
 * announced by events. On a board, start sets the shared isPause flag and close clears it; in a
 * scene whose name contains "Home" the dialog is cut down instead and leaves the flag alone.
 */
#include "game/meta/G1_Pondro_Setting.h"

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalEventValue.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

constexpr const char* kHomeTitle = "setting";
constexpr const char* kAlbumPage = "albumPage2";
constexpr const char* kPropList = "propListShow";
constexpr const char* kSceneDone = "跳转场景完成";

TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

void raise(const char* event) { TesmerSDK_EventCenter::GetInstance()->EventTrigger(event); }

// Shows look [0] exactly when `on` and look [1] exactly when not.
void showSwitch(const std::vector<eng::Weak<eng::Node>>& looks, bool on) {
  for (size_t i = 0; i < looks.size() && i < 2; ++i) {
    if (eng::Node* look = looks[i].get()) look->setActive((i == 0) == on);
  }
}

}  // namespace

void G1_Pondro_Setting::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.list("musicSwitch", musicSwitch);
  fields.list("effectSwitch", effectSwitch);
  fields.list("shakeSwitch", shakeSwitch);
  fields.ref("panel", panel, eng::Required);
  fields.list("btns", btns);
  fields.list("vibSf", vibSf);
  fields.ref("vibImg", vibImg);
  fields.list("vibLevels", vibLevels);
}

int32_t G1_Pondro_Setting::vibrationLevel() {
  // With nothing stored this gives the default, and so does a number outside the range, so callers
  // can use the result as an index or step on from it.
  const int32_t level = storage().GetInt(MO_Tool::VIBRATE_LEVEL_KEY, kDefaultVibrationLevel, false);
  if (level >= 0 && level < kVibrationLevels) return level;
  eng::Log::warning("G1_Pondro_Setting: the vibration level " + std::to_string(level) + " is none of 0 … 3; read as " +
                    std::to_string(kDefaultVibrationLevel));
  return kDefaultVibrationLevel;
}

void G1_Pondro_Setting::start() {
  listenToLevels();
  updateSwitch();
  const std::string& scene = eng::World::current().scenes().activeScene().name();
  onBoard_ = scene.find("Home") == std::string::npos;
  if (onBoard_) {
    G1_Pondro_Global::isPause = true;
    TesmerSDK_EventCenter::GetInstance()->EventTrigger(AUTO_HIDE_PARTIC, false);
  } else {
    showAsHomeVariant();
  }
  MO_Tool::showSpotByPause();
}

void G1_Pondro_Setting::listenToLevels() {
  for (size_t level = 0; level < vibLevels.size(); ++level) {
    if (eng::Toggle* toggle = vibLevels[level].get()) {
      toggle->onValueChanged.addListener(
          [this, level](bool on) {
            // The listener also hears a toggle going off; only the one switched on names the new
            // level.
            if (on) setVibrationLevel(static_cast<int32_t>(level));
          },
          this);
    }
  }
}

void G1_Pondro_Setting::showAsHomeVariant() {
  // The panel is bound as Required because it is used here without a null check.
  eng::Node* body = panel.get();
  eng::RectTransform layout(*body);
  layout.setSize({layout.size().x, kHomeBodyHeight});
  if (eng::Node* title = body->find("title")) {
    if (auto* label = title->getComponent<G1_Pondro_i18nLabel>()) label->I18n_string(kHomeTitle);
  }
  for (const auto& button : btns) {
    if (eng::Node* node = button.get()) node->setActive(false);
  }
}

// Tied to destruction rather than to close, so it is sent however the dialog goes. The home screen
// sends it too, although start sent no false there.
void G1_Pondro_Setting::onDestroy() { TesmerSDK_EventCenter::GetInstance()->EventTrigger(AUTO_HIDE_PARTIC, true); }

void G1_Pondro_Setting::updateSwitch() {
  showSwitch(musicSwitch, MO_Tool::GetBool(TesmerSDK_GlobalValue::MusicSwitch, true, false));
  showSwitch(effectSwitch, MO_Tool::GetBool(TesmerSDK_GlobalValue::SoundSwitch, true, false));
  const int32_t level = vibrationLevel();
  const auto shown = static_cast<size_t>(level);
  // vibSf and vibLevels are indexed by the level itself, so level 2 takes the third entry; a list
  // too short for it leaves that part as it was.
  if (eng::Image* image = vibImg.get(); image && shown < vibSf.size()) image->setSprite(vibSf[shown]);
  if (shown < vibLevels.size()) {
    // Set without notification, because a notified toggle would call setVibrationLevel, which
    // stores, redraws and raises its event again.
    if (eng::Toggle* toggle = vibLevels[shown].get()) toggle->setIsOnWithoutNotify(true);
  }
}

void G1_Pondro_Setting::switchClick(int index) {
  MO_Tool::playEffect("btn");
  switch (index) {
    case 0:
      flip(TesmerSDK_GlobalValue::MusicSwitch);
      raise(TesmerSDK_GlobalEventValue::musTogChange);
      break;
    case 1:
      flip(TesmerSDK_GlobalValue::SoundSwitch);
      break;
    case 2:
      // The level read is one of 0 … 3, so the step stays among them.
      setVibrationLevel((vibrationLevel() + 1) % kVibrationLevels);
      return;
    default:
      eng::Log::warning("G1_Pondro_Setting: no switch " + std::to_string(index) + " (0 music, 1 sound, 2 vibration)");
      return;
  }
  // Reached after music as well as sound, so a music change raises three events in all.
  raise(TesmerSDK_GlobalEventValue::soundTogChange);
  raise(TesmerSDK_GlobalEventValue::vibrateTogChange);
}

void G1_Pondro_Setting::flip(const char* key) {
  // A switch that was never stored reads as on, so its first flip stores false.
  MO_Tool::SetBool(key, !MO_Tool::GetBool(key, true, false), false);
  updateSwitch();
}

void G1_Pondro_Setting::setVibrationLevel(int32_t level) {
  storage().SetInt(MO_Tool::VIBRATE_LEVEL_KEY, level, false);
  // Keeps the on/off switch in step with the level: 0 is off, 1 to 3 are on.
  MO_Tool::SetBool(TesmerSDK_GlobalValue::VibrateSwitch, level > 0, false);
  updateSwitch();
  raise(TesmerSDK_GlobalEventValue::vibrateTogChange);
  MO_Tool::vibrateAuto();
}

void G1_Pondro_Setting::close() {
  // The home screen has no level to resume: its pause flag is the next board's to clear.
  if (onBoard_) G1_Pondro_Global::isPause = false;
  closeDia();
}

void G1_Pondro_Setting::restartGame() {
  if (restartFun) {
    eng::runGuarded("G1_Pondro_Setting: restartFun", restartFun);
  }
  // Comes after restartFun, so on a board isPause ends up false whatever restartFun left it at.
  close();
  MO_Tool::playEffect("btn");
}

void G1_Pondro_Setting::homeClick() {
  MO_Tool::playEffect("btn");
  TesmerSDKTimer::Once(
      kHomeDelay,
      [] {
        auto load = eng::World::current().scenes().loadSceneAsync(kHomeScene);
        load->onCompleted([] { eng::Log::debug(kSceneDone); });
      },
      node());
}

void G1_Pondro_Setting::albumClick() {
  MO_Tool::playEffect("btn");
  G1_Pondro_Global::showUiPrefab(
      kAlbumPage, true,
      [](eng::Node* page) {
        // The page's "back" node is switched on for this way in; a page without one opens
        // unchanged.
        if (eng::Node* back = page->find("back")) back->setActive(true);
      },
      nullptr, this);
}

void G1_Pondro_Setting::showPropListDia() {
  G1_Pondro_Global::showUiPrefab(
      kPropList, true,
      [this](eng::Node* list) {
        // This dialog gives way without resuming the level: it stays paused until the player's
        // next move on the board.
        animaPanel(false, true);
        // An empty action replaces whatever the list would otherwise run through closeAct.
        if (auto* dialog = list->getComponent<G1_Pondro_DiaBase>()) dialog->closeAct = [] {};
      },
      nullptr, this);
}

// Names not listed here go to the base class. "restart" and "close" both end in close, where the
// pause is lifted, while "home", "album" and "propList" do not clear isPause themselves.
void G1_Pondro_Setting::btnCall(const std::string& type) {
  if (type == "music") {
    switchClick(0);
  } else if (type == "sound") {
    switchClick(1);
  } else if (type == "vibration") {
    switchClick(2);
  } else if (type == "continue") {
    continueGame();
  } else if (type == "restart") {
    restartGame();
  } else if (type == "home") {
    homeClick();
  } else if (type == "album") {
    albumClick();
  } else if (type == "propList") {
    showPropListDia();
  } else if (type == "close") {
    close();
  } else {
    G1_Pondro_DiaBase::btnCall(type);
  }
}
