/*
 * Lays out the week's awards in the day cells and pays one sign-in a day. start() fills the award
 * table first, because the cells and the payment both read it, and updatePanel() then paints the
 * stored progress. Both buttons end in sign(), the video one through a callback; sign() pays
 * through openAward(), signs the day and repaints. The number of stored sign-ins is the index of
 * the next cell and award.
 */
#include "game/meta/G1_Pondro_SignPage.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_Award.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/MO_Tool.h"

namespace {

using GiftAwardItem = G1_Pondro_SignPage::GiftAwardItem;

void show(eng::Node* node, bool shown) {
  if (node) node->setActive(shown);
}

}  // namespace

// The values run coin, hint, bomb, upset, while `icons` runs coin, hint, upset, bomb: step 3 is 2
// upset, not 2 bombs.
std::map<int, GiftAwardItem> G1_Pondro_SignPage::weekAwards() {
  return {{0, G1_Pondro_Award::of(100, 0, 0, 0)}, {1, G1_Pondro_Award::of(0, 2, 0, 0)},
          {2, G1_Pondro_Award::of(200, 0, 0, 0)}, {3, G1_Pondro_Award::of(0, 0, 0, 2)},
          {4, G1_Pondro_Award::of(0, 0, 2, 0)},   {5, G1_Pondro_Award::of(300, 0, 0, 2)},
          {6, G1_Pondro_Award::of(500, 3, 3, 3)}};
}

void G1_Pondro_SignPage::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.ref("dayWrap", dayWrap, eng::Required);
  fields.ref("btnVideo", btnVideo);
  fields.ref("btnGet", btnGet);
  fields.asset("propItem", propItem);
  fields.list("icons", icons);
}

void G1_Pondro_SignPage::start() {
  awardConfig = weekAwards();
  showCellAwards();
  updatePanel();
}

void G1_Pondro_SignPage::showCellAwards() {
  eng::Node* wrap = dayWrap.get();
  if (!wrap || !propItem) return;
  // The step doubles as the child index, so the cells have to stand in week order.
  for (const auto& [step, dayAward] : awardConfig) {
    eng::Node* cell = wrap->child(static_cast<size_t>(step));
    eng::Node* awards = cell ? cell->find("awards") : nullptr;
    if (!awards) continue;
    for (const G1_Pondro_Award::Entry& entry : G1_Pondro_Award::entries(dayAward)) {
      G1_Pondro_Award::showEntry(*propItem, icons, entry, awards);
    }
  }
}

// With 2 days stored, cells 0 and 1 get their tick and cell 2 gives the highlight. After a full
// week there is none, and show() ignores the null.
void G1_Pondro_SignPage::updatePanel() {
  eng::Node* wrap = dayWrap.get();
  if (!wrap) return;
  const size_t signedDays = G1_Pondro_Global::getSignData(false).size();
  eng::Node* highlight = nullptr;
  for (size_t i = 0; i < wrap->childCount(); ++i) {
    eng::Node* cell = wrap->child(i);
    if (i < signedDays) {
      show(cell->find("signed"), true);
    } else if (!highlight) {
      highlight = cell->find("bg");
    }
  }
  if (G1_Pondro_Global::checkCanSignToday()) {
    show(highlight, true);
  } else {
    show(btnGet.get(), false);
    show(btnVideo.get(), false);
  }
}

void G1_Pondro_SignPage::btnCall(const std::string& type) {
  if (type == "sign") {
    sign(1);
  } else if (type == "video") {
    signByVideo();
  } else {
    G1_Pondro_DiaBase::btnCall(type);
  }
}

void G1_Pondro_SignPage::signByVideo() {
  if (videoPending_) return;
  // Raised before the call, so that an answer given at once can lower it again.
  videoPending_ = true;
  MO_Tool::lookVideo(
      [this] {
        videoPending_ = false;
        sign(2);
      },
      [this] { videoPending_ = false; }, this);
}

void G1_Pondro_SignPage::sign(int mult) {
  // Checked here as well because the plain button stays usable while a video is pending.
  if (!G1_Pondro_Global::checkCanSignToday()) {
    eng::Log::debug("G1_Pondro_SignPage: today is signed already; nothing more to pay");
    return;
  }
  // The count is taken before the day is signed: with 2 stored, step 2 pays 200 coins, or 400 for
  // a video. Taken afterwards it would point at step 3.
  openAward(static_cast<int>(G1_Pondro_Global::getSignData(false).size()), mult);
  G1_Pondro_Global::getSignData(true);
  updatePanel();
}

void G1_Pondro_SignPage::openAward(int index, int mult) {
  auto step = awardConfig.find(index);
  if (step == awardConfig.end()) {
    eng::Log::warning("G1_Pondro_SignPage: the week has no step " + std::to_string(index) + "; no award");
    return;
  }
  const GiftAwardItem dayAward = G1_Pondro_Award::times(step->second, mult);
  eng::Log::debug(G1_Pondro_Award::toJson(dayAward) + "签到成功");
  // The panel's callback may run after this page is gone, hence the weak reference.
  eng::Weak<G1_Pondro_SignPage> page = this;
  G1_Pondro_AwardGetPanel::open(dayAward, mult <= 1, [page](G1_Pondro_AwardGetPanel&) {
    if (G1_Pondro_SignPage* open = page.get()) open->closeDia();
  });
}
