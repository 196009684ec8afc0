/*
 * Runs the panel shown when a level ends: it reports the win or loss, rolls the star meter on a
 * win and carries out the player's choice to go home, go on or revive. The end of the meter's roll
 * sends "giftBox" through btnCall, and a full meter then opens the gift box. Collecting the gift
 * spends the stored meter and rolls it again from 0. Restarting and reviving act on the level's
 * controller first and then close the panel through the base.
 */
#include "game/meta/G1_Pondro_Gameover.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"

namespace {

constexpr float kMeterPause = 0.3f;
constexpr float kMeterTime = 0.3f;
constexpr const char* kGiftBox = "giftBox";
constexpr const char* kStorePage = "storePage";

}  // namespace

void G1_Pondro_Gameover::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.value("isWin", isWin);
  fields.ref("starNumLab", starNumLab);
  fields.ref("proLab", proLab);
  fields.ref("titleLab", titleLab);
  fields.ref("bar", bar);
  fields.ref("timeNd", timeNd);
  fields.ref("bombNd", bombNd);
}

// Replaces the base's start step, so this panel is neither stretched to the screen nor sent
// refresh().
void G1_Pondro_Gameover::start() { initPanel(); }

G1_Pondro_Game* G1_Pondro_Gameover::game() const {
  eng::Node* canvas = eng::World::current().scenes().activeScene().find("Canvas");
  return canvas ? canvas->getComponent<G1_Pondro_Game>() : nullptr;
}

void G1_Pondro_Gameover::initPanel() {
  if (isWin) {
    // The controller stored the win as the board cleared (the next level, the stars in the
    // meter): the page reports the level it dealt and shows the stored meter.
    if (G1_Pondro_Game* controller = game()) G1_Pondro_Global::gameDotFinish(controller->levelRun().level);
    updateStarPro(false);
    MO_Tool::playEffect("win");
  } else {
    G1_Pondro_Global::gameDotFail(G1_Pondro_Global::addLevel(0));
    MO_Tool::playEffect("fail");
  }
  MO_Tool::showSpotByEnd();
}

void G1_Pondro_Gameover::btnCall(const std::string& type) {
  if (isClosing() || leaving_) {
    eng::Log::debug("G1_Pondro_Gameover: \"" + type + "\" after the panel has done its part; ignored");
    return;
  }
  if (type == "revive_video") {
    reviveVideo();
  } else if (type == "revive_coin") {
    reviveCoin();
  } else if (type == "home") {
    // Set before the scene load, which is asynchronous, so that commands arriving meanwhile are
    // ignored.
    leaving_ = true;
    eng::World::current().scenes().loadSceneAsync(kHomeScene);
  } else if (type == "continue" || type == "restart") {
    restartGame();
  } else if (type == "giftBox") {
    getGiftBox();
  }
  MO_Tool::playEffect("btn");
}

void G1_Pondro_Gameover::writeMeter(int32_t stars, int32_t goal) {
  if (eng::Text* label = proLab.get()) label->setText(std::to_string(stars) + "/" + std::to_string(goal));
}

// The stored total already includes this level's stars, so the roll starts that many lower. With
// 12 stored, 3 from the level and a goal of 15, the text goes from "9/15" to "12/15" and the bar
// from 0.6 to 0.8. After a gift (`reset`) it starts at 0.
void G1_Pondro_Gameover::updateStarPro(bool reset) {
  const int32_t levelStars = G1_Pondro_Global::curLevelStar;
  if (eng::Text* label = starNumLab.get()) label->setText(std::to_string(levelStars));
  const G1_Pondro_Global::GiftBoxData data = G1_Pondro_Global::getGiftBoxData(0);
  const int32_t from = reset ? 0 : std::max(0, data.curStar - levelStars);
  const float goal = static_cast<float>(data.goalStar);
  if (eng::Image* fill = bar.get()) fill->setFillAmount(static_cast<float>(from) / goal);
  writeMeter(from, data.goalStar);

  auto& tweens = eng::Tweens::current();
  auto sequence = tweens.sequence();
  // The callback only starts the number's roll, so the bar's fill, next in the sequence, runs
  // beside it for the same 0.3 s. The values are captured by copy because this function has
  // returned by then.
  sequence.appendInterval(kMeterPause).appendCallback([this, from, data] {
    auto write = [this, goal = data.goalStar](int32_t rolled) { writeMeter(rolled, goal); };
    MO_Tool::scrollNum(
        proLab.get(), static_cast<float>(from), static_cast<float>(data.curStar),
        [write, stars = data.curStar] { write(stars); }, write, kMeterTime, this);
  });
  if (eng::Image* fill = bar.get()) {
    sequence.append(tweens.fill(fill, static_cast<float>(data.curStar) / goal, kMeterTime));
  } else {
    // Stands in for the bar's fill, so that the gift box is still asked for after the number has
    // rolled.
    sequence.appendInterval(kMeterTime);
  }
  // Sent as a command, so that btnCall drops it if the panel is closing or leaving by then.
  sequence.setOwner(this).onComplete([this] { btnCall("giftBox"); });
}

