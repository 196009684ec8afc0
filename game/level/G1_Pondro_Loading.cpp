/*
 * Brings the game up and carries the player from the first screen into the next scene. The
 * start-up runs first, since the language check and the SDK calls that follow it in start rely on
 * it. The load of the next scene is then requested, and its callback leaves a handle that update
 * polls each frame while the bar creeps on. Once the load is far enough, a tween fills the bar,
 * and its completion lets the scene in.
 */
#include "game/level/G1_Pondro_Loading.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_ScenesMgr.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_CommonInit.h"

namespace {

constexpr const char* kMusic = "BGM";
constexpr const char* kHealthAdvice = "Canvas/jkzg";
constexpr const char* kLogo = "Canvas/logo";
constexpr const char* kPlatformLogo = "logo_bqsd";

bool startedUp = false;
// The comma expression registers the reset during static initialisation, so that after a reset of
// the statics startUp does its work again.
const bool resetRegistered = (eng::Statics::onReset([] { startedUp = false; }), true);

// The sound table: the music, looping, and the sound effects, each at volume 1, loaded from the
// game's folder when first played.
TesmerSDK_AudioInfo soundTable() {
  TesmerSDK_AudioInfo table;
  table.emplace_back(kMusic, TesmerSDK_musInfo(1, true, true));
  for (const char* effect :
       {"click", "btn", "boom_1", "sucConnection", "connect-fail", "gift_open", "win", "fail", "dropboom",
        "little_star", "board_load", "hint", "shuffle", "timer_tick", "zhuanpan", "reward",
        // played by the panels around the board
        "tips", "bonus", "box_show", "change", "move"}) {
    table.emplace_back(effect, TesmerSDK_musInfo(1, false, false));
  }
  return table;
}

}  // namespace

void G1_Pondro_Loading::bind(eng::Fields& fields) {
  // Required because update dereferences the bar without a check.
  fields.ref("bar", bar, eng::Required);
  fields.value("jumpScene", jumpScene);
}

std::optional<G1_Pondro_Loading::Resolution> G1_Pondro_Loading::lowResolution(int graphicsMemoryMB, int width,
                                                                              int height) {
  if (graphicsMemoryMB > 2048 || width <= 0) return std::nullopt;
  // The width picks the scale and the height follows it: with 1024 MB, a 1080 × 2340 screen gets
  // width 480, scale 2.25 and height 1040.
  const int lowered = graphicsMemoryMB <= 512 ? 360 : graphicsMemoryMB <= 1024 ? 480 : 720;
  const double scale = static_cast<double>(width) / lowered;
  return Resolution{lowered, static_cast<int>(std::lround(height / scale))};
}

void G1_Pondro_Loading::lowerResolution() {
  auto lowered = lowResolution(eng::Platform::graphicsMemoryMB(), eng::Screen::width(), eng::Screen::height());
  if (!lowered) return;
  eng::Log::debug("G1_Pondro_Loading: rendering at " + std::to_string(lowered->width) + " × " +
                  std::to_string(lowered->height));
  eng::Platform::setResolution(lowered->width, lowered->height, true);
}

void G1_Pondro_Loading::startUp() {
  if (startedUp) return;
  // Set before the work, so a call made during the start-up returns at once.
  startedUp = true;
  lowerResolution();
  G1_Pondro_i18nMgr::checkInit();
  G1_Pondro_Global::init();
  TesmerSDK_AudioMgr::GetInstance()->ClearAudioData();
  TesmerSDK_GlobalValue::bgMus = kMusic;
  TesmerSDK_CommonInit::Init(kGameName, soundTable());
  MO_Tool::playEffect(kMusic);
}

void G1_Pondro_Loading::start() {
  startUp();
  TesmerSDK_ScenesMgr::GetInstance()->LoadSceneAsyn(
      jumpScene, [this](std::shared_ptr<eng::SceneLoad> load) { nextScene_ = std::move(load); }, true, this);
  hideHealthAdviceOutsideChinese();
  TesmerSDKManager::GetInstance()->CustomEventDot("loading_page_enter");
  showPlatformLogo();
}

void G1_Pondro_Loading::update(float) {
  // The flag ends the polling once the scene is ready, so the filling tween starts only once.
  if (nextScene_ && !isPreLoadSceneOver) checkNextScene();
  if (entered) return;
  eng::Image& fill = *bar;
  fill.setFillAmount(fill.fillAmount() + static_cast<float>(eng::Random::cosmetic().value()) * kCreep);
  // A full bar alone is not enough: while the load is still running, entered stays false.
  if (fill.fillAmount() >= 1 && isPreLoadSceneOver) entered = true;
}

void G1_Pondro_Loading::checkNextScene() {
  if (nextScene_->failed()) {
    eng::Log::error("G1_Pondro_Loading: the scene " + jumpScene + " cannot be loaded; the game stays here");
    // Dropping the handle stops update from polling, so the failure is logged once; the bar goes
    // on creeping.
    nextScene_.reset();
    return;
  }
  if (nextScene_->progress() < 0.9f) return;
  isPreLoadSceneOver = true;
  eng::Tweens::current().fill(bar.get(), 1, kFillSeconds).setOwner(this).onComplete([this] {
    // The handle is still set here, because it is dropped only on the failure path, which can't be
    // reached once isPreLoadSceneOver is true.
    nextScene_->setAllowSceneActivation(true);
    MO_Tool::eventGameDot("loading_end");
  });
}

void G1_Pondro_Loading::hideHealthAdviceOutsideChinese() {
  if (G1_Pondro_i18nMgr::language == "zh") return;
  // A scene without this node is left as it is.
  if (eng::Node* advice = eng::World::current().find(kHealthAdvice)) advice->setActive(false);
}

void G1_Pondro_Loading::showPlatformLogo() {
  if (TesmerSDKManager::GetInstance()->platformString != "oppo") return;
  eng::Node* logo = eng::World::current().find(kLogo);
  eng::Image* image = logo ? logo->getComponent<eng::Image>() : nullptr;
  auto picture = G1_Pondro_i18nMgr::getSprite(kPlatformLogo);
  // Either one missing leaves the scene's own logo in place, with a warning.
  if (!image || !picture) {
    eng::Log::warning(std::string("G1_Pondro_Loading: no ") + kLogo + " image or no picture " + kPlatformLogo +
                      "; the default logo stays");
    return;
  }
  image->setSprite(std::move(picture));
}
