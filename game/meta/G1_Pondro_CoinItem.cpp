/*
 * Keeps a coin label in step with the stored balance. start() registers updateLab() for the
 * balance event and fills the label at once; from then on each event compares the number on the
 * label with the balance, floats the difference if it fell, and rolls to the new value. The
 * label's own text is the starting point of each change, so no previous balance is stored.
 * onDestroy() takes the listener off again.
 */
#include "game/meta/G1_Pondro_CoinItem.h"

#include <charconv>

#include "engine/assets/Instantiate.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"

namespace {

constexpr float kRollTime = 0.3f;
constexpr float kPulse = 0.1f;  // of the plus button's own scale, up and back, 0.1 s each way

// The whole number a label shows; none when it shows something else.
std::optional<int32_t> shownNumber(const std::string& text) {
  int32_t number = 0;
  // The whole text must be consumed: "250" and "-3" pass, while "12a", "+5", an empty text and a
  // number beyond int32_t give none.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

void G1_Pondro_CoinItem::bind(eng::Fields& fields) {
  fields.ref("numLab", numLab, eng::Required);
  fields.ref("addBtn", addBtn);
}

void G1_Pondro_CoinItem::start() {
  // Taken before any pulse can run, so addClickCall() has the true resting scale to return to.
  if (eng::Node* button = addBtn.get()) addBtnScale_ = button->localScale();
  // Kept as a member because onDestroy() has to hand the same listener back for removal.
  litenFun = TesmerSDK_Action<bool>{this, &G1_Pondro_CoinItem::updateLab};
  TesmerSDK_EventCenter::GetInstance()->AddEventListener(G1_Pondro_CoinMgr::UPDATE_COIN, *litenFun);
  updateLab(false);
}

void G1_Pondro_CoinItem::onDestroy() {
  if (litenFun) TesmerSDK_EventCenter::GetInstance()->RemoveEventListener(G1_Pondro_CoinMgr::UPDATE_COIN, *litenFun);
  litenFun.reset();
}

void G1_Pondro_CoinItem::updateLab(bool anima) {
  eng::Text* label = numLab.get();
  if (!label) return;
  const int32_t now = G1_Pondro_CoinMgr::getVal();
  // A label that shows no number (a template left with a word in it) starts from the balance.
  const int32_t shown = shownNumber(label->text()).value_or(now);
  // With 500 on the label and a balance of 200, "-300" floats up; a rise floats nothing.
  if (now < shown) showCoinAnima(shown - now);
  // An earlier roll must stop first, or it would go on writing its old numbers over the new ones.
  roll_.kill();
  if (!anima) {
    label->setText(std::to_string(now));
    return;
  }
  eng::Weak<eng::Text> rolled = label;
  auto write = [rolled](int32_t value) {
    if (eng::Text* text = rolled.get()) text->setText(std::to_string(value));
  };
  // The roll works in floats, which cannot hold every whole number above 16777216, so the end
  // callback writes the exact integer balance.
  roll_ = MO_Tool::scrollNum(
      label, static_cast<float>(shown), static_cast<float>(now), [write, now] { write(now); }, write, kRollTime, this);
}

void G1_Pondro_CoinItem::showCoinAnima(int32_t num) {
  eng::Text* label = numLab.get();
  if (!label) return;
  // A copy of the label keeps its font and look, while the label itself stays free to roll.
  eng::Node* fading = eng::instantiate(*label->node(), node());
  fading->setName("fadeText");
  fading->setLocalPosition({0, 0, 0});
  fading->setLocalScale({1, 1, 1});
  auto* text = fading->getComponent<eng::Text>();
  text->setText("-" + std::to_string(num));
  auto& tweens = eng::Tweens::current();
  eng::Weak<eng::Node> gone = fading;
  // The copy rises 60 units in 0.4 s, waits 1 s, then rises 30 more while fading for 0.3 s: 1.7 s
  // in all, after which it is destroyed.
  tweens.sequence()
      .append(tweens.moveY(fading, 60, 0.4f).setRelative())
      .appendInterval(1)
      .append(tweens.moveY(fading, 30, 0.3f).setRelative())
      .join(tweens.fade(text, 0, 0.3f))
      .onComplete([gone] {
        if (eng::Node* clone = gone.get()) clone->destroy();
      });
}

void G1_Pondro_CoinItem::addClickCall() {
  MO_Tool::playEffect("btn");
  if (eng::Node* button = addBtn.get()) {
    auto& tweens = eng::Tweens::current();
    tweens.kill(button);
    // A click during a pulse finds the button enlarged; starting from the saved scale keeps quick
    // clicks from adding up.
    button->setLocalScale(addBtnScale_);
    tweens.sequence()
        .append(tweens.scale(button, addBtnScale_ + addBtnScale_ * kPulse, 0.1f))
        .append(tweens.scale(button, addBtnScale_, 0.1f));
  }
  G1_Pondro_Global::showUiPrefab(kStorePage, true, nullptr, nullptr, this);
}

void G1_Pondro_CoinItem::btnCall(const std::string& type) {
  if (type == "add") {
    addClickCall();
  } else {
    eng::Log::warning("G1_Pondro_CoinItem: no command \"" + type + "\"; the plus button's is \"add\"");
  }
}
