/*
 * Shows an award as a centred row of bobbing entries in a panel that pops in. open() hands the
 * award to the loaded panel and calls initPanel(), which has the base class build the entries
 * through entryParent() and placeEntry(). start() hides the buttons, and showButtons() settles
 * which of them appear once the pop has ended.
 */
#include "game/meta/G1_Pondro_AwardGetPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/MO_Tool.h"

namespace {

constexpr float kPopTime = 0.2f;
constexpr float kEntryGap = 150;
constexpr float kEntryDelay = 0.1f;
constexpr float kBob = 5;
constexpr float kBobTime = 0.8f;

void show(const eng::Weak<eng::Node>& node, bool shown) {
  if (eng::Node* target = node.get()) target->setActive(shown);
}

}  // namespace

void G1_Pondro_AwardGetPanel::open(const GiftAwardItem& award, bool withDouble,
                                   std::function<void(G1_Pondro_AwardGetPanel&)> opened) {
  G1_Pondro_Global::showUiPrefab(kTemplate, true, [award, withDouble, opened = std::move(opened)](eng::Node* node) {
    auto* awardPanel = node->getComponent<G1_Pondro_AwardGetPanel>();
    if (!awardPanel) {
      eng::Log::error(std::string("G1_Pondro_AwardGetPanel: the template ") + kTemplate + " has no reward panel");
      return;
    }
    // The fields go in before initPanel(), which builds the entries from data; `opened` sits
    // between, so the opener can still change them.
    awardPanel->data = award;
    awardPanel->hasDouble = withDouble;
    if (opened) opened(*awardPanel);
    awardPanel->initPanel();
  });
}

void G1_Pondro_AwardGetPanel::bind(eng::Fields& fields) {
  G1_Pondro_AwardPanelBase::bind(fields);
  fields.ref("btnGet2", btnGet2);
  fields.ref("awardWrap", awardWrap, eng::Required);
  fields.ref("panel", panel);
  fields.value("hasDouble", hasDouble);
}

void G1_Pondro_AwardGetPanel::initPanel() {
  MO_Tool::playEffect("reward");
  showAward();
  show(btnGet, true);
  show(btnVideo, true);
}

void G1_Pondro_AwardGetPanel::start() {
  show(btnGet, false);
  show(btnVideo, false);
  show(btnGet2, false);
  eng::Node* body = panel.get();
  // Without a body there is no animation whose end could bring up the buttons, so they show at
  // once.
  if (!body) {
    showButtons();
    return;
  }
  body->setLocalScale({0.5f, 0.5f, 1});
  eng::Tweens::current().scale(body, 1, kPopTime).setEase(eng::Ease::OutSine).setOwner(this).onComplete([this] {
    showButtons();
  });
}

void G1_Pondro_AwardGetPanel::showButtons() {
  show(btnGet, hasDouble);
  // A video watched before the pop has ended has already doubled the award; isDoubled() then keeps
  // its button hidden.
  show(btnVideo, hasDouble && !isDoubled());
  show(btnGet2, !hasDouble);
}

eng::Node* G1_Pondro_AwardGetPanel::entryParent() { return awardWrap.get(); }

void G1_Pondro_AwardGetPanel::placeEntry(eng::Node& entry, int index, int count) {
  // Centres the row: 3 entries land at x = -150, 0 and 150, and 2 at -75 and 75.
  entry.setLocalPosition({(1 - count) * kEntryGap * 0.5f + index * kEntryGap, 0, 0});
  auto& tweens = eng::Tweens::current();
  // The relative moves of -5 and +5 cancel out, so the endless loop does not drift. The delay of
  // 0.1 s per index makes the entries bob one after another.
  tweens.sequence()
      .append(tweens.moveY(&entry, -kBob, kBobTime).setRelative().setEase(eng::Ease::InOutSine))
      .append(tweens.moveY(&entry, kBob, kBobTime).setRelative().setEase(eng::Ease::InOutSine))
      .setLoops(-1)
      .setDelay(index * kEntryDelay);
}
