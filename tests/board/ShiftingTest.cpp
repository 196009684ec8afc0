/*
 * Checks the operations that move tiles about a board after or between matches: closing up in a
 * direction, closing up towards a line, rotating rows or columns, swapping two cells and moving
 * tiles along a snake-shaped line. For the snake, unfoldArr reads the inner area as one line,
 * arrLineUp moves tiles in such a line up by one, and snakeScroll applies one such step to a
 * board. Some operations return a new Grid while others change the one passed in, so the tests
 * keep a copy where they need the earlier state.
 */
#include "game/board/G1_Pondro_Link.h"

#include "board/BoardFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

struct MoveCase {
  const char* name;
  IDIRE dire;
  Picture before;
  Picture after;

  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

// Shared by the Top and Bottom cases. In column 1 a and c close up to rows 1 and 2, or drop to
// rows 2 and 3; in column 2 the blocker under b keeps it in row 1 both ways.
const Picture kColumns{"....", ".ab.", "..#.", ".c..", "...."};

class LinkMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(LinkMoveTest, ClosesUpTilesBetweenBlockers) {
  const MoveCase& c = GetParam();
  // Blockers stay put and divide a line into parts that close up separately. In LeftWithBlocker a
  // goes from column 2 to 1, while b goes from 5 to 4 and stops beside the blocker.
  EXPECT_EQ(picture(G1_Pondro_Link::linkMove(c.dire, board(c.before))), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Board, LinkMoveTest,
    testing::Values(
        MoveCase{"Left", IDIRE::left, {"......", ".a.b..", "......"}, {"......", ".ab...", "......"}},
        MoveCase{"LeftWithBlocker", IDIRE::left, {".......", "..a#.b.", "......."}, {".......", ".a.#b..", "......."}},
        MoveCase{
            "RightWithBlocker", IDIRE::right, {".......", ".a.#b..", "......."}, {".......", "..a#.b.", "......."}},
        MoveCase{"Top", IDIRE::top, kColumns, {"....", ".ab.", ".c#.", "....", "...."}},
        MoveCase{"Bottom", IDIRE::bottom, kColumns, {"....", "..b.", ".a#.", ".c..", "...."}}),
    CaseName{});

TEST(LinkMove, MovesTheRecordWithItsIdentity) {
  const Grid before = board({"......", ".a.b..", "......"});
  const Grid after = G1_Pondro_Link::linkMove(IDIRE::left, before);
  // The comparison covers the whole record and not just the letter, so a move that rebuilt the
  // tile from its code would fail.
  EXPECT_EQ(after[1][2], before[1][3]);
  EXPECT_FALSE(after[1][3].valid);
}

struct CompactCase {
  const char* name;
  // The column that tiles close up towards, with 0 for none; y is the same for rows.
  int x;
  int y;
  Picture before;
  Picture after;

