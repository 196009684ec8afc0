/*
 * Runs the overlay's show and hide cycle by counting completion marks. showLoading sets the count
 * to 0 and starts the minimum-time call, then loadOver and outside callers add marks through the
 * finishedStemp setter, which hides the overlay above 1. update spins the icon and enforces the
 * time limit.
 */
#include "sdk/framework/TesmerSDK_LoadingPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kPulseAlpha = 0.35f;
constexpr float kPulseSeconds = 0.6f;

}  // namespace

void TesmerSDK_LoadingPanel::bind(eng::Fields& fields) {
  fields.ref("txt", txt);
  fields.ref("icon", icon);
  fields.value("lessShowTime", lessShowTime);
  fields.value("totleTime", totleTime);
}

void TesmerSDK_LoadingPanel::finishedStemp(int value) {
  _finishedStemp = value;
  // With lessShowTime 1 and the caller done after 0.3 s, the count is 1 and the overlay stays;
  // loadOver at 1 s makes it 2 and hides it.
  if (_finishedStemp > 1) hideLoading();
}

void TesmerSDK_LoadingPanel::showLoading() {
  _finishedStemp = 0;
  // A minimum time still pending from an earlier show would mark this one early.
  cancelInvoke(kLoadOver);
  invoke(kLoadOver, lessShowTime, [this] { loadOver(); });
  eng::Node* overlay = node();
  overlay->setLocalPosition({0, 0, 0});
  overlay->setLocalScale({1, 1, 1});
  overlay->setActive(true);
  isShow = true;
  showAni();
}

void TesmerSDK_LoadingPanel::loadOver() { finishedStemp(_finishedStemp + 1); }

void TesmerSDK_LoadingPanel::hideLoading() {
  sequence.pause();
  isShow = false;
  // The clock is cleared here and not in showLoading, so a show on top of a visible overlay does
  // not extend its time limit.
  time = 0;
  node()->setActive(false);
}

void TesmerSDK_LoadingPanel::showAni() {
  if (sequence.isActive()) {
    sequence.restart();
    return;
  }
  eng::Text* label = txt.get();
  if (!label) return;
  auto& tweens = eng::Tweens::current();
  // One cycle takes 1.2 s, 0.6 s down to alpha 0.35 and 0.6 s back to 1, and repeats until
  // hideLoading pauses it.
  sequence = tweens.sequence()
                 .append(tweens.fade(label, kPulseAlpha, kPulseSeconds).setEase(eng::Ease::InOutSine))
                 .append(tweens.fade(label, 1, kPulseSeconds).setEase(eng::Ease::InOutSine))
                 .setLoops(-1)
                 .setOwner(this);
}

void TesmerSDK_LoadingPanel::update(float deltaTime) {
  if (eng::Node* spinning = icon.get()) {
    eng::Vec3 angles = spinning->localEulerAngles();
    spinning->setLocalEulerAngles({angles.x, angles.y, angles.z - 1});
  }
  if (!isShow) return;
  time += deltaTime;
  if (time >= totleTime) hideLoading();
}
