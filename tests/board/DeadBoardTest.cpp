/*
 * Checks the count of remaining tiles, the shuffle and the search for a linkable pair on boards
 * drawn as text. board() turns rows of characters into a Grid and picture() turns a Grid back, so
 * expectations read as drawings: a letter is a tile, '#' a blocker and '.' a cleared cell. The
 * shuffle takes its random source as a callable, which lets one group of tests fix the draws and
 * another run seeded random boards against invariants.
 */
#include "game/board/G1_Pondro_Link.h"

#include "board/BoardFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace {

using testing::ElementsAreArray;

struct ResidueCase {
  const char* name;
  Picture rows;
  int32_t residue;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
  // messages instead of the raw bytes of the struct.
  friend void PrintTo(const ResidueCase& c, std::ostream* os) { *os << c.name; }
};

class BoardQueriesTest : public testing::TestWithParam<ResidueCase> {};

TEST_P(BoardQueriesTest, CountOnlyTilesAsRemaining) {
  const Grid link = board(GetParam().rows);
  EXPECT_EQ(G1_Pondro_Link::getResidue(link), GetParam().residue);
  // A board is over exactly when no tile remains, so one that holds nothing but blockers is over
  // too.
  EXPECT_EQ(G1_Pondro_Link::checkOver(link), GetParam().residue == 0);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardQueriesTest,
                         testing::Values(ResidueCase{"Empty", {".....", ".....", "....."}, 0},
                                         ResidueCase{"OnlyBlockers", {".....", ".#.#.", "....."}, 0},
                                         ResidueCase{"TilesAndBlockers", {".....", ".a#b.", "....."}, 2},
                                         ResidueCase{"TilesAndClearedCells", {".....", ".ab..", "..cc.", "....."}, 4}),
                         CaseName{});

// Hands out one value again and again and counts the draws.
struct FixedDraws {
  double value;
  int count = 0;

  // The returned callable captures this, so the FixedDraws object must outlive it and must not be
  // moved meanwhile.
  G1_Pondro_Link::Random random() {
    return [this] {
      ++count;
      return value;
    };
  }
};

struct ShuffleCase {
  const char* name;
  Picture before;
  double draw;
  Picture after;
  // Pins how often the random source is asked, so a draw spent on a blocker shows even when the
  // picture comes out right.
  int draws;

  friend void PrintTo(const ShuffleCase& c, std::ostream* os) { *os << c.name; }
};

class LinkUpsetTest : public testing::TestWithParam<ShuffleCase> {};

TEST_P(LinkUpsetTest, SwapsWithTheFirstLaterTileWhoseDrawExceedsOneHalf) {
  const ShuffleCase& c = GetParam();
  FixedDraws draws{c.draw};
  EXPECT_EQ(picture(G1_Pondro_Link::linkUpset(board(c.before), draws.random())), c.after);
  EXPECT_EQ(draws.count, c.draws);
}

// In RowPass a swaps with b after one draw (bac), then with c after another (bca), and the last
// tile has no later partner: 2 draws. With 0.5 nothing swaps, so a asks for b and c and b asks for
// c: 3 draws. ColumnPassFollows turns ab/cd into ba/dc by rows and then into dc/ba by columns.
INSTANTIATE_TEST_SUITE_P(
    Board, LinkUpsetTest,
    testing::Values(
        // Each tile in turn moves on by one, so the row rotates; a single tile per column stays.
        ShuffleCase{"RowPass", {".....", ".abc.", "....."}, 0.9, {".....", ".bca.", "....."}, 2},
        ShuffleCase{"DrawsOnlyAtTiles", {"......", ".a#bc.", "......"}, 0.9, {"......", ".b#ca.", "......"}, 2},
        ShuffleCase{"ColumnPassFollows", {"....", ".ab.", ".cd.", "...."}, 0.9, {"....", ".dc.", ".ba.", "...."}, 4},
        ShuffleCase{"OneHalfIsNotEnough", {".....", ".abc.", "....."}, 0.5, {".....", ".abc.", "....."}, 3},
        ShuffleCase{
            "FewerThanThreeTilesStayUntouched", {".....", ".a#b.", "....."}, 0.9, {".....", ".a#b.", "....."}, 0}),
    CaseName{});

