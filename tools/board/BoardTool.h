#pragma once

// pondro-board: looks into boards for level design and for players' saved levels.

#include <iosfwd>
#include <string>
#include <vector>

// Runs the tool on its arguments (without the program's name): answers go to `out`, a refusal
// to `err` in one line. Returns the exit status: 0 done, 2 bad arguments or a bad board.
int runBoardTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
