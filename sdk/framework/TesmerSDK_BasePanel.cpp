/*
 * Runs a pop-up panel from creation through showing and closing to destruction. Creation records
 * the window's resting scale and prepares its canvas group, which the later animations depend on,
 * so it has to come before ShowMe(). ShowMe() and CloseMe() start the background fade and pass the
 * window to the animation chosen by popType; each path ends in finishShow() or finishClose(), at
 * once or from a tween's completion. Four flags carry the state between these steps and turn
 * repeated calls away.
 */
#include "sdk/framework/TesmerSDK_BasePanel.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework/TesmerSDK_UIManager.h"

namespace {

constexpr const char* kInputLayerName = "_inputLayer";

// Changes only the alpha, so the tint set on the graphic survives.
void setAlpha(eng::Graphic& graphic, float alpha) {
  eng::Color color = graphic.color();
  color.a = alpha;
  graphic.setColor(color);
}

}  // namespace

void TesmerSDK_BasePanel::bind(eng::Fields& fields) {
  fields.ref("bg", bg);
  fields.value("bgOpacity", bgOpacity);
  fields.ref("window", window);
  fields.value("popType", popType);
  fields.value("showTime", showTime);
  fields.value("closeTime", closeTime);
  fields.value("needCleanAfterClose", needCleanAfterClose);
  fields.value("blockInput", blockInput);
  fields.value("needInputLayer", needInputLayer);
  fields.value("touchBgClose", touchBgClose);
}

void TesmerSDK_BasePanel::awake() {
  tweenID = std::to_string(node()->instanceId()) + "panelTween";
  // An image already on the node is kept as it is; the clear one is added only to give the
  // rectangle something that takes touches.
  if (blockInput && !getComponent<eng::Image>()) {
    node()->addComponent<eng::Image>().setColor(eng::Color::clear());
  }
  if (needInputLayer) showInputLayer();
  if (eng::Node* content = window.get()) {
    eng::Vec3 position = eng::RectTransform(*content).worldPosition();
    _windowX = position.x;
    _windowY = position.y;
    // Read before any animation, because the Scale pop sets the live scale to zero and needs this
    // value as its target.
    _windowScale = content->localScale();
    _windGroup = content->getComponent<eng::CanvasGroup>();
    if (!_windGroup) _windGroup = &content->addComponent<eng::CanvasGroup>();
  }
  eng::Image* background = bg.get();
  if (background && touchBgClose && !background->getComponent<eng::Button>()) {
    auto& closer = background->node()->addComponent<eng::Button>();
    // Without a transition, a tap does not tint the background, whose colour the fades are
    // driving.
    closer.setTransition(eng::Transition::None);
    // The key is read when the tap comes, so it may be assigned after creation.
    closer.onClick.addListener([this] { TesmerSDK_UIManager::GetInstance()->HidePanel(panelKey); }, this);
  }
}

void TesmerSDK_BasePanel::onDestroy() {
  // Only this panel is forgotten: a new panel of the same name may be open by now.
  auto* manager = TesmerSDK_UIManager::GetInstance();
  if (manager->GetPanel<TesmerSDK_BasePanel>(panelKey) == this) manager->RemovePanel(panelKey);
  _inputLayer.reset();
}

// Creates the layer on first use and afterwards only reactivates it, keeping the size the screen
// had at creation.
void TesmerSDK_BasePanel::showInputLayer() {
  if (eng::Node* layer = _inputLayer.get()) {
    layer->setActive(true);
    return;
  }
  eng::Node* layer = node()->createChild(kInputLayerName);
  layer->setLocalPosition({0, 0, 0});
  eng::RectTransform(*layer).setSize(eng::Screen::size());
  layer->addComponent<eng::Image>().setColor(eng::Color::clear());
  _inputLayer = layer;
}

void TesmerSDK_BasePanel::hideInputLayer() {
  if (eng::Node* layer = _inputLayer.get()) layer->setActive(false);
}

void TesmerSDK_BasePanel::ShowMe() {
  // finishClose() leaves _isShowOver set, so a panel that was shown and then closed also returns
  // here.
  if (_isShow || _isShowOver) return;
  _isShow = true;
  _isClose = _isShowOver = _isCloseOver = false;
  node()->setActive(true);
  auto& tweens = eng::Tweens::current();
  tweens.kill(tweenID);
  if (eng::Image* background = bg.get()) {
    setAlpha(*background, 0);
    // Converts the 0 to 255 setting to an alpha of 0 to 1: 51 gives 0.2, 255 gives 1.
    tweens.fade(background, bgOpacity / 255, showTime).setId(tweenID).setOwner(this);
  }
  if (window) {
    showWindow();
  } else {
    finishShow();
  }
}