void G1_Pondro_Gameover::getGiftBox() {
  if (giftBoxOpening_) return;  // one gift box at a time
  const G1_Pondro_Global::GiftBoxData data = G1_Pondro_Global::getGiftBoxData(0);
  if (data.curStar < data.goalStar) return;
  const auto& awards = G1_Pondro_AlbumMgr::giftAwardConfig;
  if (awards.empty()) {
    eng::Log::error("G1_Pondro_Gameover: the gift-box meter is full, but the award list is empty");
    return;
  }
  // A copy: what the box does with its award (a double) stays out of the list.
  const G1_Pondro_AlbumMgr::GiftAwardItem award = awards[static_cast<size_t>(data.configIndex) % awards.size()];
  giftBoxOpening_ = true;
  eng::Weak<G1_Pondro_Gameover> self = this;
  G1_Pondro_Global::showUiPrefab(
      kGiftBox, true,
      [this, self, award](eng::Node* box) {
        G1_Pondro_GiftBoxReceiver* receiver = nullptr;
        for (const auto& component : box->components()) {
          if (!receiver) receiver = dynamic_cast<G1_Pondro_GiftBoxReceiver*>(component.get());
        }
        if (!receiver) {
          eng::Log::error("G1_Pondro_Gameover: the gift box has no panel to take its award");
          return;
        }
        if (eng::Image* fill = bar.get()) fill->setFillAmount(0);
        showPage(false);
        // The meter moves on when the gift is collected, whether or not this panel is still there.
        receiver->receiveGift(award, [self] {
          const bool spent = spendFullMeter();
          if (G1_Pondro_Gameover* panel = self.get()) {
            panel->giftBoxOpening_ = false;
            panel->showPage(true);
            // This roll ends with "giftBox" too, so stars left over that still reach the goal open
            // another box. giftBoxOpening_ must be cleared before that.
            if (spent) panel->updateStarPro(true);
          }
        });
      },
      nullptr, this);
}

// Hides the two children, not the panel's own node: disabling that would take the dialog off the
// open list, and enabling it again would replay the appear animation.
void G1_Pondro_Gameover::showPage(bool shown) {
  for (const char* part : {"panel", "toastPlace"}) {
    if (eng::Node* node = this->node()->find(part)) node->setActive(shown);
  }
}

// Reads the meter afresh and keeps the surplus: 17 stars with a goal of 15 leave 2. The award
// index moves on by one and wraps, from 4 to 0 with 5 awards.
bool G1_Pondro_Gameover::spendFullMeter() {
  G1_Pondro_Global::GiftBoxData data = G1_Pondro_Global::getGiftBoxData(0);
  const size_t awards = G1_Pondro_AlbumMgr::giftAwardConfig.size();
  if (data.curStar < data.goalStar || awards == 0) return false;
  data.curStar -= data.goalStar;
  data.configIndex = static_cast<int32_t>((static_cast<size_t>(data.configIndex) + 1) % awards);
  G1_Pondro_Global::setGiftBoxData(data);
  return true;
}

void G1_Pondro_Gameover::restartGame() {
  if (G1_Pondro_Game* controller = game()) controller->restartGame();
  closeDia();
}

void G1_Pondro_Gameover::reviveCoin() {
  // A balance equal to the price is enough. With less, the panel stays open, so the player can try
  // again.
  if (G1_Pondro_CoinMgr::getVal() < kRevivePrice) {
    // The store first, so that the toast takes the place the store names for it.
    G1_Pondro_Global::showUiPrefab(kStorePage, true, nullptr, nullptr, this);
    TesmerSDK_CommonSimpleTool::ShowToast(G1_Pondro_i18nMgr::getString("notcoin"));
    return;
  }
  G1_Pondro_CoinMgr::add(-kRevivePrice);
  revive();
}

void G1_Pondro_Gameover::reviveVideo() {
  if (videoPending_) return;  // one video answers one revive
  videoPending_ = true;
  // The second callback clears the flag, so that the video can be asked for again; a revive leaves
  // it set, as the panel then closes.
  MO_Tool::lookVideo([this] { revive(); }, [this] { videoPending_ = false; }, this);
}

void G1_Pondro_Gameover::revive() {
  // The video's answer does not pass through btnCall, so the test is repeated here: a coin revive
  // made while the video was pending must not be followed by a second revive.
  if (isClosing()) return;
  if (G1_Pondro_Game* controller = game()) controller->reviveGame();
  closeDia();
}
