#pragma once

#include <optional>
#include <vector>

#include "tools/assetgen/Raster.h"

namespace assetgen {

class EmojiFont;

inline constexpr int kTileSize = 128;

// The outline of a tile's face within its picture, for overlays drawn to match it.
Shape tileFaceShape();
// A tile without a picture: its cream face, tan edge and soft shadow.
Raster tileFace();

// The tile pictures, in the order of their numbers (the first is 1.png): fruits, animals and
// sweets that differ in colour and outline, so that a player tells them apart at a glance on a
// small phone. None when the font lacks one of them.
std::optional<std::vector<Raster>> drawTiles(const EmojiFont& font);

// The tile as the album shows a picture not met yet: drained of colour and faded towards the
// panel's cream, so that its outline still tells what is to be found.
Raster greyedTile(const Raster& tile);

// Every tile side by side, `columns` to a row, for looking at them all at once.
Raster contactSheet(const std::vector<Raster>& tiles, int columns);

}  // namespace assetgen
