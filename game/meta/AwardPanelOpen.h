#pragma once

#include <functional>

#include "game/meta/G1_Pondro_AlbumMgr.h"

namespace pondro_detail {

// Opens the reward panel "awardGetPanel" over the canvas with a copy of `award`, the video
// double offered when `hasDouble`, and `closeCall` run once the award has been collected.
void openAwardPanel(const G1_Pondro_AlbumMgr::GiftAwardItem& award, bool hasDouble,
                    std::function<void()> closeCall = nullptr);

}  // namespace pondro_detail
