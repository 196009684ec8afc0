/*
 * Opens, animates, locks and closes modal dialogs, and works out which open one is drawn on top.
 * Dialogs enter a shared list in onEnable and leave it in onDisable; the back key, anyOpen and
 * covers pick the top-most from that list by draw order. awake must run first, since it finds the
 * mask and body and records the resting place the animations use. Closing runs from closeDia
 * through animaPanel to hideBody, which destroys the node, and onDestroy then calls the opener's
 * closeAct.
 */
#include "game/meta/G1_Pondro_DiaBase.h"

#include <algorithm>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_ToastPlace.h"

namespace {

constexpr const char* kAlbumTipsName = "albumTipsDia";
constexpr const char* kAlbumTipsKey = "album_old_tips_first_show";

// The dialogs that are enabled in an active node, in the order they were shown.
std::vector<eng::Weak<G1_Pondro_DiaBase>>& openDialogs() {
  // Weak links keep no dialog alive; an expired entry is skipped by topMostDialog and erased by
  // the next onDisable.
  static std::vector<eng::Weak<G1_Pondro_DiaBase>> dialogs;
  return dialogs;
}

const bool resetRegistered = (eng::Statics::onReset([] { openDialogs().clear(); }), true);

eng::CanvasGroup& groupOf(eng::Node& node) {
  auto* group = node.getComponent<eng::CanvasGroup>();
  return group ? *group : node.addComponent<eng::CanvasGroup>();
}

// The node of the root canvas that draws `node`; null when none does.
eng::Node* rootCanvasOf(eng::Node* node) {
  for (; node; node = node->parent()) {
    auto* canvas = node->getComponent<eng::Canvas>();
    if (canvas && canvas->isRootCanvas()) return node;
  }
  return nullptr;
}

// Where a node is drawn: the place of its root canvas among the root canvases, then the
// sibling indexes from that canvas down to the node. A node with a greater key is drawn over
// one with a lesser key.
std::vector<int> drawOrder(eng::Node& node) {
  eng::Node* canvas = rootCanvasOf(&node);
  std::vector<int> order;
  // Collected from the node upwards, with the canvas place last, then reversed. Sibling 1 under
  // sibling 2 of the second root canvas gives {1, 2, 1}, which compares greater than {1, 0, 5}. A
  // child's key extends its parent's, so the child is the greater.
  for (eng::Node* at = &node; at && at != canvas; at = at->parent()) order.push_back(at->siblingIndex());
  const auto canvases = eng::Canvas::rootCanvasesInDrawOrder();
  auto place = std::find_if(canvases.begin(), canvases.end(),
                            [canvas](const eng::Canvas* root) { return root->node() == canvas; });
  // -1 sorts a node without a listed root canvas below the rest.
  order.push_back(place == canvases.end() ? -1 : static_cast<int>(place - canvases.begin()));
  std::reverse(order.begin(), order.end());
  return order;
}

// The open dialog drawn over all the others.
G1_Pondro_DiaBase* topMostDialog() {
  G1_Pondro_DiaBase* top = nullptr;
  std::vector<int> topOrder;
  for (const auto& dialog : openDialogs()) {
    if (!dialog) continue;
    std::vector<int> order = drawOrder(*dialog->node());
    if (!top || order > topOrder) {
      top = dialog.get();
      topOrder = std::move(order);
    }
  }
  return top;
}

void raiseAutoHide(bool hide) {
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(G1_Pondro_DiaBase::AUTO_HIDE_PARTIC, hide);
}

}  // namespace

bool G1_Pondro_DiaBase::anyOpen() { return topMostDialog() != nullptr; }

// Meeting the top dialog on the way up means that the node is part of it. A node inside a lower
// dialog does count as covered.
bool G1_Pondro_DiaBase::covers(const eng::Node& node) {
  const G1_Pondro_DiaBase* top = topMostDialog();
  if (!top) return false;
  for (const eng::Node* inside = &node; inside; inside = inside->parent()) {
    if (inside == top->node()) return false;
  }
  return true;
}

void G1_Pondro_DiaBase::bind(eng::Fields& fields) {
  fields.value("autoAnima", autoAnima);
  fields.value("maskAlpha", maskAlpha);
}

void G1_Pondro_DiaBase::awake() {
  mask_ = node()->find("mask");
  body_ = node()->find("panel");
  if (eng::Node* mask = mask_.get()) groupOf(*mask);
  if (eng::Node* body = body_.get()) {
    groupOf(*body);
    // Recorded before the appear animation moves the body, so that the body can return to its
    // template's place.
    bodyRest_ = body->localPosition();
  }
  lock_ = &groupOf(*node());
  eng::World::current().service<eng::Input>().onUnfocusedKey.addListener([this](eng::Key key) { onKey(key); }, this);
}

void G1_Pondro_DiaBase::onEnable() {
  auto& open = openDialogs();
  if (std::find(open.begin(), open.end(), eng::Weak<G1_Pondro_DiaBase>(this)) == open.end()) open.emplace_back(this);
  // With `show` true, `hide` changes nothing: animaPanel closes only on `hide` without `show`.
  animaPanel(true, true);
  raiseAutoHide(false);
}

void G1_Pondro_DiaBase::onDisable() {
  std::erase_if(openDialogs(),
                [this](const eng::Weak<G1_Pondro_DiaBase>& dialog) { return !dialog || dialog == this; });
}

void G1_Pondro_DiaBase::start() {
  stretchToScreen();
  refresh();
}

// Tied to the node's destruction, not to closeDia, so closeAct also runs when something else
// destroys the node.
void G1_Pondro_DiaBase::onDestroy() { callOpener(closeAct, "closeAct"); }

