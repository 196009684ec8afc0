/*
 * Draws the award wheel, spins it to a segment picked at random and pays that segment. The pick is
 * made before the wheel moves, so the animation only shows a settled result. btncall() guards the
 * way in with three flags for a turning wheel, a pending video and a closing page; startTurn()
 * then runs the tween, whose end calls spinEnded() to pay. closePage() plays the way out and
 * destroys the node when its sequence is done.
 */
#include "game/meta/G1_Pondro_Turntable.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_Award.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

using TurnItem = G1_Pondro_Turntable::TurnItem;

// Scales the random pick, so it has to equal the size of segmentTable(): segments beyond it would
// never be picked, and with fewer the clamp in startTurn() would favour the last one.
constexpr int kSegments = 8;
constexpr float kOpenTime = 0.3f;
constexpr float kOpenScale = 0.7f;
constexpr float kOpenTurn = -45;
constexpr float kCloseFade = 0.1f;
constexpr float kCloseSwell = 1.1f;
constexpr float kCloseTurn = -60;
constexpr float kCloseShrink = 0.4f;
constexpr float kCloseTime = 0.2f;

TurnItem segment(int32_t angle, int32_t coin, int32_t hint, int32_t bomb, int32_t upset) {
  TurnItem item;
  item.angle = angle;
  item.award = G1_Pondro_Award::of(coin, hint, bomb, upset);
  return item;
}

eng::Node* nodeOf(const eng::Weak<eng::CanvasGroup>& group) { return group ? group->node() : nullptr; }

void setAlpha(const eng::Weak<eng::CanvasGroup>& group, float alpha) {
  if (eng::CanvasGroup* faded = group.get()) faded->setAlpha(alpha);
}

}  // namespace

// The angles are 23 + 45 · i, up to 338 for i = 7. Each segment holds a single kind of award,
// which showSegments() relies on as it draws just the first entry.
std::vector<TurnItem> G1_Pondro_Turntable::segmentTable() {
  return {segment(23, 0, 0, 0, 3),  segment(68, 0, 0, 3, 0),  segment(113, 100, 0, 0, 0), segment(158, 200, 0, 0, 0),
          segment(203, 0, 2, 0, 0), segment(248, 0, 0, 0, 2), segment(293, 0, 0, 2, 0),   segment(338, 0, 3, 0, 0)};
}

void G1_Pondro_Turntable::bind(eng::Fields& fields) {
  fields.ref("btnFree", btnFree, eng::Required);
  fields.ref("btnVideo", btnVideo, eng::Required);
  fields.ref("table", table, eng::Required);
  fields.ref("mask", mask);
  fields.ref("turnNd", turnNd);
  fields.ref("btns", btns, eng::Required);
  fields.ref("title", title);
  fields.list("segments", segments);
  fields.list("icons", icons);
}

void G1_Pondro_Turntable::start() {
  turnConfig = segmentTable();
  showSegments();
  updateBtn();
  openingAnimation();
}

void G1_Pondro_Turntable::showSegments() {
  if (segments.size() != turnConfig.size()) {
    eng::Log::warning("G1_Pondro_Turntable: " + node()->name() + " draws " + std::to_string(segments.size()) +
                      " segments of " + std::to_string(turnConfig.size()));
  }
  for (size_t i = 0; i < segments.size() && i < turnConfig.size(); ++i) {
    eng::Node* drawn = segments[i].get();
    const auto entries = G1_Pondro_Award::entries(turnConfig[i].award);
    if (!drawn || entries.empty()) continue;
    const G1_Pondro_Award::Entry& entry = entries.front();
    eng::Node* icon = drawn->find("icon");
    auto* image = icon ? icon->getComponent<eng::Image>() : nullptr;
    // The cast makes a negative icon number huge, so this one comparison rejects it too.
    if (image && static_cast<size_t>(entry.icon) < icons.size())
      image->setSprite(icons[static_cast<size_t>(entry.icon)]);
    eng::Node* num = drawn->find("num");
    if (auto* text = num ? num->getComponent<eng::Text>() : nullptr)
      text->setText(G1_Pondro_Award::amountText(entry.amount));
  }
}

void G1_Pondro_Turntable::openingAnimation() {
  auto& tweens = eng::Tweens::current();
  setAlpha(mask, 0);
  if (eng::CanvasGroup* dim = mask.get()) tweens.fade(dim, 1, kOpenTime).setOwner(this);
  setAlpha(btns, 0);
  setAlpha(title, 0);
  setAlpha(turnNd, 0);
  if (eng::Node* wheel = table.get()) {
    wheel->setLocalEulerAngles({0, 0, kOpenTurn});
    tweens.rotate(wheel, 0, kOpenTime).setOwner(this);
  }
  // The frame fades and grows from 0 to 0.3 s; the title and the buttons follow together from 0.3
  // to 0.6 s. join() ties a tween to the one appended last, so without a title the buttons come in
  // with the frame.
  eng::Sequence opening = tweens.sequence().setOwner(this);
  if (eng::CanvasGroup* frame = turnNd.get()) {
    frame->node()->setLocalScale({kOpenScale, kOpenScale, 1});
    opening.append(tweens.fade(frame, 1, kOpenTime)).join(tweens.scale(frame->node(), 1, kOpenTime));
  }
  if (eng::CanvasGroup* heading = title.get()) opening.append(tweens.fade(heading, 1, kOpenTime));
  if (eng::CanvasGroup* buttons = btns.get()) opening.join(tweens.fade(buttons, 1, kOpenTime));
}

