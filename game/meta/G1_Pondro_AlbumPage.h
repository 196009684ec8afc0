#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "game/meta/G1_Pondro_DiaBase.h"

namespace eng {
class Template;
}  // namespace eng

class G1_Pondro_i18nLabel;

// The album ("albumPage2", opened from the pause dialog): every picture a level deals, in the
// order of its tile code, with its name in the player's language. The pictures the player has
// cleared at least once show in colour, the others greyed, and the count says how many are met
// ("13 / 24"). Its button "back" closes it, as the back key does.
class G1_Pondro_AlbumPage : public G1_Pondro_DiaBase {
 public:
  static constexpr const char* kNameLabel = "album_name_";   // followed by the tile code
  static constexpr const char* kCountLabel = "album_count";  // "#0 / #1": met, of all

  eng::Weak<eng::Node> grid;                // holds a copy of cellItem per picture, named by its code
  std::shared_ptr<eng::Template> cellItem;  // one picture: an Image "picture" and a label "name"
  eng::Weak<G1_Pondro_i18nLabel> countLab;
  eng::Color metColor{0.35f, 0.23f, 0.1f, 1};     // the name of a picture met
  eng::Color unmetColor{0.62f, 0.58f, 0.53f, 1};  // the name of one still to find

  // Fills the grid and the count from the stored album.
  void refresh() override;
  // "close" (the back button, the back key).
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

 protected:
  void start() override;

 private:
  void showCell(int32_t code, bool met);
  // The back button is the page's own child, outside the body: it comes in and goes out with
  // the body's animation all the same.
  void animaBack(bool show);

  eng::Vec3 backRest_{};
};
