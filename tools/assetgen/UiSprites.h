#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Raster.h"

namespace assetgen {

struct NamedPicture {
  std::string name;
  Raster picture;
};

// The sprites of the panels and the board, in one friendly style: soft gradients, a darker
// rim, a glossy top and a soft shadow. Written as G1_Pondro/res/ui/NAME.png.
std::vector<NamedPicture> drawUiSprites();

}  // namespace assetgen
