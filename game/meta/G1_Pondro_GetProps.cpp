/*
 * Sells one kind of prop at a time, for coins or for a watched video. initPanel has to come first,
 * because it sets buyKey, which the price lookup, the video request and the reward all read. Both
 * ways of paying meet in showAward, which builds the reward from buyKey and passes it to the
 * reward panel.
 */
#include "game/meta/G1_Pondro_GetProps.h"

#include <algorithm>
#include <array>

#include "engine/assets/Sprite.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_Award.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"

namespace {

// The props in the order of propSf.
constexpr std::array<const char*, 3> kPictureOrder{"hint", "upset", "bomb"};

}  // namespace

void G1_Pondro_GetProps::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.list("icons", icons);
  fields.list("propSf", propSf);
  fields.ref("titleLab", titleLab);
  fields.ref("priceLab", priceLab);
}

// The name is checked before anything changes, so an unknown one leaves buyKey as it was; on a
// fresh dialog it is still empty and buyVideo returns at once.
void G1_Pondro_GetProps::initPanel(const std::string& type) {
  const auto* place = std::find(kPictureOrder.begin(), kPictureOrder.end(), type);
  if (place == kPictureOrder.end()) {
    eng::Log::warning("G1_Pondro_GetProps: \"" + type + "\" is no prop; nothing is offered");
    return;
  }
  const auto picture = static_cast<size_t>(place - kPictureOrder.begin());
  // The position in kPictureOrder is the index into propSf: "bomb" gives 2 and so needs three
  // sprites. With a shorter list the icons keep the picture they have.
  if (picture < propSf.size()) {
    for (const auto& icon : icons) {
      if (eng::Image* image = icon.get()) image->setSprite(propSf[picture]);
    }
  }
  buyKey = type;
  const auto price = G1_Pondro_Global::propPrice.find(buyKey);
  if (eng::Text* label = priceLab.get(); label && price != G1_Pondro_Global::propPrice.end()) {
    label->setText(std::to_string(price->second));
  }
  if (eng::Text* label = titleLab.get()) label->setText(G1_Pondro_i18nMgr::getString("props_text_" + buyKey));
}

void G1_Pondro_GetProps::btnCall(const std::string& type) {
  if (type == "coinBuy") {
    coinBuy();
  } else if (type == "buyVideo") {
    buyVideo();
  } else {
    G1_Pondro_DiaBase::btnCall(type);
  }
}

void G1_Pondro_GetProps::coinBuy() {
  const auto price = G1_Pondro_Global::propPrice.find(buyKey);
  if (price == G1_Pondro_Global::propPrice.end()) {
    eng::Log::warning("G1_Pondro_GetProps: no price for \"" + buyKey + "\"; nothing is sold");
    return;
  }
  // A balance equal to the price is enough: with 100 coins and a price of 100 the purchase goes
  // through and leaves 0.
  if (G1_Pondro_CoinMgr::getVal() < price->second) {
    // The store first, so that the toast takes the place the store names for it.
    G1_Pondro_Global::showUiPrefab("storePage", true);
    TesmerSDK_CommonSimpleTool::ShowToast(G1_Pondro_i18nMgr::getString("notcoin"));
    return;
  }
  G1_Pondro_CoinMgr::add(-price->second);
  showAward(kCoinAmount);
}

void G1_Pondro_GetProps::buyVideo() {
  if (buyKey.empty() || videoPending_) return;
  // Set before the request, so that a callback that runs at once still has the last word on the
  // flag. Both outcomes clear it, otherwise one failed video would block the offer for as long as
  // the dialog lives.
  videoPending_ = true;
  MO_Tool::lookVideo(
      [this] {
        videoPending_ = false;
        showAward(kVideoAmount);
      },
      [this] { videoPending_ = false; }, this);
}

void G1_Pondro_GetProps::showAward(int32_t value) {
  if (const auto award = G1_Pondro_Award::ofProp(buyKey, value)) G1_Pondro_AwardGetPanel::open(*award, false);
}