void TesmerSDK_BasePanel::showWindow() {
  auto& tweens = eng::Tweens::current();
  eng::Node* content = window.get();
  switch (popType) {
    case TesmerSDK_PopType::Scale:
      content->setLocalScale({0, 0, 0});
      tweens.scale(content, _windowScale, showTime)
          .setEase(eng::Ease::OutBack)
          .setId(tweenID)
          .setOwner(this)
          .onComplete([this] {
            // Sets the exact resting scale after the easing, which overshoots before settling.
            if (eng::Node* shown = window.get()) shown->setLocalScale(_windowScale);
            finishShow();
          });
      break;
    case TesmerSDK_PopType::Fade:
      if (eng::CanvasGroup* group = _windGroup.get()) {
        group->setAlpha(0);
        tweens.fade(group, _windowOpacity, showTime).setId(tweenID).setOwner(this).onComplete([this] {
          if (eng::CanvasGroup* shown = _windGroup.get()) shown->setAlpha(_windowOpacity);
          finishShow();
        });
      } else {
        finishShow();
      }
      break;
    case TesmerSDK_PopType::Custom:
      // The panel counts as showing, with any input layer still active, until the subclass calls
      // finishShow().
      _customShow();
      break;
    case TesmerSDK_PopType::None:
    default:
      finishShow();
      break;
  }
}

// The flags change before onShow(), so an override already sees isShown() as true; the input layer
// goes only after it returns.
void TesmerSDK_BasePanel::finishShow() {
  _isShow = false;
  _isShowOver = true;
  onShow();
  hideInputLayer();
}

void TesmerSDK_BasePanel::CloseMe() {
  if (_isClose || _isCloseOver) return;
  _isClose = true;
  // With a closeTime of zero or less no fade is started and the background keeps its alpha.
  if (eng::Image* background = bg.get(); background && closeTime > 0) {
    eng::Tweens::current().fade(background, 0, closeTime).setId(tweenID).setOwner(this);
  }
  if (window) {
    showInputLayer();
    closeWindow();
  } else {
    finishClose();
  }
}

void TesmerSDK_BasePanel::closeWindow() {
  auto& tweens = eng::Tweens::current();
  eng::Node* content = window.get();
  eng::CanvasGroup* group = _windGroup.get();
  switch (popType) {
    case TesmerSDK_PopType::Scale: {
      eng::Sequence closing = tweens.sequence();
      // The window's fade and the joined scale run side by side; the completion belongs to the
      // whole sequence, so finishClose() runs once. Without a canvas group only the scale plays.
      if (group) closing.append(tweens.fade(group, 0, closeTime).setEase(eng::Ease::Linear));
      closing.join(tweens.scale(content, 0, closeTime).setEase(eng::Ease::InBack))
          .setId(tweenID)
          .setOwner(this)
          .onComplete([this] {
            if (eng::Node* closed = window.get()) closed->setLocalScale({0, 0, 0});
            finishClose();
          });
      break;
    }
    case TesmerSDK_PopType::Fade:
      if (group) {
        tweens.fade(group, 0, closeTime).setId(tweenID).setOwner(this).onComplete([this] {
          if (eng::CanvasGroup* closed = _windGroup.get()) closed->setAlpha(0);
          finishClose();
        });
      } else {
        finishClose();
      }
      break;
    case TesmerSDK_PopType::Custom:
      _customClose();
      break;
    case TesmerSDK_PopType::None:
    default:
      finishClose();
      break;
  }
}

// Marks the panel closed before onClose(), so a CloseMe() made from closeEvent returns at once.
void TesmerSDK_BasePanel::finishClose() {
  _isClose = false;
  _isCloseOver = true;
  onClose();
  // The background fade may still be running here: with None, closing ends in the same call that
  // started it.
  eng::Tweens::current().kill(tweenID);
  if (needCleanAfterClose) node()->destroy();
}

void TesmerSDK_BasePanel::onClose() {
  if (closeEvent) closeEvent();
}
