#pragma once

// A board written as a table of codes, the form in which a level in progress is saved: one
// entry per cell, ring included; a tile's picture code, -1 for an empty cell, -2 for a blocker.

#include "game/board/BoardTypes.h"

#include <vector>

using CodeRows = std::vector<std::vector<int32_t>>;

// Builds the grid of a code table. The outermost rows and columns become the empty ring whatever
// they hold; every other cell is occupied exactly when its code is not -1 and gets the next id
// in reading order, starting at 1, as a freshly dealt board does.
Grid gridFromCodes(const CodeRows& codes);

// The code table of a grid: each cell's code when it is occupied, -1 when it is empty.
CodeRows codesOfGrid(const Grid& link);
