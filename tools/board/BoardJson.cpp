/*
 * Turns JSON text into a checked board, and grids and paths back into JSON. Reading runs in a
 * fixed order: gather the bytes under a cap, parse, find the rows, limit their size, convert the
 * cells, then check the shape and last the codes, as later steps index on what earlier ones
 * proved. Input that a step rejects leaves as a BoardError naming the problem. The parsed document
 * stays beside the codes, so that a changed grid can be put back into the same layout it came
 * from.
 */
#include "tools/board/BoardJson.h"

#include "engine/assets/JsonReader.h"

#include <array>
#include <istream>
#include <limits>

namespace {

using nlohmann::ordered_json;

// Far larger than any level, and small enough that every query answers within a second on any
// board (solve takes 0.2 s on the slowest board found of this size, 15 s on one of 64 x 64).
constexpr size_t kMaxSide = 32;

std::string cellName(size_t n, size_t m) { return "[" + std::to_string(n) + "," + std::to_string(m) + "]"; }

// Returns a reference into the document, not a copy, so the document must outlive its use.
const ordered_json& rowsOf(const ordered_json& document) {
  if (document.is_array()) {
    return document;
  }
  if (document.is_object() && document.contains("stage") && document["stage"].is_array()) {
    return document["stage"];
  }
  throw BoardError("the board must be an array of rows or an object with a \"stage\" array of rows");
}

int32_t codeOf(const ordered_json& value, size_t n, size_t m) {
  constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t highest = std::numeric_limits<int32_t>::max();
  // Unsigned values are tested first because is_number_integer also holds for them, and reading
  // 18446744073709551615 as int64_t would give -1, which passes for an empty cell. A number
  // written as 1.0 is a float and is refused.
  const bool fits = value.is_number_unsigned()  ? value.get<uint64_t>() <= static_cast<uint64_t>(highest)
                    : value.is_number_integer() ? value.get<int64_t>() >= lowest && value.get<int64_t>() <= highest
                                                : false;
  if (!fits) {
    throw BoardError("cell " + cellName(n, m) + " is not a 32-bit integer: " + eng::clipped(value.dump()));
  }
  return value.get<int32_t>();
}

// Before any cell is read: a board of a million cells would keep the queries busy for minutes.
void checkSize(const ordered_json& rows) {
  auto tooLarge = [](size_t count, const std::string& noun) {
    throw BoardError("the board has " + counted(count, noun) + "; it may have at most " + std::to_string(kMaxSide) +
                     ", ring included");
  };
  if (rows.size() > kMaxSide) tooLarge(rows.size(), "row");
  for (const auto& row : rows) {
    // A row that is not an array is passed over here; codesOf reports it with its index.
    if (row.is_array() && row.size() > kMaxSide) tooLarge(row.size(), "column");
  }
}

CodeRows codesOf(const ordered_json& rows) {
  checkSize(rows);
  CodeRows codes;
  for (size_t n = 0; n < rows.size(); ++n) {
    if (!rows[n].is_array()) {
      throw BoardError("row " + std::to_string(n) + " is not an array");
    }
    std::vector<int32_t>& line = codes.emplace_back();
    for (size_t m = 0; m < rows[n].size(); ++m) {
      line.push_back(codeOf(rows[n][m], n, m));
    }
  }
  return codes;
}

void checkShape(const CodeRows& codes) {
  for (size_t n = 1; n < codes.size(); ++n) {
    if (codes[n].size() != codes[0].size()) {
      throw BoardError("ragged rows: row " + std::to_string(n) + " has " + counted(codes[n].size(), "cell") +
                       ", row 0 has " + std::to_string(codes[0].size()));
    }
  }
  // The row count is tested first, so codes[0] is not touched on a board without rows; the loop
  // above starts at 1 for the same reason.
  if (codes.size() < 3 || codes[0].size() < 3) {
    throw BoardError("the board needs at least 3 rows of 3 cells, ring included; it has " +
                     counted(codes.size(), "row") + " of " + counted(codes.empty() ? 0 : codes[0].size(), "cell"));
  }
}

// Needs checkShape to have passed, since it takes the width from row 0. On a 3 x 3 board only
// [1,1] lies inside the ring; a blocker in the ring is refused like a tile.
void checkCodes(const CodeRows& codes) {
  const size_t rows = codes.size();
  const size_t columns = codes[0].size();
  for (size_t n = 0; n < rows; ++n) {
    for (size_t m = 0; m < columns; ++m) {
      const int32_t code = codes[n][m];
      const bool ring = n == 0 || n + 1 == rows || m == 0 || m + 1 == columns;
      if (ring && code != kClearedCode) {
        throw BoardError("ring cell " + cellName(n, m) + " holds " + std::to_string(code) +
                         "; the ring must be empty (-1)");
      }
      if (code < 1 && code != kClearedCode && code != kBlockerCode) {
        throw BoardError("cell " + cellName(n, m) + " holds " + std::to_string(code) +
                         "; a code is 1 or more (tile), -1 (empty) or -2 (blocker)");
      }
    }
  }
}

}  // namespace

BoardDocument readBoard(std::istream& in) {
  // A board of 32 x 32 cells takes a few kilobytes; the cap leaves room for a saved level's
  // other members and stops an endless input (a device, a pipe) before it takes all the memory.
  constexpr size_t kMaxBoardBytes = size_t{16} << 20;
  std::string text;
  std::array<char, 64 * 1024> piece;
  // The last, short piece makes read fail yet still counts: 70000 bytes arrive as 65536, then
  // 4464, and the next read gets 0 and ends the loop.
  while (in.read(piece.data(), piece.size()) || in.gcount() > 0) {
    text.append(piece.data(), static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBoardBytes) {
      throw BoardError("the board has more than " + std::to_string(kMaxBoardBytes) + " bytes");
    }
  }
  // Reaching the end also sets the fail bit, so only bad() tells a read error from a normal end.
  if (in.bad()) {
    throw BoardError("cannot read the board");
  }
  BoardDocument board;
  try {
    board.document = eng::readJson(text);
  } catch (const eng::JsonError& e) {
    throw BoardError(std::string("malformed JSON: ") + e.what());
  }
  board.codes = codesOf(rowsOf(board.document));
  checkShape(board.codes);
  checkCodes(board.codes);
  return board;
}

nlohmann::ordered_json withBoard(const BoardDocument& original, const Grid& link) {
  ordered_json document = original.document;
  // Either the whole document or just its "stage" is replaced, so an object's other members and
  // their order are kept.
  ordered_json& rows = document.is_array() ? document : document["stage"];
  rows = codesOfGrid(link);
  return document;
}

nlohmann::ordered_json positionsJson(const Path& path) {
  // Starts as an explicit array so that an empty path gives [] and not null.
  ordered_json positions = ordered_json::array();
  for (const Pos& p : path) {
    positions.push_back({p[0], p[1]});
  }
  return positions;
}

// An empty result means the cell is inside, ring included. With 5 rows of 6 cells, [4,5] is inside
// and [5,0] is not. The codes must have at least one row.
std::string outsideProblem(const CodeRows& codes, const Pos& p) {
  const int rows = static_cast<int>(codes.size());
  const int columns = static_cast<int>(codes[0].size());
  if (p[0] >= 0 && p[0] < rows && p[1] >= 0 && p[1] < columns) {
    return {};
  }
  return "cell [" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "] is outside the grid of " +
         counted(codes.size(), "row") + " by " + counted(codes[0].size(), "column");
}

std::string counted(size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
