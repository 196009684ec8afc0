/*
 * Checks the plain data under the board: the defaults of a cell and of a level configuration, and
 * the way from a table of codes to a grid and back. The round trip holds only for a table whose
 * ring is already cleared.
 */
#include "game/board/BoardCodes.h"
#include "game/board/G1_Pondro_LevelMgr.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkData, IsEmptyByValidAloneWithCodeOneWhenFresh) {
  const linkData empty(false);
  EXPECT_FALSE(empty.valid);
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.levelModeProp, -1);
  EXPECT_FALSE(isRemainingTile(empty));
  EXPECT_TRUE(isRemainingTile(linkData(true)));
}

TEST(LevelMgr, EveryCallMakesAFreshDefaultConfigurationCurrent) {
  G1_Pondro_LevelMgr::levelConfig first = G1_Pondro_LevelMgr::GetLevelConfig();
  first.time = 99;
  const G1_Pondro_LevelMgr::levelConfig second = G1_Pondro_LevelMgr::GetLevelConfig();
  EXPECT_EQ(second.n, 8);
  EXPECT_EQ(second.m, 12);
  EXPECT_EQ(second.moveType, G1_Pondro_LevelMgr::IMOVE::none);
  EXPECT_EQ(second.time, 0);
  // Compared with the second copy, as the time of 99 was set on the first copy alone.
  EXPECT_EQ(G1_Pondro_LevelMgr::curConfig, second);
}

TEST(GridFromCodes, BuildsTheRingAndNumbersThePlayingCells) {
  CodeRows codes(14, std::vector<int32_t>(10, kClearedCode));
  codes[0][3] = 7;  // the ring is empty whatever it holds
  codes[1][1] = 5;
  codes[1][2] = kBlockerCode;
  const Grid link = gridFromCodes(codes);

  ASSERT_EQ(link.size(), 14u);
  int32_t expectedId = 1;
  for (size_t n = 0; n < 14; ++n) {
    ASSERT_EQ(link[n].size(), 10u);
    for (size_t m = 0; m < 10; ++m) {
      const bool ring = n == 0 || n == 13 || m == 0 || m == 9;
      EXPECT_EQ(link[n][m].id, ring ? 0 : expectedId++) << n << "," << m;
      if (ring) {
        EXPECT_EQ(link[n][m], linkData(false)) << n << "," << m;
      }
    }
  }
  // The 12 by 8 playing cells take the ids 1 to 96 row by row, which leaves the counter at 97.
  EXPECT_EQ(expectedId, 97);
  EXPECT_TRUE(link[1][1].valid);
  EXPECT_TRUE(isBlocker(link[1][2]));
  EXPECT_FALSE(link[1][3].valid);

  // The 7 in the ring was dropped on the way in and cannot come back.
  codes[0][3] = kClearedCode;
  EXPECT_EQ(codesOfGrid(link), codes);
}

}  // namespace
