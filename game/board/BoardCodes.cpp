/*
 * Converts between a board's grid and its plain code table. Only codes and occupancy survive the
 * round trip: ids are dealt afresh and the other fields of a cell return to their defaults.
 */
#include "game/board/BoardCodes.h"

Grid gridFromCodes(const CodeRows& codes) {
  Grid link;
  link.reserve(codes.size());
  int32_t nextId = 1;
  const std::size_t rows = codes.size();
  for (std::size_t n = 0; n < rows; ++n) {
    const std::size_t columns = codes[n].size();
    std::vector<linkData>& row = link.emplace_back();
    row.reserve(columns);
    for (std::size_t m = 0; m < columns; ++m) {
      const bool ring = n == 0 || n + 1 == rows || m == 0 || m + 1 == columns;
      if (ring) {
        row.emplace_back(false);
        continue;
      }
      linkData& cell = row.emplace_back(codes[n][m] != kClearedCode);
      // Empty inner cells use up an id too, so ids depend on position alone: a 4 by 4 table has
      // inner ids 1 to 4.
      cell.id = nextId++;
      cell.code = codes[n][m];
    }
  }
  return link;
}

CodeRows codesOfGrid(const Grid& link) {
  CodeRows codes;
  codes.reserve(link.size());
  for (const std::vector<linkData>& row : link) {
    std::vector<int32_t>& line = codes.emplace_back();
    line.reserve(row.size());
    for (const linkData& cell : row) {
      line.push_back(cell.valid ? cell.code : kClearedCode);
    }
  }
  return codes;
}