void G1_Pondro_DiaBase::stretchToScreen() {
  eng::Vec2 size = G1_Pondro_Global::screenRect.size;
  if (size.x <= 0 || size.y <= 0) {
    eng::Node* canvas = rootCanvasOf(node());
    if (!canvas) return;
    size = eng::RectTransform(*canvas).size();
  }
  eng::RectTransform(*node()).setSize(size);
}

void G1_Pondro_DiaBase::closeDia() {
  // Tested here so that a second call repeats neither the event nor the sound. The flag is set in
  // animaPanel; setting it here would make animaPanel return at once and the dialog would stay.
  if (closing_) return;
  raiseAutoHide(true);
  MO_Tool::playEffect("btn");
  if (node()->name().find(kAlbumTipsName) != std::string::npos) G1_Pondro_Global::setLocal(kAlbumTipsKey, "true");
  animaPanel(false, true);
}

// `show` appears and `hide` alone closes for good. With neither, the body fades out but the node
// stays alive and is unlocked at the end.
void G1_Pondro_DiaBase::animaPanel(bool show, bool hide) {
  const bool closing = hide && !show;
  if (closing) {
    if (closing_) return;
    // Set before the opener's callback, so that a callback which calls closeDia does not start a
    // second close.
    closing_ = true;
    TesmerSDK_ToastPlace::putAway(*node());
    callOpener(readyCloseAct, "readyCloseAct");
  }
  if (show && !autoAnima) {
    showAtOnce();
    return;
  }
  showMask(show);
  if (show) {
    showBody();
  } else {
    hideBody(hide);
  }
}

void G1_Pondro_DiaBase::showAtOnce() {
  if (eng::Node* mask = mask_.get()) groupOf(*mask).setAlpha(maskAlpha);
  if (eng::Node* body = body_.get()) {
    groupOf(*body).setAlpha(1);
    body->setLocalPosition(bodyRest_);
  }
}

void G1_Pondro_DiaBase::showMask(bool show) {
  eng::Node* mask = mask_.get();
  if (!mask) return;
  auto& tweens = eng::Tweens::current();
  tweens.kill(mask);
  eng::CanvasGroup& group = groupOf(*mask);
  // Both directions start at 0: showing fades up to maskAlpha, while hiding clears the mask at
  // once and the fade that follows changes nothing.
  group.setAlpha(0);
  tweens.fade(&group, show ? maskAlpha : 0, kAnimaTime).setOwner(this);
}

void G1_Pondro_DiaBase::showBody() {
  eng::Node* body = body_.get();
  if (!body) return;
  auto& tweens = eng::Tweens::current();
  tweens.kill(body);
  eng::CanvasGroup& group = groupOf(*body);
  group.setAlpha(0.01f);
  // Counted from the resting place, not from where an interrupted animation left the body. With a
  // rest at y 20 it starts at 120, and the relative move of -100 ends at 20.
  body->setLocalPosition(bodyRest_ + eng::Vec3{0, kBodyDrop, 0});
  setLocked(true);
  tweens.sequence()
      .append(tweens.moveY(body, -kBodyDrop, kAnimaTime).setRelative())
      .join(tweens.fade(&group, 1, kAnimaTime))
      .setOwner(this)
      .onComplete([this] { setLocked(false); });
}

void G1_Pondro_DiaBase::hideBody(bool destroyAfter) {
  // When the node is to be destroyed, the lock is not lifted again; otherwise finish releases it.
  setLocked(true);
  auto finish = [this, destroyAfter] {
    if (destroyAfter) {
      node()->destroy();
    } else {
      setLocked(false);
    }
  };
  eng::Node* body = body_.get();
  if (!body) {
    // Without a body the dialog still closes after the same time.
    invoke("animaPanel", kAnimaTime, finish);
    return;
  }
  auto& tweens = eng::Tweens::current();
  tweens.kill(body);
  tweens.sequence()
      .append(tweens.moveY(body, kBodyDrop, kAnimaTime).setRelative())
      .join(tweens.fade(&groupOf(*body), 0, kAnimaTime))
      .setOwner(this)
      .onComplete(finish);
}

void G1_Pondro_DiaBase::setLocked(bool locked) {
  // The flag also holds off the back key, which the CanvasGroup does not stop.
  animating_ = locked;
  if (eng::CanvasGroup* lock = lock_.get()) lock->setInteractable(!locked);
}

void G1_Pondro_DiaBase::Sure() {
  // Taken out before the call, so that a callback which calls Sure again finds nothing to run. A
  // moved-from std::function is left in an unspecified state, hence the explicit null.
  std::function<void()> once = std::move(sureFun);
  sureFun = nullptr;
  callOpener(once, "sureFun");
}

void G1_Pondro_DiaBase::btnCall(const std::string& type) {
  if (type == "close") {
    Cancel();
  } else if (type == "sure") {
    Sure();
  } else {
    eng::Log::warning("G1_Pondro_DiaBase: the dialog " + node()->name() + " has no command \"" + type + "\"");
  }
}

void G1_Pondro_DiaBase::onKey(eng::Key key) {
  // Every open dialog hears the key; only the top-most acts, and not while it animates, so that
  // one press closes one dialog. The key does what the dialog's close button does: a dialog that
  // has more to do on closing does it, and one without a close button stays.
  if (key != eng::Key::Escape || topMostDialog() != this || animating_ || closing_) return;
  btnCall("close");
}

void G1_Pondro_DiaBase::callOpener(const std::function<void()>& call, const char* name) {
  if (!call || opener_.lost()) return;
  eng::runGuarded([this, name] { return "G1_Pondro_DiaBase: " + std::string(name) + " of " + node()->name(); }, call);
}
