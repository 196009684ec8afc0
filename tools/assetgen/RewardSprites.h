#pragma once

#include <vector>

#include "tools/assetgen/UiSprites.h"

namespace assetgen {

// The pictures of the reward panels, the daily sign-in and the prize wheel, in the kit's
// material: panel bodies drawn at their sizes, the light behind an award, the tray of the gift
// box's award and the title ribbon; the sign-in's day cards with their highlight and the veil of
// a signed day; the prize wheel with its pointer and hub; the gift box as a body and a lid that
// opens. Written as G1_Pondro/res/ui/NAME.png.
std::vector<NamedPicture> drawRewardSprites();

}  // namespace assetgen
