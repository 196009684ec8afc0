#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/CommandHandler.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"

namespace eng {
class CanvasGroup;
class Sprite;
}  // namespace eng

// The prize wheel ("turnTable"): eight equally likely segments, one free spin a day ("free") and
// further spins for a rewarded video each ("video"). A spin turns the wheel sixteen whole turns
// clockwise in 4.5 s and lands on the segment it pays, whose award goes to the reward panel with
// its double on offer. Nothing starts a second spin while one turns or a video is pending, and
// "free" does nothing once today's free spin is used. The reward panel gets a copy of the
// segment's award, so a double there never changes the wheel.
//
// Each node of `segments` shows its segment's award: the kind's icon on its child "icon" and the
// amount on its text child "num".
class G1_Pondro_Turntable : public eng::Component, public eng::CommandHandler {
 public:
  using GiftAwardItem = G1_Pondro_AlbumMgr::GiftAwardItem;

  // A segment: the wheel's z rotation at which it rests under the pointer, and its award.
  struct TurnItem {
    int32_t angle = 0;
    GiftAwardItem award;
  };

  static constexpr float kSpinTime = 4.5f;
  static constexpr int32_t kSpinTurns = 16;

  eng::Weak<eng::Node> btnFree;                     // the free spin
  eng::Weak<eng::Node> btnVideo;                    // a spin for a video
  eng::Weak<eng::Node> table;                       // the wheel, turned about z
  eng::Weak<eng::CanvasGroup> mask;                 // the dimming layer
  eng::Weak<eng::CanvasGroup> turnNd;               // the wheel and its frame
  eng::Weak<eng::CanvasGroup> btns;                 // the spin buttons and the close button
  eng::Weak<eng::CanvasGroup> title;                // the title
  std::vector<TurnItem> turnConfig;                 // the eight segments, in the order of their angles
  std::vector<eng::Weak<eng::Node>> segments;       // the awards drawn on the wheel, in the same order
  std::vector<std::shared_ptr<eng::Sprite>> icons;  // coin, hint, upset, bomb

  // The eight segments, 45 degrees apart from 23.
  static std::vector<TurnItem> segmentTable();

  // "free", "video" or "close"; other texts do nothing.
  void btncall(const std::string& type);
  void btnCall(const std::string& type) override { btncall(type); }
  // Shows the free spin while it is there, else the spin for a video.
  void updateBtn();
  // Picks a segment, spins to it and pays it.
  void startTurn();
  // The closing animation, then the wheel's node is destroyed.
  void closePage();

  bool isSpinning() const { return spinning_; }
  // The segment of the spin under way or last made; −1 before the first.
  int lastIndex() const { return lastIndex_; }

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;

 private:
  void showSegments();
  void openingAnimation();
  void spinEnded(int index);

  bool spinning_ = false;
  bool videoPending_ = false;
  bool closing_ = false;
  int lastIndex_ = -1;
};
