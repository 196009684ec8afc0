#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/meta/G1_Pondro_DiaBase.h"

namespace eng {
class Image;
class Sprite;
class Text;
}  // namespace eng

// The prop offer ("propGetDia"), opened when a prop button finds none left: one prop for its
// price in coins ("coinBuy"), or three for a rewarded video ("buyVideo"), each handed out through
// the general reward panel without a double. Too few coins show the toast "notcoin" and the store
// page and take nothing. The dialog stays open for more; while a video is pending, "buyVideo"
// asks for no second one.
class G1_Pondro_GetProps : public G1_Pondro_DiaBase {
 public:
  static constexpr int32_t kCoinAmount = 1;
  static constexpr int32_t kVideoAmount = 3;

  std::vector<eng::Weak<eng::Image>> icons;          // every picture of the prop on offer
  std::vector<std::shared_ptr<eng::Sprite>> propSf;  // 0 hint, 1 shuffle, 2 bomb
  eng::Weak<eng::Text> titleLab;
  eng::Weak<eng::Text> priceLab;
  std::string buyKey;  // "hint", "upset" or "bomb"; empty until initPanel

  // Offers prop `type`. Another name is logged and leaves the dialog offering nothing.
  void initPanel(const std::string& type);
  void btnCall(const std::string& type) override;
  // Opens the reward panel with `value` props of the kind on offer.
  void showAward(int32_t value);

  void bind(eng::Fields& fields) override;

 protected:
  // The opener fills the dialog; it lays itself out in its template.
  void start() override {}

 private:
  void coinBuy();
  void buyVideo();

  bool videoPending_ = false;
};