// A default board with some tiles cleared, some blockers and some marked tiles.
Grid scatteredBoard(std::mt19937& rng) {
  CodeRows codes(14, std::vector<int32_t>(10, kClearedCode));
  // Fills the 12 by 8 area inside a one-cell ring with the codes 1 to 24, four of each: cell 95
  // lands at row 12, column 8 with code 24.
  for (int cell = 0; cell < 96; ++cell) {
    codes[1 + cell / 8][1 + cell % 8] = 1 + cell / 4;
  }
  Grid link = gridFromCodes(codes);
  std::uniform_int_distribution<int> pick(0, 9);
  for (std::vector<linkData>& row : link) {
    for (linkData& cell : row) {
      if (!cell.valid) {
        continue;
      }
      // Of ten equally likely outcomes one clears the cell, one makes it a blocker and one marks
      // it; the other seven leave a plain tile.
      const int kind = pick(rng);
      if (kind == 0) {
        cell.valid = false;
        cell.code = kClearedCode;
      } else if (kind == 1) {
        cell.code = kBlockerCode;
      } else if (kind == 2) {
        cell.levelModeProp = 2;
      }
    }
  }
  return link;
}

TEST(LinkUpset, KeepsEveryRecordAndMovesOnlyTilesAmongTileCells) {
  // These three fields must travel together when a tile changes its place; comparing codes alone
  // would miss a mark left behind.
  const auto record = [](const linkData& cell) { return std::tuple{cell.id, cell.code, cell.levelModeProp}; };
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const Grid before = scatteredBoard(rng);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The shuffle goes on drawing from the generator that built the board, so the seed in a
    // failure message is enough to repeat both.
    const Grid after = G1_Pondro_Link::linkUpset(before, [&] { return unit(rng); });

    std::vector<std::tuple<int32_t, int32_t, int32_t>> tilesBefore, tilesAfter;
    for (size_t n = 0; n < before.size(); ++n) {
      for (size_t m = 0; m < before[n].size(); ++m) {
        const linkData& was = before[n][m];
        const linkData& is = after[n][m];
        if (isRemainingTile(was)) {
          ASSERT_TRUE(isRemainingTile(is)) << "seed " << seed << " cell " << n << "," << m;
          tilesBefore.push_back(record(was));
          tilesAfter.push_back(record(is));
        } else {
          ASSERT_EQ(is, was) << "seed " << seed << " cell " << n << "," << m;
        }
      }
    }
    // Positions are meant to differ, so both lists are sorted and compared as multisets; a lost or
    // duplicated record makes them unequal.
    std::sort(tilesBefore.begin(), tilesBefore.end());
    std::sort(tilesAfter.begin(), tilesAfter.end());
    EXPECT_EQ(tilesAfter, tilesBefore) << "seed " << seed;
  }
}

TEST(CheckHasLink, OffersTheFirstTileThatLinksWithItsFirstLinkablePartner) {
  // a (2,2) is walled in; b (2,5) cannot reach the b at (3,4) but reaches the one at (4,3)
  // around the right ring; the e pair links too but comes later.
  const Grid link = board({
      "........",
      ".pqrstu.",
      ".vawcb..",
      ".xyzbda.",
      ".eeb....",
      "........",
  });
  // The route runs along row 2 to the ring at (2,7), down to (4,7) and back along row 4 to (4,3),
  // which takes two corners.
  EXPECT_THAT(G1_Pondro_Link::checkHasLink(link), ElementsAreArray<Pos>({{2, 5}, {4, 3}}));
}

TEST(CheckHasLink, PrefersThePairWhoseFirstTileComesFirst) {
  // The b pair would be complete earlier, but the a pair starts first.
  const Grid link = board({"......", ".a.b..", ".b..a.", "......"});
  EXPECT_THAT(G1_Pondro_Link::checkHasLink(link), ElementsAreArray<Pos>({{1, 1}, {2, 4}}));
}

TEST(CheckHasLink, LeavesOutMarkedTilesAndBlockers) {
  Grid link = board({"......", ".aa##.", "......"});
  EXPECT_THAT(G1_Pondro_Link::checkHasLink(link), ElementsAreArray<Pos>({{1, 1}, {1, 2}}));
  for (const int marked : {1, 2}) {
    // A fresh copy for each pass keeps one tile marked at a time, so either end of the pair is
    // shown to rule it out.
    Grid marking = link;
    marking[1][marked].levelModeProp = 2;
    EXPECT_TRUE(G1_Pondro_Link::checkHasLink(marking).empty()) << "marked tile " << marked;
  }
  link[1][1].levelModeProp = 1;  // only the value 2 has an effect
  EXPECT_FALSE(G1_Pondro_Link::checkHasLink(link).empty());
}

TEST(CheckHasLink, FindsNothingOnADeadBoard) {
  EXPECT_TRUE(G1_Pondro_Link::checkHasLink(board({".....", ".ab..", ".cd..", "....."})).empty());
  // Here the two tiles do match, but blockers enclose each of them; on the board before, no letter
  // has a partner.
  EXPECT_TRUE(G1_Pondro_Link::checkHasLink(board({".......", ".#####.", ".#a#a#.", ".#####.", "......."})).empty());
}

}  // namespace
