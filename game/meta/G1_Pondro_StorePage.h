#pragma once

#include <string>

#include "game/meta/G1_Pondro_DiaBase.h"

// The coin store ("storePage"): a dialog over the whole canvas, with its own mask, one framed
// body holding its header, its coin balance and its close button, whose one offer gives 200
// coins for a rewarded video, through the reward panel, as often as the player likes. It opens
// from the home screen, from the plus of every coin widget and where a payment lacks coins (over
// the panel that asked for the coins), and closes with the dialogs' animation.
class G1_Pondro_StorePage : public G1_Pondro_DiaBase {
 public:
  static constexpr int32_t kVideoCoins = 200;

  eng::Weak<eng::Node> storeWrap;  // the offers: the first is the video offer, the others stay hidden
  eng::Weak<eng::Node> head;       // the page's header
  eng::Weak<eng::Node> scrollNd;   // the scrolling area holding storeWrap

  // The video offer: a video, then the reward panel with the coins. A tap while a video is
  // being watched asks for no second one.
  void videoCoin();
  bool waitsForVideo() const { return waitingForVideo_; }

  // "videogetcoin" and "close" (the dialogs' close, with its animation); every command plays the
  // click sound.
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

 protected:
  // The page fills the canvas, and its parts come in: the offer fades in, the header drops
  // into place and the list springs up.
  void start() override;

 private:
  void showOffers();

  bool waitingForVideo_ = false;
};
