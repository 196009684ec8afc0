// The saved level: a level resumes with its board, clock and stars, reshuffled; a record that
// does not fit the board is logged, erased and replaced by a new board, and nothing else of the
// player's progress is touched.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "BoardScene.h"
#include "board/CaseName.h"

namespace {

// Puts a record under the archive key before the scene loads, because the board reads it when it
// deals its level, and then looks at the board, the preferences and the log. The middle test stays
// below the scene and turns a record into text and back with archiveText and parseArchive. The
// parameterized suite sends one bad record per case down the same path as the good one and expects
// a newly dealt board.
class ArchiveTest : public BoardSceneTest {};

TEST_F(ArchiveTest, ASavedLevelResumesWithItsTilesClockAndStarsShuffledAmongTheSameCells) {
  const std::vector<std::pair<Pos, int32_t>> saved = {{{2, 3}, 4}, {{2, 4}, 9},  {{5, 5}, 4},
                                                      {{7, 1}, 9}, {{7, 8}, 12}, {{9, 2}, 12}};
  saveLevel(saved, 4321, 15);
  loadBoard();
  G1_Pondro_Game& board = *game();
  EXPECT_TRUE(board.levelRun().resumed);
  EXPECT_EQ(board.levelRun().tilesAtStart, 6);
  EXPECT_EQ(board.curTime, 4321);
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 15);
  EXPECT_EQ(board.starLab->text(), "15");
  EXPECT_EQ(activeTiles(), 6);
  // The shuffle may move a picture to another listed cell, so the codes are counted over the six
  // cells instead of being compared cell by cell.
  std::map<int32_t, int> codes;
  for (const auto& [cell, code] : saved) {
    EXPECT_TRUE(board.linkConfig[size_t(cell[0])][size_t(cell[1])].valid) << "the same cells";
    ++codes[board.linkConfig[size_t(cell[0])][size_t(cell[1])].code];
  }
  EXPECT_EQ(codes, (std::map<int32_t, int>{{4, 2}, {9, 2}, {12, 2}})) << "the same pictures";
  EXPECT_NE(prefs().getString(kArchiveKey), "") << "read, not erased";
}

TEST_F(ArchiveTest, RecordsRoundTripThroughTheirJsonText) {
  G1_Pondro_Game::ArchiveData data{77, std::vector<std::vector<int32_t>>(4, std::vector<int32_t>(3, -1)), 5};
  // A stage of 4 rows by 3 has just two cells inside its ring, [1][1] and [2][1]; they take the
  // highest picture code, 100, and the mark -2.
  data.stage[1][1] = 100;
  data.stage[2][1] = -2;
  const std::string text = G1_Pondro_Game::archiveText(data);
  EXPECT_EQ(text, R"({"time":77,"stage":[[-1,-1,-1],[-1,100,-1],[-1,-2,-1],[-1,-1,-1]],"curStar":5})");
  std::string problem;
  // The limit passed is 77, the record's own time, so this also shows that the upper bound is
  // inclusive.
  auto back = G1_Pondro_Game::parseArchive(text, 4, 3, 77, problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(back->stage, data.stage);
  EXPECT_EQ(back->time, 77);
  EXPECT_EQ(back->curStar, 5);
}

struct BadRecord {
  const char* name;
  std::string text;
  const char* problem;
};

// A stage of the default board with one tile, changed by `edit`.
std::string stageText(const std::function<void(std::vector<std::vector<int32_t>>&)>& edit, int32_t time = 600) {
  G1_Pondro_Game::ArchiveData data{time, std::vector<std::vector<int32_t>>(14, std::vector<int32_t>(10, -1)), 3};
  data.stage[4][4] = 6;
  // The edit runs after the tile is placed, so a case can take that tile away again, as NoTileLeft
  // does.
  edit(data.stage);
  return G1_Pondro_Game::archiveText(data);
}

class UnusableRecords : public ArchiveTest, public testing::WithParamInterface<BadRecord> {};

TEST_P(UnusableRecords, AreLoggedErasedAndReplacedByANewBoardLeavingTheRestAlone) {
  prefs().setString(kArchiveKey, GetParam().text);
  // Level 1 + 2 and 100 hints − 4 differ from a fresh install, so progress reset along with the
  // record would show below as 1 and 100 instead of 3 and 96.
  G1_Pondro_Global::addLevel(2);
  G1_Pondro_Global::getPropNumByKey("hint", -4);
  loadBoard();
  G1_Pondro_Game& board = *game();
  EXPECT_FALSE(board.levelRun().resumed);
  EXPECT_EQ(activeTiles(), 96);
  EXPECT_EQ(board.curTime, 14400);
  EXPECT_EQ(prefs().getString(kArchiveKey), "");
  // The opening bracket ties the match to the start of the reason, so a case may give a shortened
  // one, such as "its stage is not 14 rows".
  EXPECT_TRUE(log.contains(std::string("the saved level cannot be resumed (") + GetParam().problem)) << GetParam().text;
  int lines = 0;
  for (const auto& line : log.lines())
    lines += line.text.find("the saved level cannot be resumed") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(G1_Pondro_Global::addLevel(0), 3);
  EXPECT_EQ(G1_Pondro_Global::getPropNumByKey("hint", 0), 96);
}

// Limits are probed one step outside: 0 and 14401 ticks, codes 101 and -3. NoTime and
// NegativeStars also carry an empty stage, yet expect their own problem, so time and curStar have
// to be checked before the stage.
INSTANTIATE_TEST_SUITE_P(
    Records, UnusableRecords,
    testing::Values(
        BadRecord{"NotJson", "{\"time\":", "it is not a JSON object"},
        BadRecord{"AList", "[1,2,3]", "it is not a JSON object"},
        BadRecord{"NoTime", R"({"stage":[],"curStar":0})", "its time is not 1 to 14400 ticks"},
        BadRecord{"TimeRunOut", stageText([](auto&) {}, 0), "its time is not 1 to 14400 ticks"},
        BadRecord{"MoreTimeThanALevelHas", stageText([](auto&) {}, 14401), "its time is not 1 to 14400 ticks"},
        BadRecord{"NegativeStars", R"({"time":60,"stage":[],"curStar":-1})", "its curStar is no whole number"},
        BadRecord{"TooFewRows", stageText([](auto& stage) { stage.pop_back(); }), "its stage is not 14 rows of 10"},
        BadRecord{"ARowTooLong", stageText([](auto& stage) { stage[3].push_back(-1); }),
                  "its stage is not 14 rows of 10"},
        BadRecord{"ATileOnTheRing", stageText([](auto& stage) { stage[0][3] = 6; }),
                  "its ring cell [0][3] is not empty"},
        BadRecord{"APictureBeyond100", stageText([](auto& stage) { stage[5][5] = 101; }), "its cell [5][5] is 101"},
        BadRecord{"AnUnknownMark", stageText([](auto& stage) { stage[5][5] = -3; }), "its cell [5][5] is -3"},
        BadRecord{"ACellThatIsNoNumber", R"({"time":60,"stage":[["a"]],"curStar":0})", "its stage is not 14 rows"},
        BadRecord{"NoTileLeft", stageText([](auto& stage) { stage[4][4] = -1; }), "its stage holds no tile"}),
    CaseName{});

}  // namespace
