#pragma once

#include <vector>

#include "tools/assetgen/UiSprites.h"

namespace assetgen {

// The pieces of the board scene in the kit's material: the sage backdrop and the board's tray,
// the top and bottom bars, the pause and lucky-box buttons, the prop slots with their count
// badges and the hint's cover, the glow of a hint, the selected tile's highlight, the sparkle of
// a clear, the frames of an explosion, the video mark and the ribbons of the result pages. Written as
// G1_Pondro/res/ui/NAME.png.
std::vector<NamedPicture> drawBoardSprites();

}  // namespace assetgen
