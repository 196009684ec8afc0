// The shifting rules that close up the gaps a clear leaves: gravity towards a side, compaction
// towards gravity lines, one-cell rotation and the snake.

#include "game/board/G1_Pondro_Link.h"

#include <utility>

namespace {

Grid emptyGridLike(int rows, int columns) {
  const std::vector<linkData> emptyRow(static_cast<std::size_t>(columns), linkData(false));
  return Grid(static_cast<std::size_t>(rows), emptyRow);
}

bool isInnerCell(const Grid& link, const Pos& p) {
  const int rows = static_cast<int>(link.size());
  return p[0] >= 1 && p[0] <= rows - 2 && p[1] >= 1 && p[1] <= static_cast<int>(link[p[0]].size()) - 2;
}

linkData& cellAt(Grid& link, const Pos& p) { return link[p[0]][p[1]]; }
const linkData& cellAt(const Grid& link, const Pos& p) { return link[p[0]][p[1]]; }

// Gravity along one line of `length` inner cells, falling towards `start`: each tile lands as
// far towards the start as the empty cells since the last blocker allow. Blockers stand still.
void closeUpLine(const Grid& from, Grid& to, Pos start, Pos step, int length) {
  int gap = 0;
  for (int k = 0; k < length; ++k) {
    const Pos p{start[0] + k * step[0], start[1] + k * step[1]};
    const linkData& cell = cellAt(from, p);
    if (isBlocker(cell)) {
      cellAt(to, p) = cell;
      gap = 0;
    } else if (!cell.valid) {
      ++gap;
    } else {
      cellAt(to, {p[0] - gap * step[0], p[1] - gap * step[1]}) = cell;
    }
  }
}

// Compaction of one line of `length` cells (ring at both ends) towards index `target`: working
// outwards from the target, every cleared cell takes the nearest uncleared cell beyond it on its
// side of the target.
template <class LineCell>
void compactLineTowards(LineCell lineCell, int length, int target) {
  const int first = 1;
  const int last = length - 2;
  const auto pull = [&](int into, int step) {
    if (into < first || into > last || lineCell(into).code != kClearedCode) {
      return;
    }
    for (int from = into + step; from >= first && from <= last; from += step) {
      if (lineCell(from).code != kClearedCode) {
        std::swap(lineCell(into), lineCell(from));
        return;
      }
    }
  };
  for (int j = 0; j < length; ++j) {
    pull(target - j, -1);
    pull(target + j, 1);
  }
}

// The boustrophedon walk over rows × columns inner cells from the corner `head`: row by row
// (dire 1) or column by column (dire 2), turning into the next row or column at each end. The
// head's side of the board decides the directions; the walk is not checked against the board.
Path snakeWalk(int dire, const Pos& head, int rows, int columns) {
  Path walk;
  if (rows <= 0 || columns <= 0 || (dire != 1 && dire != 2)) {
    return walk;
  }
  const int fromLeft = head[1] < 3 ? 1 : -1;
  const int fromTop = head[0] < 3 ? 1 : -1;
  const auto parity = [](int index) { return index % 2 != 0 ? 1 : -1; };
  int n = head[0];
  int m = head[1];
  const int count = rows * columns;
  walk.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    walk.push_back({n, m});
    if (dire == 1) {
      if (i % columns != 0) {
        m += fromLeft * parity(n);
      } else {
        n += fromTop;
      }
    } else {
      if (i % rows != 0) {
        n += parity(m) * fromLeft * fromTop;
      } else {
        m += fromLeft;
      }
    }
  }
  return walk;
}

}  // namespace

Grid G1_Pondro_Link::linkMove(IDIRE dire, const Grid& link) {
  const int rows = static_cast<int>(link.size());
  const int columns = rows > 0 ? static_cast<int>(link.front().size()) : 0;
  Grid moved = emptyGridLike(rows, columns);
  switch (dire) {
    case IDIRE::left:
      for (int n = 1; n <= rows - 2; ++n) {
        closeUpLine(link, moved, {n, 1}, {0, 1}, columns - 2);
      }
      return moved;
    case IDIRE::right:
      for (int n = 1; n <= rows - 2; ++n) {
        closeUpLine(link, moved, {n, columns - 2}, {0, -1}, columns - 2);
      }
      return moved;
    case IDIRE::top:
      for (int m = 1; m <= columns - 2; ++m) {
        closeUpLine(link, moved, {1, m}, {1, 0}, rows - 2);
      }
      return moved;
    case IDIRE::bottom:
      for (int m = 1; m <= columns - 2; ++m) {
        closeUpLine(link, moved, {rows - 2, m}, {-1, 0}, rows - 2);
      }
      return moved;
  }
  return link;  // no such direction: nothing falls
}