void G1_Pondro_Turntable::updateBtn() {
  const bool free = G1_Pondro_Global::isFreeTurnTable();
  if (eng::Node* button = btnFree.get()) button->setActive(free);
  if (eng::Node* button = btnVideo.get()) button->setActive(!free);
}

void G1_Pondro_Turntable::btncall(const std::string& type) {
  if (type != "free" && type != "video" && type != "close") return;
  MO_Tool::playEffect("btn");
  if (closing_) return;
  if (type == "close") {
    // The award is paid when the turn ends, after 4.5 s, while closing takes about 0.3 s: a page
    // closed now would be gone before it paid.
    if (spinning_) {
      eng::Log::debug("G1_Pondro_Turntable: the wheel turns; it closes once it has paid");
      return;
    }
    closePage();
    return;
  }
  if (spinning_ || videoPending_) {
    eng::Log::debug("G1_Pondro_Turntable: a spin is under way; \"" + type + "\" waits for it to end");
    return;
  }
  if (type == "free") {
    if (!G1_Pondro_Global::isFreeTurnTable()) {
      eng::Log::debug("G1_Pondro_Turntable: today's free spin is used");
      return;
    }
    // Stored before the wheel moves, so the free spin counts as used even if the turn is cut
    // short.
    TesmerSDK_StorageMgr::GetInstance()->SetString(G1_Pondro_Global::TURNTABLE_FREE_DAY_KEY, MO_Tool::getTodayDate(),
                                                   false);
    startTurn();
    return;
  }
  videoPending_ = true;
  MO_Tool::lookVideo(
      [this] {
        videoPending_ = false;
        // The page can be closed while the video is pending, so the state is checked again before
        // a spin starts.
        if (!spinning_ && !closing_) startTurn();
      },
      [this] { videoPending_ = false; }, this);
}

void G1_Pondro_Turntable::startTurn() {
  eng::Node* wheel = table.get();
  if (!wheel || turnConfig.empty()) return;
  spinning_ = true;
  if (eng::Node* buttons = nodeOf(btns)) buttons->setActive(false);
  // A draw of 0.3 gives 2.4, so index 2, the 100 coins at 113 degrees. The clamp catches a draw of
  // exactly 1, which would give 8.
  const int index = std::clamp(MO_Tool::floor(MO_Tool::ran() * kSegments), 0, static_cast<int>(turnConfig.size()) - 1);
  lastIndex_ = index;
  const float cur = wheel->localEulerAngles().z;
  // Taking off the remainder leaves whole turns, so the wheel's last rest does not shift the
  // result. From 338 to index 2: 338 − 338 − 5760 + 113 = −5647, which is 113 after sixteen turns.
  // Beyond360 below keeps those turns from being cut to the shortest way.
  const auto target =
      static_cast<int32_t>(cur - std::fmod(cur, 360.0f) - kSpinTurns * 360.0f + float(turnConfig[size_t(index)].angle));
  MO_Tool::playEffect("zhuanpan");
  eng::Tweens::current()
      .rotate(wheel, static_cast<float>(target), kSpinTime, eng::RotateMode::Beyond360)
      .setEase(eng::Ease::InOutSine)
      .setOwner(this)
      .onComplete([this, index] { spinEnded(index); });
}

void G1_Pondro_Turntable::spinEnded(int index) {
  spinning_ = false;
  if (eng::Node* buttons = nodeOf(btns)) buttons->setActive(true);
  // After the free spin this swaps in the video button.
  updateBtn();
  G1_Pondro_AwardGetPanel::open(turnConfig[static_cast<size_t>(index)].award, true);
}

void G1_Pondro_Turntable::closePage() {
  if (closing_) return;
  closing_ = true;
  auto& tweens = eng::Tweens::current();
  if (eng::CanvasGroup* dim = mask.get()) tweens.fade(dim, 0, kOpenTime).setOwner(this);
  if (eng::CanvasGroup* heading = title.get()) tweens.fade(heading, 0, kCloseFade).setOwner(this);
  if (eng::CanvasGroup* buttons = btns.get()) tweens.fade(buttons, 0, kCloseFade).setOwner(this);
  // The frame swells to 1.1 in 0.1 s, then turns, fades and shrinks together in 0.2 s. That adds
  // up to the 0.3 s of the mask's fade, so the dimming is gone when the node is destroyed.
  eng::Sequence closing = tweens.sequence().setOwner(this).onComplete([this] { node()->destroy(); });
  eng::CanvasGroup* frame = turnNd.get();
  if (frame) closing.append(tweens.scale(frame->node(), kCloseSwell, kCloseFade));
  if (eng::Node* wheel = table.get()) {
    closing.append(tweens.rotate(wheel, kCloseTurn, kCloseTime, eng::RotateMode::Beyond360).setRelative());
  }
  if (frame) {
    closing.join(tweens.fade(frame, 0, kCloseTime)).join(tweens.scale(frame->node(), kCloseShrink, kCloseTime));
  }
}
