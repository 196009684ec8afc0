#pragma once

// Boards for tests, drawn as rows of characters with the ring included, so that a character's
// row and column are its cell's n and m: '.' empty, '#' blocker, 'a' … 'z' tiles of codes 1 … 26.

#include "game/board/BoardCodes.h"

#include "board/CaseName.h"

#include <string>
#include <string_view>
#include <vector>

using Picture = std::vector<std::string>;

inline Grid board(const Picture& rows) {
  CodeRows codes;
  for (const std::string& row : rows) {
    std::vector<int32_t>& line = codes.emplace_back();
    for (const char c : row) {
      line.push_back(c == '.' ? kClearedCode : c == '#' ? kBlockerCode : c - 'a' + 1);
    }
  }
  return gridFromCodes(codes);
}

inline Picture picture(const Grid& link) {
  Picture rows;
  for (const std::vector<linkData>& row : link) {
    std::string& line = rows.emplace_back();
    for (const linkData& cell : row) {
      line += !cell.valid ? '.' : cell.code == kBlockerCode ? '#' : static_cast<char>('a' + cell.code - 1);
    }
  }
  return rows;
}