  friend void PrintTo(const CompactCase& c, std::ostream* os) { *os << c.name; }
};

class ScrollXYStageTest : public testing::TestWithParam<CompactCase> {};

TEST_P(ScrollXYStageTest, ClosesUpTowardsTheGravityLines) {
  const CompactCase& c = GetParam();
  Grid link = board(c.before);
  // Changes the grid in place, unlike linkMove. With x = 2 the row .a.b.. becomes ..ab..: a moves
  // into the empty column 2 and b already stands next to it. Blockers travel along here, and a
  // line beyond the board changes nothing.
  G1_Pondro_Link::scrollXYStage(link, c.x, c.y);
  EXPECT_EQ(picture(link), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Board, ScrollXYStageTest,
    testing::Values(
        CompactCase{"TowardsLastColumn", 4, 0, {"......", ".a.b..", "......"}, {"......", "...ab.", "......"}},
        CompactCase{"FromBothSides", 2, 0, {"......", ".a.b..", "......"}, {"......", "..ab..", "......"}},
        CompactCase{"BlockersMoveToo", 4, 0, {"......", ".#.a..", "......"}, {"......", "...#a.", "......"}},
        CompactCase{"TowardsFirstRow",
                    0,
                    1,
                    {"...", "...", ".a.", "...", ".b.", "..."},
                    {"...", ".a.", ".b.", "...", "...", "..."}},
        CompactCase{"NoLines", 0, 0, {"......", ".a.b..", "......"}, {"......", ".a.b..", "......"}},
        CompactCase{"LineBeyondTheBoard", 40, 40, {"......", ".a.b..", "......"}, {"......", ".a.b..", "......"}}),
    CaseName{});

TEST(ScrollArr, RotatesTheInnerElementsByOne) {
  const std::vector<int> line{0, 1, 2, 3, 4};
  // The first and last elements belong to the ring and stay. Mode 1 takes the first inner element
  // to the back (1 2 3 becomes 2 3 1), mode 2 takes the last to the front, and the value 3 does
  // nothing.
  EXPECT_THAT(G1_Pondro_Link::scrollArr(line, 1), ElementsAre(0, 2, 3, 1, 4));
  EXPECT_THAT(G1_Pondro_Link::scrollArr(line, 2), ElementsAre(0, 3, 1, 2, 4));
  EXPECT_EQ(G1_Pondro_Link::scrollArr(line, 3), line);
  // Lines of up to two elements have nothing between their ends, so there is nothing to rotate.
  for (const std::vector<int>& shortLine : {std::vector<int>{}, std::vector<int>{7}, std::vector<int>{7, 8}}) {
    EXPECT_EQ(G1_Pondro_Link::scrollArr(shortLine, 1), shortLine);
  }
}

TEST(ScrollStage, RotatesRowsOrColumnsKeepingTheRing) {
  const Grid link = board({".....", ".abc.", ".def.", ".ghi.", "....."});
  // Nothing is lost at the edge: what leaves on one side enters on the other, so abc becomes bca,
  // and with top the first row reappears as the last.
  EXPECT_EQ(picture(G1_Pondro_Link::scrollStage(link, IDIRE::left)),
            (Picture{".....", ".bca.", ".efd.", ".hig.", "....."}));
  EXPECT_EQ(picture(G1_Pondro_Link::scrollStage(link, IDIRE::right)),
            (Picture{".....", ".cab.", ".fde.", ".igh.", "....."}));
  EXPECT_EQ(picture(G1_Pondro_Link::scrollStage(link, IDIRE::top)),
            (Picture{".....", ".def.", ".ghi.", ".abc.", "....."}));
  EXPECT_EQ(picture(G1_Pondro_Link::scrollStage(link, IDIRE::bottom)),
            (Picture{".....", ".ghi.", ".abc.", ".def.", "....."}));
}

TEST(SwapArr, ExchangesRecordsInsideTheGrid) {
  Grid link = board({".....", ".ab..", "....."});
  const Grid before = link;
  G1_Pondro_Link::swapArr(link, {1, 1}, {1, 2});
  EXPECT_EQ(link[1][1], before[1][2]);
  EXPECT_EQ(link[1][2], before[1][1]);
  // Column 9 lies outside the five columns, so the call must leave the grid as the first swap made
  // it.
  G1_Pondro_Link::swapArr(link, {1, 1}, {1, 9});
  EXPECT_EQ(link[1][1], before[1][2]);
}

std::string codesAlong(const std::vector<linkData>& line) {
  std::string codes;
  for (const linkData& cell : line) {
    // Code 1 becomes 'a', 2 becomes 'b' and so on, which gives the letters of the drawn boards; a
    // cell that is not valid shows as a dot whatever its code.
    codes += cell.valid ? static_cast<char>('a' + cell.code - 1) : '.';
  }
  return codes;
}

struct UnfoldCase {
  const char* name;
  // 1 reads row by row and 2 column by column; the value 3 yields an empty line.
  int dire;
  Pos head;
  const char* line;

  friend void PrintTo(const UnfoldCase& c, std::ostream* os) { *os << c.name; }
};

class UnfoldArrTest : public testing::TestWithParam<UnfoldCase> {};

TEST_P(UnfoldArrTest, ReadsTheSnakeLineFromTheHead) {
  const Grid link = board({".....", ".abc.", ".def.", ".ghi.", "....."});
  // Each row or column is read against the one before it, so neighbours in the line are neighbours
  // on the board. From the top left by rows that is abc, then fed, then ghi.
  EXPECT_EQ(codesAlong(G1_Pondro_Link::unfoldArr(link, GetParam().dire, GetParam().head)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Board, UnfoldArrTest,
                         testing::Values(UnfoldCase{"RowsFromTopLeft", 1, {1, 1}, "abcfedghi"},
                                         UnfoldCase{"RowsFromTopRight", 1, {1, 3}, "cbadefihg"},
                                         UnfoldCase{"RowsFromBottomLeft", 1, {3, 1}, "ghifedabc"},
                                         UnfoldCase{"RowsFromBottomRight", 1, {3, 3}, "ihgdefcba"},
                                         UnfoldCase{"ColumnsFromTopLeft", 2, {1, 1}, "adghebcfi"},
                                         UnfoldCase{"ColumnsFromBottomLeft", 2, {3, 1}, "gdabehifc"},
                                         // With an odd number of columns the column-wise line from a right corner
                                         // leads straight out of the inner area.
                                         UnfoldCase{"ColumnsFromTopRightStopAtTheRing", 2, {1, 3}, "c"},
                                         UnfoldCase{"NoSuchOrder", 3, {1, 1}, ""}),
                         CaseName{});

TEST(ArrLineUp, MovesEveryTileBehindAGapUpByOne) {
  const Grid link = board({"......", ".ab.c.", "......"});
  const std::vector<linkData> cells(link[1].begin() + 1, link[1].end() - 1);  // a b . c
  // The gap comes first here, so a and b both move up and the gap ends up at the back.
  const G1_Pondro_Link::snakeMoveResu step = G1_Pondro_Link::arrLineUp({cells[2], cells[0], cells[1]});
  EXPECT_TRUE(step.isMove);
  EXPECT_EQ(codesAlong(step.resuOne), "ab.");
  // One call is one step: c crosses a single cell even though two are free in front of it.
  EXPECT_EQ(codesAlong(G1_Pondro_Link::arrLineUp({cells[0], cells[2], cells[2], cells[3]}).resuOne), "a.c.");
  EXPECT_FALSE(G1_Pondro_Link::arrLineUp({cells[0], cells[1], cells[2]}).isMove);
}

TEST(SnakeScroll, ClosesAllGapsAlongTheLineStepByStep) {
  Grid link = board({".....", ".a.b.", ".c.d.", "....."});
  int moves = 0;
  // The condition both takes a step and tests it, and the loop ends at the first call that moves
  // nothing. The line reads a . b d . c, then a b d . c ., then a b d c . ., which makes two
  // moves. Row 2 is read from the right, so c ends at its right end.
  for (G1_Pondro_Link::snakeMoveResu step; (step = G1_Pondro_Link::snakeScroll(link, {1, 1}, 1)).isMove;) {
    link = step.resu;
    ++moves;
  }
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(picture(link), (Picture{".....", ".abd.", "...c.", "....."}));
}

TEST(SnakeScroll, LeavesABoardWithoutGapsOrWithAStrayHeadAsItIs) {
  const Grid full = board({".....", ".abc.", ".def.", "....."});
  const G1_Pondro_Link::snakeMoveResu still = G1_Pondro_Link::snakeScroll(full, {1, 1}, 1);
  EXPECT_FALSE(still.isMove);
  // The board is handed back even when nothing moved, so a caller may use resu without looking at
  // isMove.
  EXPECT_EQ(still.resu, full);

  const Grid gaps = board({".....", ".a.b.", ".c.d.", "....."});
  // The board has gaps, yet with this head no step is made and the grid comes back unchanged.
  const G1_Pondro_Link::snakeMoveResu stray = G1_Pondro_Link::snakeScroll(gaps, {2, 1}, 1);
  EXPECT_FALSE(stray.isMove);
  EXPECT_EQ(stray.resu, gaps);
}

}  // namespace
