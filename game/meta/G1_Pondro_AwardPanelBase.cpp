/*
 * Carries an award from display to payment for the panels derived from it. showAward() turns data
 * into entries that the derived class places, and the buttons arrive through btnCall(): "double"
 * plays a video and then doubles data, "get" credits data and closes the panel. Three flags,
 * collected_, doubled_ and videoPending_, keep the award from being paid or doubled twice,
 * whatever order the presses and the video's end come in.
 */
#include "game/meta/G1_Pondro_AwardPanelBase.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/meta/G1_Pondro_Award.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"
#include "sdk/framework/TesmerSDK_ToastPlace.h"

namespace {

constexpr float kBonusSound = 0.07f;
constexpr float kBoxShowSound = 0.5f;
constexpr float kRollTime = 0.3f;

eng::Text* entryText(const eng::Node& entry) { return entry.getComponentInChildren<eng::Text>(true); }

}  // namespace

void G1_Pondro_AwardPanelBase::bind(eng::Fields& fields) {
  fields.asset("propItem", propItem);
  fields.list("icons", icons);
  fields.ref("btnGet", btnGet);
  fields.ref("btnVideo", btnVideo);
  fields.ref("mask", mask);
}

void G1_Pondro_AwardPanelBase::btnCall(const std::string& type) {
  if (type == "get") {
    getCall();
  } else if (type == "double") {
    doubleCall();
  }
}

void G1_Pondro_AwardPanelBase::getCall() {
  if (collected_) return;
  // Set before the credit, so that another "get" pays nothing and a video that ends later leaves
  // the award as it was paid.
  collected_ = true;
  G1_Pondro_Award::credit(data);
  TesmerSDK_ToastPlace::putAway(*node());
  // The lines below still read members of this panel, so they rely on destroy() not freeing it at
  // once.
  node()->destroy();
  // The callback may reach into its opener, so it is dropped when that is gone; the award has been
  // credited by then either way.
  if (closeCall && !opener_.lost()) {
    eng::runGuarded([this] { return "G1_Pondro_AwardPanelBase: closeCall of " + node()->name(); }, closeCall);
  }
  TesmerSDK_CommonSimpleTool::ShowToast(G1_Pondro_i18nMgr::getString("toast_get_success"));
}

void G1_Pondro_AwardPanelBase::doubleCall() {
  if (collected_ || doubled_ || videoPending_) return;
  if (!offersDouble()) {
    eng::Log::warning("G1_Pondro_AwardPanelBase: " + node()->name() + " offers no double; \"double\" is ignored");
    return;
  }
  // Blocks a second video while one is under way. The other callback clears it again, so the
  // player can retry after a video that earned nothing.
  videoPending_ = true;
  MO_Tool::lookVideo([this] { doubled(); }, [this] { videoPending_ = false; }, this);
}

void G1_Pondro_AwardPanelBase::doubled() {
  videoPending_ = false;
  // Checked again because the player may have pressed "get" while the video was pending; the
  // single award is then already paid.
  if (collected_ || doubled_) return;
  doubled_ = true;
  // Has to come before updateItem(), which reads the new amounts from data.
  data = G1_Pondro_Award::times(data, 2);
  updateItem();
  if (eng::Node* video = btnVideo.get()) video->setActive(false);
  // The get button sat beside the video button; alone, it belongs in the middle.
  if (eng::Node* get = btnGet.get()) {
    eng::Vec3 at = get->localPosition();
    at.x = 0;
    get->setLocalPosition(at);
  }
}

void G1_Pondro_AwardPanelBase::showAward() {
  TesmerSDKTimer::Once(
      kBonusSound, [] { MO_Tool::playEffect("bonus"); }, node());
  TesmerSDKTimer::Once(
      kBoxShowSound, [] { MO_Tool::playEffect("box_show"); }, node());
  const std::vector<G1_Pondro_Award::Entry> entries = G1_Pondro_Award::entries(data);
  const int count = static_cast<int>(entries.size());
  for (int index = 0; index < count; ++index) {
    if (eng::Node* entry = getAwardItem(entries[index].key, entries[index].amount)) placeEntry(*entry, index, count);
  }
}

eng::Node* G1_Pondro_AwardPanelBase::getAwardItem(const std::string& key, int32_t value) {
  if (!propItem) {
    eng::Log::warning("G1_Pondro_AwardPanelBase: " + node()->name() + " has no entry template (propItem); " + key +
                      " is not shown");
    return nullptr;
  }
  eng::Node* entry =
      G1_Pondro_Award::showEntry(*propItem, icons, {key, value, G1_Pondro_Award::iconOf(key)}, entryParent());
  awardItemNds.emplace_back(entry);
  return entry;
}

void G1_Pondro_AwardPanelBase::updateItem() {
  for (const auto& item : awardItemNds) {
    eng::Node* entry = item.get();
    eng::Text* text = entry ? entryText(*entry) : nullptr;
    if (!text) continue;
    // The entry's node is named after its kind, which makes the name the key to its amount.
    const int32_t amount = G1_Pondro_Award::amountOf(data, entry->name());
    // The roll lasts 0.3 s and the text may be destroyed before it ends, so the callbacks hold a
    // weak handle.
    eng::Weak<eng::Text> label = text;
    auto write = [label](int32_t shown) {
      if (eng::Text* written = label.get()) written->setText(G1_Pondro_Award::amountText(shown));
    };
    // data is already doubled, so half of it is the amount shown so far: 100 has become 200, and
    // the number rolls from 100 to 200. The closing write uses the integer itself, since a float
    // holds whole numbers exactly just up to 16777216.
    MO_Tool::scrollNum(
        text, static_cast<float>(amount / 2), static_cast<float>(amount), [write, amount] { write(amount); }, write,
        kRollTime, this);
  }
}
