// The link path search. The search decides with cheap cell tests first and builds the path only
// for the route it returns: a dead pair is tested many times per move (hints, dead-board checks).

#include "game/board/G1_Pondro_Link.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// A cell a path may pass: empty and inside the grid, so a route can use the ring but not
// what lies beyond it.
bool isOpen(const Grid& link, int n, int m) { return isInsideGrid(link, n, m) && !link[n][m].valid; }

bool isOpen(const Grid& link, const Pos& p) { return isOpen(link, p[0], p[1]); }

// Visits the cells strictly between two aligned cells in increasing order while `visit` returns
// true; tells whether every visit did. Cells in general position have nothing between them.
template <class Visit>
bool forEachBetween(const Pos& a, const Pos& b, Visit visit) {
  if (a[0] == b[0]) {
    for (int m = std::min(a[1], b[1]) + 1; m < std::max(a[1], b[1]); ++m) {
      if (!visit(Pos{a[0], m})) {
        return false;
      }
    }
  } else if (a[1] == b[1]) {
    for (int n = std::min(a[0], b[0]) + 1; n < std::max(a[0], b[0]); ++n) {
      if (!visit(Pos{n, a[1]})) {
        return false;
      }
    }
  }
  return true;
}

bool isLineClear(const Grid& link, const Pos& a, const Pos& b) {
  return forEachBetween(a, b, [&](const Pos& p) { return isOpen(link, p); });
}

void appendLine(Path& path, const Pos& a, const Pos& b) {
  forEachBetween(a, b, [&](const Pos& p) {
    path.push_back(p);
    return true;
  });
}

// The corner of the first one-corner route from a to b: the one in a's row, then the one in
// a's column.
std::optional<Pos> oneTurnCorner(const Grid& link, const Pos& a, const Pos& b) {
  if (a[0] == b[0] || a[1] == b[1]) {
    return std::nullopt;
  }
  for (const Pos& corner : {Pos{a[0], b[1]}, Pos{b[0], a[1]}}) {
    if (isOpen(link, corner) && isLineClear(link, a, corner) && isLineClear(link, b, corner)) {
      return corner;
    }
  }
  return std::nullopt;
}

void appendOneTurn(Path& path, const Pos& a, const Pos& b, const Pos& corner) {
  appendLine(path, a, corner);
  appendLine(path, b, corner);
  path.push_back(corner);
}

// How the detour search sees a pair on one line, a row or a column: lineOf(p) is the index of
// the line that p lies on, alongOf(p) its index along that line. Detours run along parallel
// lines, so one search serves both orientations.
struct LineFrame {
  bool linesAreRows;

  int lineOf(const Pos& p) const { return linesAreRows ? p[0] : p[1]; }
  int alongOf(const Pos& p) const { return linesAreRows ? p[1] : p[0]; }
  Pos at(int line, int along) const { return linesAreRows ? Pos{line, along} : Pos{along, line}; }
  int lineCount(const Grid& link) const { return static_cast<int>(linesAreRows ? link.size() : link.front().size()); }
};

// The first parallel line through which t and u (t before u along their line) link with two
// corners: the lines before theirs, nearest first, then the lines after it. Walking away from
// the pair stops at the first line whose cell beside t or u is occupied, since every route
// further out would have to cross that cell.
std::optional<int> firstDetourLine(const Grid& link, const LineFrame& frame, const Pos& t, const Pos& u) {
  const int home = frame.lineOf(t);
  for (const int step : {-1, 1}) {
    for (int line = home + step; line >= 0 && line < frame.lineCount(link); line += step) {
      const Pos cornerT = frame.at(line, frame.alongOf(t));
      const Pos cornerU = frame.at(line, frame.alongOf(u));
      if (!isOpen(link, cornerT) || !isOpen(link, cornerU)) {
        break;
      }
      if (isLineClear(link, cornerT, cornerU)) {
        return line;
      }
    }
  }
  return std::nullopt;
}

// Two cells of one row or one column: adjacent, straight, or a detour through a parallel line.
Path linkInLine(const Grid& link, const LineFrame& frame, const Pos& nda, const Pos& ndb) {
  if (std::abs(frame.alongOf(nda) - frame.alongOf(ndb)) == 1) {
    return {nda, ndb};
  }
  Path path;
  if (isLineClear(link, nda, ndb)) {
    appendLine(path, nda, ndb);
    path.push_back(nda);
    path.push_back(ndb);
    return path;
  }
  const bool ndaFirst = frame.alongOf(nda) < frame.alongOf(ndb);
  const Pos& t = ndaFirst ? nda : ndb;
  const Pos& u = ndaFirst ? ndb : nda;
  const std::optional<int> line = firstDetourLine(link, frame, t, u);
  if (!line) {
    return path;
  }
  const Pos cornerT = frame.at(*line, frame.alongOf(t));
  const Pos cornerU = frame.at(*line, frame.alongOf(u));
  // The detour itself, from the corner beside t to the one beside u, both included.
  appendLine(path, frame.at(*line, frame.alongOf(t) - 1), frame.at(*line, frame.alongOf(u) + 1));
  appendLine(path, t, cornerT);
  appendLine(path, u, cornerU);
  path.push_back(t);
  path.push_back(u);
  return path;
}

struct TwoCorners {
  Pos first;   // on nda's row or column
  Pos second;  // the corner of the one-corner route from ndb to the first
};

