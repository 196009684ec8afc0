#pragma once

// The board algorithms: the link path search, the shuffle and the dead-board queries, and the
// shifting rules that close up gaps after a clear. Stateless; every operation takes the grid.
//
// The search tries a fixed sequence of cases with a fixed order of candidates and returns the
// first path found, not the shortest, so the same board always yields the same path and the
// same hint. It reads only `valid`: matching codes is the caller's decision.

#include "game/board/BoardTypes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class G1_Pondro_Link {
 public:
  // Uniform draws from [0, 1). The caller owns the generator, so a seeded game replays exactly.
  using Random = std::function<double()>;

  // One step of the snake rule.
  struct snakeMoveResu {
    bool isMove = false;            // some tile moved
    std::vector<linkData> resuOne;  // the inner cells unfolded into one line
    Grid resu;                      // the line folded back into a board
  };

  // ---- Link path search -------------------------------------------------------------------

  // The cells strictly between A and B when they share a row or a column, or none when one of
  // them is occupied. Cells that share neither row nor column give an empty list.
  static std::optional<Path> checkLine(int An, int Am, int Bn, int Bm, const Grid& link);

  // The first route from A to B with exactly one corner, the corner in A's row tried first:
  // the cells between A and the corner, between B and the corner, then the corner. Empty when
  // there is none or A and B are aligned.
  static Path checkOneTurn(int An, int Am, int Bn, int Bm, const Grid& link);

  // The first link path from nda to ndb with at most two corners, running through empty cells
  // and the ring but never beyond it. The cells come unordered, the two ends last; an empty
  // list means no link. Not symmetric: swapping the ends may find another path.
  static Path linkCheck(const Pos& nda, const Pos& ndb, const Grid& link);

  // True when A and B are horizontal or vertical neighbours.
  static bool checkAdjoin(const Pos& A, const Pos& B);

  // Puts the cells of a path in walking order, starting from the end with the smaller row
  // (the end listed second when both share a row). Paths of up to two cells, and lists that
  // are no chain with two ends, come back as they are.
  static Path sortPath(Path arr);

  // The line to show for a pair that does not link: a link from an empty neighbour of one end
  // to the other end when there is one (unless `direct`), otherwise the straight or one-corner
  // line between the ends drawn through whatever lies between them.
  static Path errorPath(const Pos& nda, const Pos& ndb, const Grid& link, bool direct);

  // The cells strictly between two aligned cells in increasing order, without looking at the
  // board; empty for cells in general position.
  static Path getLinePoint(const Pos& A, const Pos& B);

  // ---- Dead board and shuffle -------------------------------------------------------------

  // True when no remaining tile is left (blockers do not count).
  static bool checkOver(const Grid& link);

  // The number of remaining tiles.
  static int32_t getResidue(const Grid& link);

  // The board with its remaining tiles shuffled among the cells they occupy: one pass along
  // the rows, then one down the columns, where each tile changes places with the first later
  // tile whose draw exceeds one half. Empty cells, the ring and blockers stay put. A board of
  // fewer than 3 remaining tiles is returned unchanged.
  static Grid linkUpset(Grid link, const Random& random);

  // The first linkable pair [A, B]: A the first tile in reading order that links with a later
  // tile of the same code, B the first such partner. Tiles whose levelModeProp is 2 take no
  // part. Empty when no pair links, i.e. the board is dead.
  static Path checkHasLink(const Grid& link);

  // ---- Shifting ---------------------------------------------------------------------------

  // Gravity towards the side `dire`: within every stretch of a row (or column) between
  // blockers the tiles close up, keeping their order.
  static Grid linkMove(IDIRE dire, const Grid& link);

  // Compaction towards gravity lines, in place: tiles on both sides of column x close up
  // towards it when x > 0, then likewise towards row y when y > 0. Cleared cells are told by
  // code -1, so a blocker moves like a tile.
  static void scrollXYStage(Grid& link, int x, int y);

  // Rotates the inner cells of every row (left, right) or the inner rows (top, bottom) by one
  // cell, wrapping around; the ring keeps its place.
  static Grid scrollStage(const Grid& link, IDIRE dire);

  // Rotates the inner elements of a list (all but the first and the last) by one position:
  // towards the start for dire 1, towards the end for dire 2. Any other dire changes nothing.
  template <class T>
  static std::vector<T> scrollArr(const std::vector<T>& arr, int dire);

  // Exchanges the records of cells A and B.
  static void swapArr(Grid& data, const Pos& A, const Pos& B);

  // One step of the snake rule: the inner cells, read as one boustrophedon line from the
  // corner `end` (row by row for dire 1, column by column for dire 2), move one step towards
  // the start of the line wherever a cleared cell precedes them. Repeat while isMove. A head
  // from which the line does not cover the inner area leaves the board as it is.
  static snakeMoveResu snakeScroll(const Grid& link, const Pos& end, int dire);

  // The inner cells along the snake line from `head`; reading stops at the first position
  // outside the inner area.
  static std::vector<linkData> unfoldArr(const Grid& link, int dire, const Pos& head);

  // A fresh board of realX × realY inner cells with `arr` written along the snake line.
  static Grid foldArr(const std::vector<linkData>& arr, int dire, const Pos& head, int realX, int realY);

  // One pass along the line: every tile directly behind a cleared cell moves up by one.
  static snakeMoveResu arrLineUp(std::vector<linkData> arr);
};

template <class T>
std::vector<T> G1_Pondro_Link::scrollArr(const std::vector<T>& arr, int dire) {
  std::vector<T> rotated = arr;
  if (rotated.size() < 3) {
    return rotated;
  }
  const auto first = rotated.begin() + 1;
  const auto end = rotated.end() - 1;
  if (dire == 1) {
    std::rotate(first, first + 1, end);
  } else if (dire == 2) {
    std::rotate(first, end - 1, end);
  }
  return rotated;
}
