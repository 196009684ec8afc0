/*
 * Checks the search that joins two cells by a route with at most two corners, together with its
 * helpers for straight lines, single corners, ordering a route and showing a failed one. linkCheck
 * returns the cells of a route in the order the search collects them, and sortPath turns that list
 * into a walk from one end to the other. One table of cases feeds two tests: the first pins the
 * raw list, the second checks the sorted walk. Positions are {row, column}, counted from zero with
 * the outer ring included.
 */
#include "game/board/G1_Pondro_Link.h"

#include "board/BoardFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

struct LinkCase {
  const char* name;
  Picture rows;
  Pos nda;
  Pos ndb;
  Path expected;  // the search's own list, in its order

  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

// The inner area has no gap, so a tile in the middle has no empty neighbour and just the ring is
// free.
const Picture kFullBoard{
    "......", ".abcd.", ".efgh.", ".ijkl.", "......",
};

// Both possible corners, (1,3) and (3,1), are free, so the order of the arguments decides which
// one the route takes.
const Picture kCornerBoard{
    ".....", ".a...", ".....", "...a.", ".....",
};

// Neither pair cell can reach the other with fewer than three corners: a leaves only upwards,
// b only to the right.
const Picture kThreeCornerBoard{
    ".......", ".......", ".#a#...", ".####..", "...#b..", "....#..", ".......",
};

// The lists put cells between the turning points before the ends. From (1,1) to (3,3) by the
// corner (1,3) the result is (1,2), (2,3), then the corner (1,3), then the two ends. The search
// does not compare letters, as the linked neighbours a and b show, so matching tiles is up to the
// caller. Detours are tried from the left or from the top, not by length: the column on the far
// left ring wins over a nearer one on the right.
const LinkCase kLinkCases[] = {
    {"AdjacentInRow", kFullBoard, {1, 1}, {1, 2}, {{1, 1}, {1, 2}}},
    {"AdjacentInColumn", kFullBoard, {2, 3}, {1, 3}, {{2, 3}, {1, 3}}},
    {"SameCell", kFullBoard, {2, 2}, {2, 2}, {}},
    {"EnclosedPairDoesNotLink", kFullBoard, {2, 2}, {3, 3}, {}},
    {"StraightThroughClearedCells",
     {"......", ".a..a.", ".bbbb.", "......"},
     {1, 1},
     {1, 4},
     {{1, 2}, {1, 3}, {1, 1}, {1, 4}}},
    {"ColumnDetourLeftBeforeRight",
     {".......", ".bbbbb.", ".b.a.b.", ".b.#.b.", ".b.a.b.", ".bbbbb.", "......."},
     {2, 3},
     {4, 3},
     {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {4, 3}}},
    {"ColumnDetourUpperTileFirstWhateverTheArgumentOrder",
     {".......", ".bbbbb.", ".b.a.b.", ".b.#.b.", ".b.a.b.", ".bbbbb.", "......."},
     {4, 3},
     {2, 3},
     {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {4, 3}}},
    {"FarLeftRingBeatsNearRightColumn",
     {".......", ".......", "...a...", ".###...", "...a...", ".......", "......."},
     {2, 3},
     {4, 3},
     {{2, 0}, {3, 0}, {4, 0}, {2, 1}, {2, 2}, {4, 1}, {4, 2}, {2, 3}, {4, 3}}},
    {"RowDetourAboveBeforeBelow",
     {"......", "......", ".a#.a.", "......", "......"},
     {2, 4},
     {2, 1},
     {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 4}}},
    {"TopRowThroughTheRing",
     {"......", ".a#.a.", "......"},
     {1, 1},
     {1, 4},
     {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 4}}},
    {"OneCornerInFirstArgumentsRow", kCornerBoard, {1, 1}, {3, 3}, {{1, 2}, {2, 3}, {1, 3}, {1, 1}, {3, 3}}},
    {"OneCornerSwappedArgumentsTakeTheOtherCorner",
     kCornerBoard,
     {3, 3},
     {1, 1},
     {{3, 2}, {2, 1}, {3, 1}, {3, 3}, {1, 1}}},
    {"OneCornerInColumnWhenRowCornerIsOccupied",
     {".....", ".a.b.", ".....", "...a.", "....."},
     {1, 1},
     {3, 3},
     {{2, 1}, {3, 2}, {3, 1}, {1, 1}, {3, 3}}},
    {"TwoCornersFirstOnFirstArgumentsColumn",
     {".......", ".......", "..a.#..", ".......", "..#.a..", ".......", "......."},
     {2, 2},
     {4, 4},
     {{3, 3}, {3, 4}, {2, 2}, {3, 2}, {4, 4}}},
    {"TwoCornersFirstOnFirstArgumentsRowWhenItsColumnIsWalled",
     {".......", "..#....", "..a.#..", "..#....", "..#.a..", ".......", "......."},
     {2, 2},
     {4, 4},
     {{3, 3}, {4, 3}, {2, 2}, {2, 3}, {4, 4}}},
    {"ThreeCornersDoNotLink", kThreeCornerBoard, {2, 2}, {4, 4}, {}},
    {"EndOutsideTheGrid", kFullBoard, {0, 0}, {-1, 0}, {}},
    {"FarEndOutsideTheGrid", kFullBoard, {1, 1}, {1, 9}, {}},
};

class LinkCheckTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkCheckTest, ReturnsTheFirstPathInSearchOrder) {
  const LinkCase& c = GetParam();
  EXPECT_THAT(G1_Pondro_Link::linkCheck(c.nda, c.ndb, board(c.rows)), ElementsAreArray(c.expected));
}

TEST_P(LinkCheckTest, SortedPathWalksFromOneEndToTheOther) {
  const LinkCase& c = GetParam();
  const Path raw = G1_Pondro_Link::linkCheck(c.nda, c.ndb, board(c.rows));
  const Path walk = G1_Pondro_Link::sortPath(raw);
  // Sorting may reorder the cells but must neither drop nor add one, for an empty list too.
  EXPECT_THAT(walk, UnorderedElementsAreArray(raw));
  // front() and back() are undefined on an empty vector, so cases without a route end here.
  if (raw.empty()) {
    return;
  }
  // Which end comes first depends on sortPath's own rule and not on the argument order, so both
  // orders are accepted.
  EXPECT_THAT((Path{walk.front(), walk.back()}), UnorderedElementsAreArray({c.nda, c.ndb}));
  for (size_t i = 1; i < walk.size(); ++i) {
    EXPECT_TRUE(G1_Pondro_Link::checkAdjoin(walk[i - 1], walk[i])) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Board, LinkCheckTest, testing::ValuesIn(kLinkCases), CaseName{});

TEST(LinkCheck, StaysInsideTheGrid) {
  // Occupying the ring leaves the pair nothing but the world beyond the grid.
  Grid walled = board({".....", ".a#a.", "....."});
  // Cells with id 0 become occupied through valid alone. The blocker at (1,2) closes the direct
  // way, so a route could now lead just through positions outside the grid.
  for (std::vector<linkData>& row : walled) {
    for (linkData& cell : row) {
      cell.valid = cell.valid || cell.id == 0;
    }
  }
  EXPECT_TRUE(G1_Pondro_Link::linkCheck({1, 1}, {1, 3}, walled).empty());
}

TEST(LinkCheck, OnlyValidDecidesWhetherACellBlocks) {
  Grid link = board({".....", ".a.a.", "....."});
  // A reference into link, so the changes below are seen by both searches.
  linkData& middle = link[1][2];
  middle.code = 5;  // empty whatever its code
  EXPECT_THAT(G1_Pondro_Link::linkCheck({1, 1}, {1, 3}, link), ElementsAreArray<Pos>({{1, 2}, {1, 1}, {1, 3}}));
  middle.valid = true;
  middle.code = kClearedCode;  // occupied whatever its code
  // With the middle occupied the route moves up into the ring, because the row above is tried
  // before the row below.
  EXPECT_THAT(G1_Pondro_Link::linkCheck({1, 1}, {1, 3}, link),
              ElementsAreArray<Pos>({{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 3}}));
}

struct LineCase {
  const char* name;
  Pos a;
  Pos b;
  // nullopt means that something stands in between, while an empty Path means a clear line with no
  // cell to report; the two must not be merged.
  std::optional<Path> expected;

  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class CheckLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CheckLineTest, TellsBlockedFromClear) {
  const Grid link = board({
      "......",
      ".a#a..",
      ".b.b..",
      ".cdc..",
      "......",
  });
  const LineCase& c = GetParam();
  // The two ends are not examined, so occupied neighbours count as clear. The cells come in
  // increasing order whichever end is given first: from (4,4) to (1,4) the answer is (2,4), (3,4).
  // Cells that share neither row nor column also give an empty Path, so a caller has to check the
  // alignment itself.
  EXPECT_EQ(G1_Pondro_Link::checkLine(c.a[0], c.a[1], c.b[0], c.b[1], link), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Board, CheckLineTest,
                         testing::Values(LineCase{"BlockerBetween", {1, 1}, {1, 3}, std::nullopt},
                                         LineCase{"TileBetween", {3, 1}, {3, 3}, std::nullopt},
                                         LineCase{"ClearedCellBetween", {2, 3}, {2, 1}, Path{{2, 2}}},
                                         LineCase{"ClearColumnInIncreasingOrder", {4, 4}, {1, 4}, Path{{2, 4}, {3, 4}}},
                                         LineCase{"BlockedColumn", {1, 1}, {3, 1}, std::nullopt},
                                         LineCase{"Adjacent", {1, 1}, {1, 2}, Path{}},
                                         LineCase{"SameCell", {1, 1}, {1, 1}, Path{}},
                                         LineCase{"GeneralPositionIsClearNotBlocked", {1, 1}, {3, 3}, Path{}}),
                         CaseName{});

TEST(CheckOneTurn, FindsNoCornerBetweenAlignedCells) {
  const Grid link = board({".....", ".a.a.", "....."});
  EXPECT_TRUE(G1_Pondro_Link::checkOneTurn(1, 1, 1, 3, link).empty());
  // The corner (1,3) holds a tile, so the turn is at (0,1). The result has the cell between, then
  // the corner, and leaves out both ends.
  EXPECT_THAT(G1_Pondro_Link::checkOneTurn(1, 1, 0, 3, link), ElementsAreArray<Pos>({{0, 2}, {0, 1}}));
}

TEST(SortPath, StartsAtTheEndWithTheSmallerRow) {
  const Grid link = board({"......", "......", "......", ".a....", "......", "....a.", "......"});
  const Path expected{{3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 4}, {5, 4}};
  EXPECT_THAT(G1_Pondro_Link::sortPath(G1_Pondro_Link::linkCheck({3, 1}, {5, 4}, link)), ElementsAreArray(expected));
  // Swapping the arguments moves the corner from (3,4) to (5,1), yet the sorted walk still starts
  // at (3,1), the end with the smaller row.
  const Path reversedSearch = G1_Pondro_Link::linkCheck({5, 4}, {3, 1}, link);
  EXPECT_THAT(G1_Pondro_Link::sortPath(reversedSearch),
              ElementsAreArray<Pos>({{3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}));
}

TEST(SortPath, StartsAtTheSecondEndWhenBothShareARow) {
  // The ends are the cells with one neighbour in the list, here (1,1) and then (1,4); with equal
  // rows the one listed later starts the walk.
  EXPECT_THAT(G1_Pondro_Link::sortPath({{1, 2}, {1, 3}, {1, 1}, {1, 4}}),
              ElementsAreArray<Pos>({{1, 4}, {1, 3}, {1, 2}, {1, 1}}));
}

TEST(SortPath, LeavesWhatIsNoChainAsItIs) {
  const Path pair{{1, 2}, {1, 1}};
  EXPECT_EQ(G1_Pondro_Link::sortPath(pair), pair);
  // Without a cell that has a single neighbour there is no end to start from, so the list comes
  // back unchanged.
  const Path ring{{1, 1}, {1, 2}, {2, 2}, {2, 1}};  // every cell has two neighbours
  EXPECT_EQ(G1_Pondro_Link::sortPath(ring), ring);
}

TEST(ErrorPath, LinksFromAnEmptyNeighbourOfTheFirstEnd) {
  // a's only empty neighbour is above it; from there a two-corner route reaches b.
  const Path expected{{1, 3}, {1, 4}, {2, 5}, {3, 5}, {4, 5}, {1, 2}, {1, 5}, {4, 4}, {2, 2}};
  // The walk is (2,2), (1,2), right to (1,5), down to (4,5) and left to (4,4). The search from
  // (1,2) supplies the list, and the real first end is appended last.
  EXPECT_THAT(G1_Pondro_Link::errorPath({2, 2}, {4, 4}, board(kThreeCornerBoard), false), ElementsAreArray(expected));
}

TEST(ErrorPath, DirectLineIgnoresTheBoard) {
  const Grid link = board(kThreeCornerBoard);
  // The bend at (2,4) lies in the first end's row, and the cells (2,3) and (3,4) are listed
  // although blockers stand there. Ends in one row give just the two ends, without the cells
  // between.
  EXPECT_THAT(G1_Pondro_Link::errorPath({2, 2}, {4, 4}, link, true),
              ElementsAreArray<Pos>({{2, 2}, {4, 4}, {2, 3}, {3, 4}, {2, 4}}));
  EXPECT_THAT(G1_Pondro_Link::errorPath({3, 1}, {3, 4}, link, true), ElementsAreArray<Pos>({{3, 1}, {3, 4}}));
}

TEST(ErrorPath, FallsBackToTheDirectLineWhenNoNeighbourLinks) {
  const Grid link = board(kFullBoard);
  // Tile (2,2) is surrounded by tiles, so no neighbour can start a search and the bend at (2,3) is
  // returned although it is occupied.
  EXPECT_THAT(G1_Pondro_Link::errorPath({2, 2}, {3, 3}, link, false), ElementsAreArray<Pos>({{2, 2}, {3, 3}, {2, 3}}));
}

}  // namespace
