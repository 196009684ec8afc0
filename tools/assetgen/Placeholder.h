#pragma once

#include "tools/assetgen/Raster.h"

namespace assetgen {

// The tile shown for a code that has no picture: a brown question mark on the tile's face, so
// that a gap in the album is plain to see and still looks like part of the board.
Raster drawUnknownTile();

}  // namespace assetgen
