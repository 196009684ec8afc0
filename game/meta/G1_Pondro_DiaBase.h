#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/OwnerLink.h"
#include "engine/ui/CommandHandler.h"

namespace eng {
class CanvasGroup;
enum class Key;
}  // namespace eng

// The base of the game's modal dialogs. A dialog's template has a dimming child "mask" and the
// dialog's body "panel"; the base gives every dialog:
// - the appear animation when it is enabled (the mask fades in to maskAlpha while the body drops
//   100 units into place and fades in, 0.3 s) and the close animation of closeDia() (the mask
//   goes at once, the body rises 100 units and fades out, 0.3 s), after which the node is
//   destroyed; a dialog without a body is destroyed 0.3 s after closeDia() all the same;
// - its buttons locked while it animates (a CanvasGroup on the dialog's node, not interactable);
// - the back key (Escape) sends "close" to the top-most dialog that is open, as its close
//   button would;
// - the opener's callbacks: sureFun (Sure(), once), readyCloseAct (when the close animation
//   starts) and closeAct (when the node is destroyed); with setOpener(), none of them runs once
//   the opener is destroyed;
// - its buttons' commands: "close" closes it, "sure" runs Sure(); a subclass takes its own first
//   and hands the rest to this btnCall;
// - refresh(), where a subclass fills itself from the game's state when it starts.
// A plain dialog (one without a start step of its own) covers the screen rectangle of the board
// (G1_Pondro_Global::screenRect), or its canvas where no board has set it.
//
// "auto_hide_partic" is raised with false when a dialog shows and with true when one closes.
class G1_Pondro_DiaBase : public eng::Component, public eng::CommandHandler {
 public:
  static constexpr const char* AUTO_HIDE_PARTIC = "auto_hide_partic";
  static constexpr float kAnimaTime = 0.3f;
  static constexpr float kBodyDrop = 100;

  std::function<void()> sureFun;        // run once by Sure()
  std::function<void()> closeAct;       // run when the dialog's node is destroyed
  std::function<void()> readyCloseAct;  // run when the close animation starts
  bool autoAnima = true;                // the appear animation plays
  float maskAlpha = 0.65f;              // the mask's opacity when shown

  // Some dialog is open (enabled in an active node), closing ones included.
  static bool anyOpen();
  // An open dialog is drawn over `node`: the top-most one, unless `node` is part of it.
  static bool covers(const eng::Node& node);

  // The object the callbacks reach into: none of them runs once it is destroyed.
  void setOpener(const eng::Object* opener) { opener_ = opener; }

  // Closes with the animation; ignored while the dialog is closing already.
  void closeDia();
  // The appear animation (`show`) or the close animation (`hide` and not `show`), after which the
  // node is destroyed.
  void animaPanel(bool show, bool hide);
  // For a template's close button.
  void Cancel() { closeDia(); }
  // Runs sureFun, at most once.
  void Sure();
  // Fills the dialog from the game's state; called when it starts.
  virtual void refresh() {}

  bool isClosing() const { return closing_; }
  // The appear or the close animation is playing: the dialog's buttons are locked.
  bool isAnimating() const { return animating_; }

  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  // The start step of a plain dialog: cover the screen, then refresh(). A dialog with a start
  // step of its own overrides it.
  void start() override;
  void onDestroy() override;

  // Covers the board's screen rectangle, or the dialog's canvas where no board has set one.
  void stretchToScreen();

 private:
  // The shown state without the animation: the mask at maskAlpha, the body in place.
  void showAtOnce();
  void showMask(bool show);
  void showBody();
  // The body's close animation; the node is destroyed at its end when `destroyAfter`.
  void hideBody(bool destroyAfter);
  void setLocked(bool locked);
  void onKey(eng::Key key);
  // Runs an opener's callback unless the opener is gone.
  void callOpener(const std::function<void()>& call, const char* name);

  eng::Weak<eng::Node> mask_;
  eng::Weak<eng::Node> body_;
  eng::Weak<eng::CanvasGroup> lock_;
  eng::Vec3 bodyRest_{};
  eng::OwnerLink opener_;
  bool closing_ = false;
  bool animating_ = false;
};
