/*
 * Carries a toast message through a chain of callbacks: the end of the show animation schedules
 * the hide, and the end of the hide animation switches the node off. showToast() enters at the
 * start, and hideQuick() jumps to the hide from whatever point was reached. Both begin with
 * stopAll(), since a callback left pending would act on the new message. The two halves share the
 * handles tween and sequence, one of them in use at a time. awake() has to convert the template's
 * values before a duration or distance is used.
 */
#include "sdk/framework/TesmerSDK_ShowToastBase.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_ToastPlace.h"

namespace {

// The reference heights of the SDK's canvas in portrait and in landscape.
constexpr float kPortraitHeight = 1280;
constexpr float kLandscapeHeight = 720;

}  // namespace

void TesmerSDK_ShowToastBase::bind(eng::Fields& fields) {
  fields.value("showType", showType);
  fields.value("hideType", hideType);
  fields.value("stayTime", stayTime);
  fields.value("range", range);
  fields.value("speed", speed);
  fields.value("posYPct", posYPct);
  fields.ref("txt", txt);
  fields.value("initPos", initPos);
  fields.value("time", time);
  fields.value("moveDis", moveDis);
}

void TesmerSDK_ShowToastBase::awake() {
  // A template speed of 2 becomes 0.5, so time 1 lasts 0.5 seconds; 0 stays 0 and gives animations
  // of no length. Running this twice would invert the value back.
  if (speed != 0) speed = 1 / speed;
  moveDis *= range;
}

eng::CanvasGroup& TesmerSDK_ShowToastBase::group() {
  // Looked up on first need, and again if the held one was destroyed; a template without a
  // CanvasGroup gets one here.
  if (!canvasGroup) {
    canvasGroup = getComponent<eng::CanvasGroup>();
    if (!canvasGroup) canvasGroup = &node()->addComponent<eng::CanvasGroup>();
  }
  return *canvasGroup;
}

void TesmerSDK_ShowToastBase::stopAll() {
  cancelInvoke(kHideAction);
  tween.kill();
  sequence.kill();
  // The handles are emptied because playShow() asks sequence.isActive() to tell which of the two
  // it has just started.
  tween = {};
  sequence = {};
}

void TesmerSDK_ShowToastBase::showToast(const std::string& des) {
  stopAll();
  if (eng::Text* label = txt.get()) label->setText(des);
  eng::Node* toast = node();
  // A Scale hide ends at scale 0, which a show that just moves or fades would not undo.
  toast->setLocalScale({1, 1, 1});
  toast->setActive(true);
  const eng::Vec2 at = placeAt();
  toast->setLocalPosition({at.x, at.y, 0});
  playShow();
}

eng::Vec2 TesmerSDK_ShowToastBase::placeAt() const {
  if (const TesmerSDK_ToastPlace* place = TesmerSDK_ToastPlace::current()) {
    if (std::optional<eng::Vec2> centre = place->centreFor(*node())) return *centre;
  }
  const float height = TesmerSDK_ConfigData::isVertical ? kPortraitHeight : kLandscapeHeight;
  // With posYPct 0.3 this is 384 in portrait and 216 in landscape.
  return {0, posYPct * height};
}

void TesmerSDK_ShowToastBase::playShow() {
  auto& tweens = eng::Tweens::current();
  eng::Node* toast = node();
  const float d = duration();
  // A panel's place moves the whole animation there; without one it starts at initPos.
  const eng::Vec2 origin = TesmerSDK_ToastPlace::current() ? placeAt() : eng::Vec2{};
  const eng::Vec3 start{origin.x + initPos.x, origin.y + initPos.y, 0};
  const eng::Vec3 raised{start.x, start.y + moveDis, 0};
  // stayTime counts from the end of the show animation, not from showToast().
  auto shown = [this] { invoke(kHideAction, stayTime, [this] { _hideAction(); }); };
  switch (showType) {
    case TesmerSDK_ToasShowType::Fade:
      group().setAlpha(0);
      tween = tweens.fade(&group(), 1, d).setEase(eng::Ease::OutBack);
      break;
    case TesmerSDK_ToasShowType::MoveUp:
      toast->setLocalPosition(start);
      tween = tweens.move(toast, raised, d).setEase(eng::Ease::OutBack);
      break;
    case TesmerSDK_ToasShowType::FadeAndMoveUp:
      toast->setLocalPosition(start);
      group().setAlpha(0);
      sequence = tweens.sequence()
                     .append(tweens.move(toast, raised, d).setEase(eng::Ease::OutBack))
                     .join(tweens.fade(&group(), 1, d));
      break;
    case TesmerSDK_ToasShowType::Scale:
    default:
      toast->setLocalScale({0, 0, 0});
      tween = tweens.scale(toast, 1, d).setEase(eng::Ease::OutBack);
      break;
  }
  if (sequence.isActive()) {
    sequence.setOwner(this).onComplete(shown);
  } else {
    tween.setOwner(this).onComplete(shown);
  }
}

void TesmerSDK_ShowToastBase::hideQuick() {
  stopAll();
  _hideAction();
}

void TesmerSDK_ShowToastBase::_hideAction() {
  auto& tweens = eng::Tweens::current();
  eng::Node* toast = node();
  const float d = duration();
  tween = {};
  sequence = {};
  switch (hideType) {
    case TesmerSDK_ToasShowType::Fade:
      // Alpha returns to 1 once the node is inactive, so that a later show by Scale or MoveUp,
      // which leaves alpha alone, is visible.
      tween = tweens.fade(&group(), 0, d).onComplete([this] {
        afterHide();
        group().setAlpha(1);
      });
      break;
    case TesmerSDK_ToasShowType::MoveUp:
      // The move is relative: a toast resting at y 100 with moveDis 100 leaves for y 200.
      tween =
          tweens.moveY(toast, moveDis, d).setRelative().setEase(eng::Ease::InBack).onComplete([this] { afterHide(); });
      break;
    case TesmerSDK_ToasShowType::FadeAndMoveUp:
      sequence = tweens.sequence()
                     .append(tweens.moveY(toast, moveDis, d).setRelative().setEase(eng::Ease::InBack))
                     .join(tweens.fade(&group(), 0, d))
                     .onComplete([this] { afterHide(); });
      break;
    case TesmerSDK_ToasShowType::Scale:
    default:
      tween = tweens.scale(toast, 0, d).setEase(eng::Ease::InBack).onComplete([this] { afterHide(); });
      break;
  }
  tween.setOwner(this);
  sequence.setOwner(this);
}

void TesmerSDK_ShowToastBase::afterHide() { node()->setActive(false); }
