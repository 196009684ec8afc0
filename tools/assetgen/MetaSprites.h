#pragma once

#include <vector>

#include "tools/assetgen/UiSprites.h"

namespace assetgen {

// The pieces of the settings, store and lucky-box panels, in the kit's material: a dialog body in
// three slices (its caps keep their corners whatever height the middle is stretched to), the
// icons of the settings rows and the four vibration levels with the tiles of their toggles, the
// lucky box with the light that turns behind it, the store's pile of coins and its ribbon, and
// the play mark of the video buttons. Written as G1_Pondro/res/ui/NAME.png.
std::vector<NamedPicture> drawMetaSprites();

}  // namespace assetgen
