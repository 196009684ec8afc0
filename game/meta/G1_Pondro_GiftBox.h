#pragma once

#include "game/meta/G1_Pondro_AwardPanelBase.h"
#include "game/meta/G1_Pondro_Gameover.h"

namespace eng {
class SkeletonAnimation;
}  // namespace eng

// The gift box ("giftBox") of a full star meter: the box appears and opens, its award flies out
// of it, and the player collects it or doubles it for a video first (always offered). One box is
// open at a time: a second one made while one is open removes itself at once, showing and paying
// nothing, so that the meter is never advanced twice for one box. The result panel hands it its
// award and the action for the collection through receiveGift.
class G1_Pondro_GiftBox : public G1_Pondro_AwardPanelBase, public G1_Pondro_GiftBoxReceiver {
 public:
  static constexpr float kOpenTime = 0.26f;  // from the appearing box to its award

  eng::Weak<eng::SkeletonAnimation> giftAnima;  // the box, with the clips "01-appear" and "02-idle"

  // Plays the box's appearance, then opens it: "gift_open", the award and the buttons.
  void initPanel() override;
  // Takes `award` as its data and `collected` as its closeCall, then shows itself.
  void receiveGift(GiftAwardItem award, std::function<void()> collected) override;
  void btnCall(const std::string& type) override;

  void bind(eng::Fields& fields) override;

 protected:
  void awake() override;
  void start() override;
  eng::Node* entryParent() override { return node(); }
  // Out of the box to a row 240 units above it, 150 units apart, growing from nothing; then
  // each bobs 20 units.
  void placeEntry(eng::Node& entry, int index, int count) override;

 private:
  void open();

  bool refused_ = false;  // another box was open when this one came
};
