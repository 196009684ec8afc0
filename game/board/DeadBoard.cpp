// What is left on the board, whether anything can still link, and the shuffle that rearranges a
// dead board (and deals every new one).

#include "game/board/G1_Pondro_Link.h"

#include <utility>

namespace {

// One shuffle pass over a line of `length` cells: each remaining tile in turn walks on along the
// line and changes places with the first later remaining tile whose draw exceeds one half. A
// draw is made only at remaining tiles, so the board's other cells never move.
template <class CellAt>
void shuffleLine(CellAt cellAt, std::size_t length, const G1_Pondro_Link::Random& random) {
  for (std::size_t p = 0; p < length; ++p) {
    if (!isRemainingTile(cellAt(p))) {
      continue;
    }
    for (std::size_t q = p + 1; q < length; ++q) {
      if (isRemainingTile(cellAt(q)) && random() > 0.5) {
        std::swap(cellAt(p), cellAt(q));
        break;
      }
    }
  }
}

// A tile the pair search may offer.
bool isHintable(const linkData& cell) { return isRemainingTile(cell) && cell.levelModeProp != 2; }

}  // namespace

bool G1_Pondro_Link::checkOver(const Grid& link) { return getResidue(link) == 0; }

int32_t G1_Pondro_Link::getResidue(const Grid& link) {
  int32_t remaining = 0;
  for (const std::vector<linkData>& row : link) {
    remaining += static_cast<int32_t>(std::count_if(row.begin(), row.end(), isRemainingTile));
  }
  return remaining;
}

Grid G1_Pondro_Link::linkUpset(Grid link, const Random& random) {
  if (getResidue(link) < 3) {
    return link;
  }
  for (std::vector<linkData>& row : link) {
    shuffleLine([&](std::size_t m) -> linkData& { return row[m]; }, row.size(), random);
  }
  const std::size_t columns = link.front().size();
  for (std::size_t m = 0; m < columns; ++m) {
    shuffleLine([&](std::size_t n) -> linkData& { return link[n][m]; }, link.size(), random);
  }
  return link;
}

Path G1_Pondro_Link::checkHasLink(const Grid& link) {
  struct Tile {
    Pos pos;
    int32_t code;
  };
  std::vector<Tile> tiles;  // in reading order, so partners are tried in reading order too
  for (int n = 0; n < static_cast<int>(link.size()); ++n) {
    for (int m = 0; m < static_cast<int>(link[n].size()); ++m) {
      if (isHintable(link[n][m])) {
        tiles.push_back({{n, m}, link[n][m].code});
      }
    }
  }
  for (std::size_t a = 0; a < tiles.size(); ++a) {
    for (std::size_t b = a + 1; b < tiles.size(); ++b) {
      if (tiles[b].code == tiles[a].code && !linkCheck(tiles[a].pos, tiles[b].pos, link).empty()) {
        return {tiles[a].pos, tiles[b].pos};
      }
    }
  }
  return {};
}
