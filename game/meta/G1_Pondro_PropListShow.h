#pragma once

#include <vector>

#include "game/meta/G1_Pondro_DiaBase.h"

class G1_Pondro_i18nLabel;

// The prop list ("propListShow"): the three props with their pictures, names, what they do and
// how many the player has. The counts are its only moving part; the dialog base does the rest.
class G1_Pondro_PropListShow : public G1_Pondro_DiaBase {
 public:
  // The count labels, in the order of G1_Pondro_Global::propKey ("hint", "upset", "bomb").
  std::vector<eng::Weak<G1_Pondro_i18nLabel>> counts;

  // Shows each prop's count from the inventory.
  void refresh() override;

  void bind(eng::Fields& fields) override;
};