// The first two-corner route whose first corner lies on nda's column (alongColumn) or row.
// Candidates alternate forward and backward at growing distance from nda; a direction ends at
// the first occupied cell or the edge of the grid, since every candidate beyond it would need
// a straight line from nda across that cell.
std::optional<TwoCorners> twoTurnCorners(const Grid& link, const Pos& nda, const Pos& ndb, bool alongColumn) {
  bool forwardOpen = true;
  bool backwardOpen = true;
  for (int k = 1; forwardOpen || backwardOpen; ++k) {
    for (const int step : {k, -k}) {
      bool& open = step > 0 ? forwardOpen : backwardOpen;
      if (!open) {
        continue;
      }
      const Pos first = alongColumn ? Pos{nda[0] + step, nda[1]} : Pos{nda[0], nda[1] + step};
      if (!isOpen(link, first)) {
        open = false;
        continue;
      }
      if (const std::optional<Pos> second = oneTurnCorner(link, ndb, first)) {
        return TwoCorners{first, *second};
      }
    }
  }
  return std::nullopt;
}

// Two cells in general position: one corner, else two corners with the first on nda's column,
// else two corners with the first on nda's row.
Path linkAcross(const Grid& link, const Pos& nda, const Pos& ndb) {
  Path path;
  if (const std::optional<Pos> corner = oneTurnCorner(link, nda, ndb)) {
    appendOneTurn(path, nda, ndb, *corner);
    path.push_back(nda);
    path.push_back(ndb);
    return path;
  }
  for (const bool alongColumn : {true, false}) {
    if (const std::optional<TwoCorners> corners = twoTurnCorners(link, nda, ndb, alongColumn)) {
      appendLine(path, nda, corners->first);
      appendOneTurn(path, ndb, corners->first, corners->second);
      path.push_back(nda);
      path.push_back(corners->first);
      path.push_back(ndb);
      return path;
    }
  }
  return path;
}

// The path from a neighbour of `from` to `to`, followed by `from`, for the first empty
// neighbour (right, below, left, above) that links with `to`.
std::optional<Path> linkFromNeighbour(const Grid& link, const Pos& from, const Pos& to) {
  for (const Pos& offset : {Pos{0, 1}, Pos{1, 0}, Pos{0, -1}, Pos{-1, 0}}) {
    const Pos neighbour{from[0] + offset[0], from[1] + offset[1]};
    if (!isOpen(link, neighbour)) {
      continue;
    }
    Path path = G1_Pondro_Link::linkCheck(neighbour, to, link);
    if (!path.empty()) {
      path.push_back(from);
      return path;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Path> G1_Pondro_Link::checkLine(int An, int Am, int Bn, int Bm, const Grid& link) {
  const Pos a{An, Am};
  const Pos b{Bn, Bm};
  if (!isLineClear(link, a, b)) {
    return std::nullopt;
  }
  return getLinePoint(a, b);
}

Path G1_Pondro_Link::checkOneTurn(int An, int Am, int Bn, int Bm, const Grid& link) {
  const Pos a{An, Am};
  const Pos b{Bn, Bm};
  Path path;
  if (const std::optional<Pos> corner = oneTurnCorner(link, a, b)) {
    appendOneTurn(path, a, b, *corner);
  }
  return path;
}

Path G1_Pondro_Link::linkCheck(const Pos& nda, const Pos& ndb, const Grid& link) {
  if (nda == ndb || !isInsideGrid(link, nda[0], nda[1]) || !isInsideGrid(link, ndb[0], ndb[1])) {
    return {};
  }
  if (nda[1] == ndb[1]) {
    return linkInLine(link, LineFrame{false}, nda, ndb);
  }
  if (nda[0] == ndb[0]) {
    return linkInLine(link, LineFrame{true}, nda, ndb);
  }
  return linkAcross(link, nda, ndb);
}

bool G1_Pondro_Link::checkAdjoin(const Pos& A, const Pos& B) {
  return (A[0] == B[0] && std::abs(A[1] - B[1]) == 1) || (A[1] == B[1] && std::abs(A[0] - B[0]) == 1);
}

Path G1_Pondro_Link::sortPath(Path arr) {
  if (arr.size() <= 2) {
    return arr;
  }
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < arr.size() && ends.size() < 2; ++i) {
    const auto neighbours =
        std::count_if(arr.begin(), arr.end(), [&](const Pos& other) { return checkAdjoin(arr[i], other); });
    if (neighbours == 1) {
      ends.push_back(i);
    }
  }
  if (ends.size() < 2) {
    return arr;
  }
  const std::size_t start = arr[ends[0]][0] < arr[ends[1]][0] ? ends[0] : ends[1];
  Path walk{arr[start]};
  walk.reserve(arr.size());
  arr.erase(arr.begin() + static_cast<std::ptrdiff_t>(start));
  // The last remaining cell is the far end; it follows whatever the walk reached.
  while (arr.size() > 1) {
    const auto next = std::find_if(arr.begin(), arr.end(), [&](const Pos& p) { return checkAdjoin(walk.back(), p); });
    if (next == arr.end()) {
      break;
    }
    walk.push_back(*next);
    arr.erase(next);
  }
  walk.insert(walk.end(), arr.begin(), arr.end());
  return walk;
}

Path G1_Pondro_Link::errorPath(const Pos& nda, const Pos& ndb, const Grid& link, bool direct) {
  if (!direct) {
    if (std::optional<Path> path = linkFromNeighbour(link, nda, ndb)) {
      return std::move(*path);
    }
    if (std::optional<Path> path = linkFromNeighbour(link, ndb, nda)) {
      return std::move(*path);
    }
  }
  Path path{nda, ndb};
  if (nda[0] != ndb[0] && nda[1] != ndb[1]) {
    appendOneTurn(path, nda, ndb, Pos{nda[0], ndb[1]});
  }
  return path;
}

Path G1_Pondro_Link::getLinePoint(const Pos& A, const Pos& B) {
  Path path;
  appendLine(path, A, B);
  return path;
}
