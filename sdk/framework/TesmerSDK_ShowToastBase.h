#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng

// How a toast appears and goes away.
enum class TesmerSDK_ToasShowType { Scale = 1, Fade = 2, MoveUp = 3, FadeAndMoveUp = 4 };

// One toast node: shows a message with its show animation, waits stayTime and hides itself
// with its hide animation, ending inactive and free for the next message.
//
// Each animation lasts time × speed seconds, speed being the reciprocal of the template's value
// (a template speed of 2 plays twice as fast). A toast shown again, or hidden early, first stops
// what it was doing, its pending hide included, so that nothing left over from an earlier
// message can cut the next one short.
class TesmerSDK_ShowToastBase : public eng::Component {
 public:
  // --- set in the template
  TesmerSDK_ToasShowType showType = TesmerSDK_ToasShowType::Scale;
  TesmerSDK_ToasShowType hideType = TesmerSDK_ToasShowType::Scale;
  float stayTime = 1;
  float range = 1;  // factor on moveDis
  float speed = 1;
  float posYPct = 0.3f;  // height above the centre, as a fraction of the reference height, where no panel
                         // names a place (TesmerSDK_ToastPlace)
  eng::Weak<eng::Text> txt;
  eng::Vec2 initPos;  // where the move animations start
  float time = 1;
  float moveDis = 100;

  // Shows `des` from the start of the show animation.
  void showToast(const std::string& des);
  // Stops what runs and hides at once.
  void hideQuick();

  void bind(eng::Fields& fields) override;

 protected:
  void awake() override;

 private:
  static constexpr const char* kHideAction = "_hideAction";

  float duration() const { return time * speed; }
  // Where the toast shows: at the place the panel on top names (TesmerSDK_ToastPlace), or
  // posYPct of the reference height above the centre.
  eng::Vec2 placeAt() const;
  // Stops the running animation and the pending hide.
  void stopAll();
  void playShow();
  void _hideAction();
  void afterHide();
  eng::CanvasGroup& group();

  eng::Tween tween;
  eng::Sequence sequence;
  eng::Weak<eng::CanvasGroup> canvasGroup;
};
