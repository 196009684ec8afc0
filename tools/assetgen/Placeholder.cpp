#include "tools/assetgen/Placeholder.h"

#include <vector>

#include "tools/assetgen/Tiles.h"

namespace assetgen {

Raster drawUnknownTile() {
  constexpr Vec2 kHookCentre{64, 44};
  constexpr float kHookRadius = 17;
  constexpr float kStroke = 7;
  // The hook of the mark: from ten o'clock over the top round to five, then in to the stem.
  std::vector<Vec2> mark;
  for (float degrees = -70; degrees <= 150; degrees += 10) {
    mark.push_back(kHookCentre + direction(degrees) * kHookRadius);
  }
  mark.push_back({64, 70});
  mark.push_back({64, 76});
  const Shape question = unite(polyline(mark, kStroke), circle({64, 92}, kStroke + 1));

  Raster tile = tileFace();
  tile.shadow(question, {0, 2}, 3, rgb(0x5a3a1a, 0.3f));
  tile.fill(question, vertical(rgb(0xc98a4b), 24, rgb(0x8a5a2b), 100));
  return tile;
}

}  // namespace assetgen
