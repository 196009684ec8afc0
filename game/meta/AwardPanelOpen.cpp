#include "game/meta/AwardPanelOpen.h"

#include "game/level/G1_Pondro_Global.h"

namespace pondro_detail {

// Until the reward panel is part of the game, its opening is asked for by name only.
void openAwardPanel([[maybe_unused]] const G1_Pondro_AlbumMgr::GiftAwardItem& award, [[maybe_unused]] bool hasDouble,
                    [[maybe_unused]] std::function<void()> closeCall) {
  G1_Pondro_Global::showUiPrefab("awardGetPanel", true);
}

}  // namespace pondro_detail
