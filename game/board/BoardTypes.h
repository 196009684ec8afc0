#pragma once

// The board grid and its cell records, shared by every board algorithm and by the level
// controller that owns the grid.
//
// A grid for a playing area of X columns and Y rows has Y + 2 rows of X + 2 cells: row 0, row
// Y + 1, column 0 and column X + 1 form a ring of empty cells that lets a link run around the
// outside of the playing area. Grids are rectangular. Records have value semantics: swapping two
// cells moves each record, with its id and code, to the other cell.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int32_t kClearedCode = -1;  // an empty cell whose tile has been cleared
inline constexpr int32_t kBlockerCode = -2;  // an occupied cell that never links nor moves by gravity

struct linkData {
  explicit linkData(bool isValid) : valid(isValid) {}

  int32_t id = 0;    // identity of the tile; stays with the record when it moves
  int32_t code = 1;  // picture code (1 and up), kClearedCode or kBlockerCode
  bool valid;        // occupied (tile or blocker); the only thing that blocks a link path
  bool addEvent = false;
  int32_t levelModeProp = -1;  // 2 keeps the tile out of the search for a linkable pair

  bool operator==(const linkData&) const = default;
};

using Pos = std::array<int, 2>;  // {n, m}: row from the top, column from the left, ring included
using Path = std::vector<Pos>;
using Grid = std::vector<std::vector<linkData>>;

enum class IDIRE : int32_t { left = 1, right = 2, top = 3, bottom = 4 };

// A tile that still has to be cleared: occupied and not a blocker.
inline bool isRemainingTile(const linkData& cell) { return cell.valid && cell.code != kBlockerCode; }

inline bool isBlocker(const linkData& cell) { return cell.valid && cell.code == kBlockerCode; }

inline bool isInsideGrid(const Grid& link, int n, int m) {
  return n >= 0 && n < static_cast<int>(link.size()) && m >= 0 && m < static_cast<int>(link[n].size());
}
