/*
 * Drives a demo scene: waking starts the SDK and clones one template tile per picture, starting
 * sets the bar moving and hands the two icon nodes to the SDK manager. After that the panel reacts
 * to command strings, which btnCall() turns into a tap, a rewarded video or a call on the SDK
 * manager. Taps and watched videos are counted in the panel itself, so a new panel counts from
 * zero.
 */
#include "sdk/examples/TesmerSDK_DemoPanel.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/services/TesmerSDKManager.h"
#include "sdk/services/TesmerSDK_CommonInit.h"

void TesmerSDK_DemoPanel::bind(eng::Fields& fields) {
  fields.ref("tileItem", tileItem, eng::Required);
  fields.value("tileCount", tileCount);
  fields.value("tilePictures", tilePictures);
  fields.ref("barFill", barFill, eng::Required);
  fields.ref("tapBtn", tapBtn, eng::Required);
  fields.ref("tapLab", tapLab, eng::Required);
  fields.ref("clickSound", clickSound);
  fields.ref("videoLab", videoLab, eng::Required);
  fields.ref("ageIcon", ageIcon, eng::Required);
  fields.ref("privacyIcon", privacyIcon, eng::Required);
}

void TesmerSDK_DemoPanel::awake() {
  // The SDK comes up once per process; a later wake only hands the (empty) sound table over
  // and reads the coin data again.
  TesmerSDK_CommonInit::Init("G1_Pondro", {});
  fillTiles();
}

void TesmerSDK_DemoPanel::start() {
  // Shows a filled image and an endless tween; the tween goes with the bar.
  eng::Tweens::current().fill(barFill.get(), 1, 2.5f).setEase(eng::Ease::InOutSine).setLoops(-1, eng::LoopType::Yoyo);
  TesmerSDKManager* sdk = TesmerSDKManager::GetInstance();
  sdk->showAge(ageIcon.get(), node());
  sdk->showYinsiIcon(privacyIcon.get());
}

void TesmerSDK_DemoPanel::fillTiles() {
  eng::Node* item = tileItem.get();
  auto& resources = eng::World::current().service<eng::Resources>();
  // Picture numbers start at 1 and include tileCount, so a count of 44 loads the paths ending in 1
  // to 44; a count of 0 makes no tile.
  for (int code = 1; code <= tileCount; ++code) {
    eng::Node* tile = eng::instantiate(*item, item->parent());
    tile->setName("tile" + std::to_string(code));
    tile->getComponent<eng::Image>()->setSprite(resources.load<eng::Sprite>(tilePictures + std::to_string(code)));
    // The template is left inactive, so its copy must be switched on, and last, once it has its
    // own picture.
    tile->setActive(true);
  }
}

void TesmerSDK_DemoPanel::btnCall(const std::string& type) {
  if (type == "tap") {
    tap();
  } else if (type == "video") {
    playVideo();
  } else if (type == "interstitial") {
    TesmerSDKManager::GetInstance()->showSpotOther();
  } else if (type == "consent") {
    TesmerSDKManager::GetInstance()->showYSConfirm(1, node());
  } else if (type == "terms") {
    TesmerSDKManager::GetInstance()->showYSConfirm(3, node());
  } else if (type == "realName") {
    TesmerSDKManager::GetInstance()->showVerified();
  } else {
    eng::Log::warning("TesmerSDK_DemoPanel: unknown command '" + type + "'");
  }
}

void TesmerSDK_DemoPanel::tap() {
  ++taps_;
  eng::Node* button = tapBtn.get();
  auto& tweens = eng::Tweens::current();
  // A quick second tap may land inside the first bounce. Without the kill and the reset, a button
  // caught at 1.1 would take that as its resting size and settle there again.
  tweens.kill(button);
  button->setLocalScale({1, 1, 1});
  // Two Yoyo loops of 0.12 s go up to 1.15 and back to 1, 0.24 s in all; the id lets the next
  // tap's kill() find this tween.
  tweens.scale(button, 1.15f, 0.12f).setLoops(2, eng::LoopType::Yoyo).setId(button);
  // bind() does not require this reference, so a template without a sound still taps.
  if (clickSound) clickSound->play();
  tapLab->setText("点了 " + std::to_string(taps_) + " 次 · tapped");
  eng::Log::debug("demo: tap " + std::to_string(taps_) + " on the button");
}

void TesmerSDK_DemoPanel::playVideo() {
  // The answer may come after the panel has gone with its scene.
  eng::Weak<TesmerSDK_DemoPanel> self = this;
  TesmerSDKManager::GetInstance()->showRewardVideo(
      [self] {
        if (self) self->videoWatched();
      },
      [] { eng::Log::debug("demo: the video was not watched"); });
}

void TesmerSDK_DemoPanel::videoWatched() {
  ++videos_;
  videoLab->setText("看完 " + std::to_string(videos_) + " 次 · watched");
  eng::Log::debug("demo: video " + std::to_string(videos_) + " watched");
}

void registerSdkExampleTypes() { eng::ComponentTypes::add<TesmerSDK_DemoPanel>("TesmerSDK_DemoPanel"); }