void G1_Pondro_Link::scrollXYStage(Grid& link, int x, int y) {
  const int rows = static_cast<int>(link.size());
  const int columns = rows > 0 ? static_cast<int>(link.front().size()) : 0;
  if (x > 0) {
    for (int n = 1; n <= rows - 2; ++n) {
      compactLineTowards([&](int m) -> linkData& { return link[n][m]; }, columns, x);
    }
  }
  if (y > 0) {
    for (int m = 1; m <= columns - 2; ++m) {
      compactLineTowards([&](int n) -> linkData& { return link[n][m]; }, rows, y);
    }
  }
}

Grid G1_Pondro_Link::scrollStage(const Grid& link, IDIRE dire) {
  switch (dire) {
    case IDIRE::left:
    case IDIRE::right: {
      Grid rotated;
      rotated.reserve(link.size());
      for (const std::vector<linkData>& row : link) {
        rotated.push_back(scrollArr(row, dire == IDIRE::left ? 1 : 2));
      }
      return rotated;
    }
    case IDIRE::top:
      return scrollArr(link, 1);
    case IDIRE::bottom:
      return scrollArr(link, 2);
  }
  return link;
}

void G1_Pondro_Link::swapArr(Grid& data, const Pos& A, const Pos& B) {
  if (isInsideGrid(data, A[0], A[1]) && isInsideGrid(data, B[0], B[1])) {
    std::swap(cellAt(data, A), cellAt(data, B));
  }
}

G1_Pondro_Link::snakeMoveResu G1_Pondro_Link::snakeScroll(const Grid& link, const Pos& end, int dire) {
  const int rows = static_cast<int>(link.size()) - 2;
  const int columns = rows > 0 ? static_cast<int>(link.front().size()) - 2 : 0;
  std::vector<linkData> line = unfoldArr(link, dire, end);
  // Folding back a line that missed some inner cells would drop their tiles.
  if (line.empty() || static_cast<int>(line.size()) != rows * columns) {
    return {false, std::move(line), link};
  }
  snakeMoveResu step = arrLineUp(std::move(line));
  step.resu = foldArr(step.resuOne, dire, end, columns, rows);
  return step;
}

std::vector<linkData> G1_Pondro_Link::unfoldArr(const Grid& link, int dire, const Pos& head) {
  const int rows = static_cast<int>(link.size()) - 2;
  const int columns = rows > 0 ? static_cast<int>(link.front().size()) - 2 : 0;
  std::vector<linkData> line;
  for (const Pos& p : snakeWalk(dire, head, rows, columns)) {
    if (!isInnerCell(link, p)) {
      break;
    }
    line.push_back(cellAt(link, p));
  }
  return line;
}

Grid G1_Pondro_Link::foldArr(const std::vector<linkData>& arr, int dire, const Pos& head, int realX, int realY) {
  Grid folded = emptyGridLike(std::max(realY, 0) + 2, std::max(realX, 0) + 2);
  const Path walk = snakeWalk(dire, head, realY, realX);
  for (std::size_t i = 0; i < walk.size() && i < arr.size(); ++i) {
    if (!isInnerCell(folded, walk[i])) {
      break;
    }
    cellAt(folded, walk[i]) = arr[i];
  }
  return folded;
}

G1_Pondro_Link::snakeMoveResu G1_Pondro_Link::arrLineUp(std::vector<linkData> arr) {
  bool moved = false;
  for (std::size_t p = 1; p < arr.size(); ++p) {
    if (arr[p].code != kClearedCode && arr[p - 1].code == kClearedCode) {
      std::swap(arr[p], arr[p - 1]);
      moved = true;
    }
  }
  return {moved, std::move(arr), {}};
}
