#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_DiaBase.h"

namespace eng {
class Sprite;
class Template;
}  // namespace eng

// The daily sign-in ("signPage"): a week of seven awards, one sign-in a day. "sign" signs for the
// day's award, "video" for twice it after a rewarded video; the award goes to the reward panel
// (which offers its own double only for the plain sign-in) and the dialog closes. A day is paid
// only while it can still be signed when the credit is made: a second tap, or a video that
// answers after the day was signed, pays nothing.
//
// Each day cell of dayWrap has a child "signed" (the tick of a day signed), "bg" (the highlight
// of the day to sign next) and "awards", where the day's award is shown from propItem and icons.
class G1_Pondro_SignPage : public G1_Pondro_DiaBase {
 public:
  using GiftAwardItem = G1_Pondro_AlbumMgr::GiftAwardItem;

  eng::Weak<eng::Node> dayWrap;                     // the seven day cells, in the order of the week
  eng::Weak<eng::Node> btnVideo;                    // "video"
  eng::Weak<eng::Node> btnGet;                      // "sign"
  std::map<int, GiftAwardItem> awardConfig;         // the week's awards by step, from 0
  std::shared_ptr<eng::Template> propItem;          // one award entry of a cell
  std::vector<std::shared_ptr<eng::Sprite>> icons;  // coin, hint, upset, bomb

  // The awards of the week, by the number of sign-ins made before.
  static std::map<int, GiftAwardItem> weekAwards();

  // The ticks, the highlight of the next day and the buttons, from the stored week.
  void updatePanel();
  void btnCall(const std::string& type) override;
  // Shows the award of step `index` times `mult` in the reward panel, then closes.
  void openAward(int index, int mult);

  void bind(eng::Fields& fields) override;

 protected:
  // The week table, the cells' awards, then updatePanel().
  void start() override;

 private:
  // Signs today for `mult` times the day's award, if today can still be signed.
  void sign(int mult);
  void signByVideo();
  void showCellAwards();

  bool videoPending_ = false;
};
