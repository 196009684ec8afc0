/*
 * Shows the store's single offer and pays it out once its video has been watched. start stretches
 * the page, hides the surplus offers and runs three entrance motions side by side, each ending at
 * the template's layout. Later taps arrive through btnCall, and waitingForVideo_ keeps a second
 * video from being requested until the first has answered.
 */
#include "game/meta/G1_Pondro_StorePage.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/MO_Tool.h"

namespace {

constexpr float kOfferDelay = 0.1f, kOfferStagger = 0.07f, kOfferFade = 0.2f;
constexpr float kHeadDrop = 50, kHeadTime = 0.1f;
constexpr float kListDip = 20, kListSecondDip = 10, kListSecondDipAfter = 0.05f, kListRiseTime = 0.5f;

void moveBy(eng::Node& node, float dy) { node.setLocalPosition(node.localPosition() + eng::Vec3{0, dy, 0}); }

}  // namespace

void G1_Pondro_StorePage::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.ref("storeWrap", storeWrap, eng::Required);
  fields.ref("head", head);
  fields.ref("scrollNd", scrollNd);
}

void G1_Pondro_StorePage::start() {
  // A size delta of zero makes the page exactly as large as its anchors span, with no margin
  // added.
  eng::RectTransform(*node()).setSizeDelta({0, 0});
  showOffers();
  auto& tweens = eng::Tweens::current();
  if (eng::Node* header = head.get()) {
    // The header is lifted 50 units and then tweened by -50 relative to that place, so it lands
    // where the template put it. Changing only one of the two moves would leave it displaced.
    moveBy(*header, kHeadDrop);
    tweens.moveY(header, -kHeadDrop, kHeadTime).setRelative();
  }
  if (eng::Node* list = scrollNd.get()) {
    // The list's moves must add up to zero: down 20 at once, down 10 more after 0.05 s, then up 30
    // over 0.5 s.
    moveBy(*list, -kListDip);
    // The callback runs later, when the list may already be destroyed, so it holds a weak
    // reference and looks the node up again.
    eng::Weak<eng::Node> dipping = list;
    tweens.sequence()
        .appendInterval(kListSecondDipAfter)
        .appendCallback([dipping] {
          if (eng::Node* node = dipping.get()) moveBy(*node, -kListSecondDip);
        })
        .append(tweens.moveY(list, kListDip + kListSecondDip, kListRiseTime).setRelative())
        .setOwner(this);
  }
}

void G1_Pondro_StorePage::showOffers() {
  const auto& offers = storeWrap->children();
  for (size_t i = 0; i < offers.size(); ++i) {
    eng::Node& offer = *offers[i];
    if (i > 0) {
      offer.setActive(false);
      continue;
    }
    auto* group = offer.getComponent<eng::CanvasGroup>();
    if (!group) group = &offer.addComponent<eng::CanvasGroup>();
    // Made transparent right away, since the fade waits 0.1 s and the offer would otherwise be
    // visible before it. For the first offer the stagger adds 0.07 * 0, so it is fully shown after
    // 0.3 s.
    group->setAlpha(0);
    eng::Tweens::current()
        .fade(group, 1, kOfferFade)
        .setDelay(kOfferDelay + kOfferStagger * static_cast<float>(i))
        .setOwner(this);
  }
}

void G1_Pondro_StorePage::videoCoin() {
  if (waitingForVideo_) {
    eng::Log::debug("G1_Pondro_StorePage: a video is being watched already");
    return;
  }
  waitingForVideo_ = true;
  MO_Tool::lookVideo(
      [this] {
        waitingForVideo_ = false;
        G1_Pondro_AlbumMgr::GiftAwardItem coins;
        coins.coin = kVideoCoins;
        G1_Pondro_AwardGetPanel::open(coins, false);
      },
      [this] { waitingForVideo_ = false; }, this);
}

void G1_Pondro_StorePage::btnCall(const std::string& type) {
  if (type == "close") {
    closeDia();  // which plays the click sound itself
    return;
  }
  if (type == "videogetcoin") {
    videoCoin();
  } else {
    eng::Log::warning("G1_Pondro_StorePage: no command \"" + type + "\" (videogetcoin, close)");
  }
  MO_Tool::playEffect("btn");
}
