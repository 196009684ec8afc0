#pragma once

// Boards as JSON for pondro-board: either the saved level's object {"stage": [[…], …], …} or a
// bare array of rows, one code per cell, ring included.

#include "game/board/BoardCodes.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <stdexcept>
#include <string>

// Input the tool cannot work with; its message names the problem in one line.
class BoardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BoardDocument {
  nlohmann::ordered_json document;  // as read, so that a board is written back in its own format
  CodeRows codes;
};

// Reads and checks a board: rectangular, at least 3 and at most 32 rows and columns with the
// ring, every code a tile (1 and up), -1 or -2, and the ring empty. Throws BoardError.
BoardDocument readBoard(std::istream& in);

// The document with its board replaced by the codes of `link`.
nlohmann::ordered_json withBoard(const BoardDocument& original, const Grid& link);

// A list of positions as [[n, m], …].
nlohmann::ordered_json positionsJson(const Path& path);

// Why p names no cell of the board, in one line; empty when it names one.
std::string outsideProblem(const CodeRows& codes, const Pos& p);

// "1 row", "3 rows": a count with its noun in agreement (nouns that take an s).
std::string counted(size_t count, const std::string& noun);
