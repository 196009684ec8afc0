#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_DiaBase.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class G1_Pondro_Game;
class G1_Pondro_i18nLabel;

// The gift box ("giftBox") as the result panel opens it: it receives its own copy of the award
// it gives and the action to run once the player has collected it, and then shows itself.
// G1_Pondro_GiftBox implements it.
class G1_Pondro_GiftBoxReceiver {
 public:
  virtual ~G1_Pondro_GiftBoxReceiver() = default;
  virtual void receiveGift(G1_Pondro_AlbumMgr::GiftAwardItem data, std::function<void()> closeCall) = 0;
};

// The dialog that ends a level: "winPage" after a cleared board, "failPage" after the time-out,
// both with this component (isWin tells them apart). The win page reports the level as
// finished, rolls the gift-box meter to the stars the controller stored with the win, and opens
// the gift box when the meter is full; the fail page offers a revive of 90 seconds for 300 coins or a
// video. Both can restart the board in place or go home.
//
// The panel acts once: from the moment it closes (a revive, a restart, a continue) or leaves for
// home, its buttons do nothing more, so two quick taps never take the coins twice nor deal two
// boards.
class G1_Pondro_Gameover : public G1_Pondro_DiaBase {
 public:
  static constexpr int32_t kRevivePrice = 300;
  static constexpr const char* kHomeScene = "G1_Pondro_Home";

  bool isWin = false;
  eng::Weak<eng::Text> starNumLab;          // the stars of the level
  eng::Weak<eng::Text> proLab;              // the meter: "stars/goal"
  eng::Weak<G1_Pondro_i18nLabel> titleLab;  // the title; the controller sets "tour_timeout" on a time-out
  eng::Weak<eng::Image> bar;                // the meter's fill
  eng::Weak<eng::Node> timeNd;              // the time-out ornament, shown by the controller
  eng::Weak<eng::Node> bombNd;              // an ornament

  // Records the level's end, once, when the panel starts.
  void initPanel();
  // "revive_video", "revive_coin", "home", "continue", "restart", "giftBox"; every one ends
  // with the button sound. Ignored once the panel is closing or leaving.
  void btnCall(const std::string& type) override;
  // The meter rolls from where it stood before this level (from empty with `reset`) to the
  // stored stars, then checks for a full meter.
  void updateStarPro(bool reset);
  // Opens the gift box when the meter is full and none is open yet.
  void getGiftBox();
  void restartGame();
  void reviveVideo();
  void reviveCoin();

  // Takes one gift's worth of stars off the stored meter and moves on to the next award, when
  // the meter holds that many. True when it did.
  static bool spendFullMeter();

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;

 private:
  G1_Pondro_Game* game() const;
  // The revive itself: 5400 ticks, the tiles popped in again, the panel closed.
  void revive();
  // The page's body and its toast place, put away while a gift box shows over the page, so that
  // only the box is seen above the mask.
  void showPage(bool shown);
  void writeMeter(int32_t stars, int32_t goal);

  bool leaving_ = false;         // on the way home
  bool videoPending_ = false;    // a revive video has been asked for
  bool giftBoxOpening_ = false;  // a gift box is loading or open
};
