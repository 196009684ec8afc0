/*
 * Shows a countdown and, once it has passed, gives one of each prop for a video. start redraws at
 * once and then by timer; FreeClick asks for the video and claim pays. The countdown is kept by
 * G1_Pondro_Global, outside the dialog, so each of these steps reads it afresh. A claim opens the
 * reward panel, closes the dialog and then restarts the countdown.
 */
#include "game/meta/G1_Pondro_LuckyBox.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"

namespace {

constexpr float kRedrawEvery = 1;

// Below zero the countdown has passed; at zero it is in its last second.
bool ready(int32_t secondsLeft) { return secondsLeft < 0; }

// The props shown on the board, once the claimed ones are in the store.
void refreshTheBoardsProps() {
  eng::Node* canvas = eng::World::current().scenes().activeScene().find("Canvas");
  if (auto* game = canvas ? canvas->getComponent<G1_Pondro_Game>() : nullptr) game->updateProp();
}

}  // namespace

void G1_Pondro_LuckyBox::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.ref("timeLab", timeLab);
  fields.list("propNumLabs", propNumLabs);
  fields.ref("btnTime", btnTime);
  fields.ref("btnFree", btnFree);
}

void G1_Pondro_LuckyBox::start() {
  TesmerSDKTimer::Forever([this] { updateTimer(); }, kRedrawEvery, kRedrawEvery, 0, node());
  // Without this call the template's text and buttons would stand until the timer first fires.
  updateTimer();
}

void G1_Pondro_LuckyBox::updateTimer() {
  const int32_t left = G1_Pondro_Global::getLuckyBox(0, false);
  // A passed countdown is negative, -1 for example, and is shown as zero.
  if (eng::Text* label = timeLab.get()) label->setText(MO_Tool::formatTime(std::max(left, 0)));
  if (eng::Node* counting = btnTime.get()) counting->setActive(left > 0);
  if (eng::Node* free = btnFree.get()) free->setActive(ready(left));
}

void G1_Pondro_LuckyBox::FreeClick() {
  if (waitingForVideo_) {
    eng::Log::debug("G1_Pondro_LuckyBox: a video is being watched already");
    return;
  }
  if (!ready(G1_Pondro_Global::getLuckyBox(0, false))) {
    eng::Log::debug("G1_Pondro_LuckyBox: the countdown has not passed; nothing to claim");
    return;
  }
  waitingForVideo_ = true;
  MO_Tool::lookVideo(
      [this] {
        // Cleared before claim, so a claim that is turned away still leaves the button usable.
        waitingForVideo_ = false;
        claim();
      },
      [this] { waitingForVideo_ = false; }, this);
}

void G1_Pondro_LuckyBox::claim() {
  // The countdown may have started again while the video played (the box claimed elsewhere).
  if (!ready(G1_Pondro_Global::getLuckyBox(0, false))) {
    eng::Log::warning("G1_Pondro_LuckyBox: the countdown started again while the video played; nothing is given");
    return;
  }
  G1_Pondro_AlbumMgr::GiftAwardItem props;
  props.hint = 1;
  props.bomb = 1;
  props.upset = 1;
  // The board is refreshed from the panel's closeCall rather than here, since the props count only
  // once they are collected.
  G1_Pondro_AwardGetPanel::open(props, true,
                                [](G1_Pondro_AwardGetPanel& panel) { panel.closeCall = refreshTheBoardsProps; });
  closeDia();
  G1_Pondro_Global::getLuckyBox(0, true);
}

void G1_Pondro_LuckyBox::btnCall(const std::string& type) {
  if (type == "free") {
    FreeClick();
  } else {
    G1_Pondro_DiaBase::btnCall(type);
  }
}
