#pragma once

#include <vector>

#include "tools/assetgen/UiSprites.h"

namespace assetgen {

// The pieces of the loading and home screens in the kit's material: the background they share,
// the title's plaque, the level's plaque, the big play button, the round buttons of the wheel,
// the store and the settings, the small confirm dialog's body and the busy overlay's spinner.
// Written as G1_Pondro/res/ui/NAME.png.
std::vector<NamedPicture> drawScreenSprites();

}  // namespace assetgen
