#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class CanvasGroup;
class Image;
class Node;
}  // namespace eng

// How a panel's window comes and goes: at once, growing from nothing (and shrinking back), by
// fading, or by the subclass's own animation.
enum class TesmerSDK_PopType { None = 0, Scale = 1, Fade = 2, Custom = 3 };

// The base of a pop-up panel opened by name (TesmerSDK_UIManager): a dimmed background, a window
// that opens and closes with its pop animation, an invisible layer that swallows touches while
// it animates, close on a tap of the background if asked, and destruction once closed.
//
// Showing and closing each run once: ShowMe() while shown (or while showing) and CloseMe() while
// closing (or closed) are ignored, so closeEvent fires once. A closed panel is not shown again;
// the manager opens a new one. Every tween of the panel is tagged tweenID and bound to it, so
// none of its completions runs once the panel is gone.
class TesmerSDK_BasePanel : public eng::Component {
 public:
  // --- set in the template
  eng::Weak<eng::Image> bg;  // the full-screen background
  float bgOpacity = 255;     // its target opacity, 0 to 255
  eng::Weak<eng::Node> window;
  TesmerSDK_PopType popType = TesmerSDK_PopType::None;
  float showTime = 0.2f;
  float closeTime = 0.2f;
  bool needCleanAfterClose = true;
  bool blockInput = false;     // the panel's own rectangle takes touches
  bool needInputLayer = true;  // touches are swallowed while the panel animates
  bool touchBgClose = false;   // a tap on the background closes the panel

  // --- set by code
  std::function<void()> closeEvent;  // called once, when closing ends
  std::string panelKey;              // the name the panel manager holds it under
  std::string tweenID;               // "<node instance id>panelTween"

  virtual void onClose();
  virtual void onShow() {}
  virtual void onHide() {}
  virtual void ShowMe();
  virtual void CloseMe();
  virtual void OnInit(const std::any& /*parm*/) {}
  virtual void OnInit() {}

  bool isShowing() const { return _isShow; }
  bool isShown() const { return _isShowOver; }
  bool isClosing() const { return _isClose; }
  bool isClosed() const { return _isCloseOver; }
  // The layer that swallows touches while the panel animates; null until first shown.
  eng::Node* inputLayer() const { return _inputLayer.get(); }

  void bind(eng::Fields& fields) override;

 protected:
  // The creation step.
  void awake() override;
  // The destruction step.
  void onDestroy() override;

  // A subclass's own animations; each must end with finishShow() / finishClose(). The base
  // finishes at once.
  virtual void _customShow() { finishShow(); }
  virtual void _customClose() { finishClose(); }
  void finishShow();
  void finishClose();

  void showInputLayer();
  void hideInputLayer();

  eng::Weak<eng::Node> _inputLayer;
  float _windowX = 0, _windowY = 0;  // the window's world position at creation
  eng::Vec3 _windowScale{1, 1, 1};   // the window's scale at creation
  float _windowOpacity = 1;
  eng::Weak<eng::CanvasGroup> _windGroup;
  bool _isShow = false;
  bool _isClose = false;
  bool _isShowOver = false;
  bool _isCloseOver = false;

 private:
  void showWindow();
  void closeWindow();
};
