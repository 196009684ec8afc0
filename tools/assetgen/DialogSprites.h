#pragma once

#include <vector>

#include "tools/assetgen/UiSprites.h"

namespace assetgen {

// The pieces of the dialogs and the top bar, in the kit's material: a dialog body drawn at its
// size (so its rim is as fine as the small panel's), the inset rows of a list, the coin counter's
// pill and its plus button. Written as G1_Pondro/res/ui/NAME.png.
std::vector<NamedPicture> drawDialogSprites();

}  // namespace assetgen
