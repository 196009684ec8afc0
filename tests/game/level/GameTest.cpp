// The board scene's controller: the deal and the fitting, the clock, every branch of a tap, the
// clears with their line and stars, the dead-board reshuffle, the win and the time-out.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "BoardScene.h"
#include "board/CaseName.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/meta/G1_Pondro_Gameover.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "support/MountedDisk.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Plays levels through the board's controller: a level is dealt or restored, tiles and props are
// tapped, frames are stepped, and the controller's fields, the node tree, the sounds and the
// stored records are compared. Small boards come from a saved level, which has to be written
// before the scene loads because the controller takes it up as it deals. A clear changes the board
// in the frame of the tap, while stars and pages follow later, so some checks stand directly after
// a tap and others behind a counted wait. The wait for the win page is 1.2 × 60 = 72 frames.
constexpr int kWinPageFrames = 72;  // 1.2 s

class GameTest : public BoardSceneTest {};

TEST_F(GameTest, ANewLevelDeals96TilesFourOfEachOf24PicturesWithAFullClockThatStandsUntilTheFirstTap) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  EXPECT_EQ(activeTiles(), 96);
  std::map<int32_t, int> codes;
  std::set<int32_t> ids;
  for (const auto& row : board.linkConfig) {
    for (const linkData& cell : row) {
      // Leaves out the outer ring: 44 of the 14 × 10 cells lie on it and hold no tile, which
      // leaves 12 × 8 = 96.
      if (!cell.valid) continue;
      ++codes[cell.code];
      ids.insert(cell.id);
    }
  }
  EXPECT_EQ(codes.size(), 24u);
  EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](const auto& code) { return code.second == 4; }));
  // 96 distinct ids with 1 the lowest and 96 the highest leave no room for a gap.
  EXPECT_EQ(ids.size(), 96u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 96);
  EXPECT_EQ(board.totalTime, 14400);
  EXPECT_EQ(board.levelRun().level, 1);
  EXPECT_FALSE(board.levelRun().resumed);
  EXPECT_EQ(board.levelLab->text(), "Level 1");
  EXPECT_EQ(board.btnLuckyTimeLab->text(), "Free") << "a lucky box never started is free";

  stepFrames(120);
  EXPECT_EQ(board.curTime, 14400) << "no tap yet";
  EXPECT_EQ(board.timeBar->fillAmount(), 1);
  board.luckyAnima->node()->setActive(false);  // the lucky box's idle loop, which animates
  stepFrames(2);
  EXPECT_GT(world.nextFrameIn(), 0) << "a still board with a standing clock lets the loop sleep";
  tapTile(differentPictures()[0]);
  stepFrames(60);
  EXPECT_LT(board.curTime, 14400);
  // The 60 stepped frames take 60 ticks; the two further ticks allow for frames that pass during
  // the tap itself.
  EXPECT_GE(board.curTime, 14400 - 62);
  EXPECT_FLOAT_EQ(board.timeBar->fillAmount(), static_cast<float>(board.curTime) / 14400);
  // One tick a frame at most: at 30 frames a second the clock runs at half speed.
  const int32_t before = board.curTime;
  stepFrames(30, 1.0f / 30);
  EXPECT_EQ(board.curTime, before - 30);
}

// A screen size with the layout expected on it. topY and bottomY are the local heights of the two
// bars; the case list shows how the numbers come about.
struct ScreenCase {
  const char* name;
  int width, height;
  float scale;  // of the board
  float topY, bottomY;
};

class GameScreens : public GameTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(GameScreens, FitTheBoardBetweenTheBarsAndTheBanner) {
  const ScreenCase& screen = GetParam();
  loadBoard(screen.width, screen.height);
  stepFrames(20);  // the bars have slid in
  G1_Pondro_Game& board = *game();
  EXPECT_NEAR(board.stage->localScale().x, screen.scale, 1e-4);
  EXPECT_EQ(board.lineWrap->localScale().x, 1) << "lines are drawn in the board's own space";
  EXPECT_EQ(board.flyStartWrap->localScale().x, board.stage->localScale().x);
  EXPECT_EQ(board.btWrap->localPosition().y, board.stage->localPosition().y);
  EXPECT_NEAR(board.topUI->localPosition().y, screen.topY, 0.01);
  EXPECT_NEAR(board.bottomUI->localPosition().y, screen.bottomY, 0.01);
  // The board, its ring's middle included, lies between the bars' inner edges and 30 units
  // clear of the sides.
  const float top = board.topUI->localPosition().y - 130;
  // 130 and 160 lead from a bar's position to its inner edge. On the reference screen the edges
  // are at 510 and −360, which is 870 units of room, and the 1300 units checked below take about
  // 857 of them at a scale of 870 / 1320.
  const float bottom = board.bottomUI->localPosition().y + 160;
  // 650 is the unscaled height of the middle of the ring's top row above the board's centre, the y
  // that getPoByConfig gives for row 0.
  const float halfHeight = 650 * screen.scale;
  EXPECT_LE(board.stage->localPosition().y + halfHeight, top + 0.01f);
  EXPECT_GE(board.stage->localPosition().y - halfHeight, bottom - 0.01f);
  // 660 is the screen's 720 less 30 on both sides, and 800 is the eight tile columns at 100 each.
  // The tall screen's scale of 0.75 makes them 600 wide.
  EXPECT_LE(800 * screen.scale, 660.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameScreens,
                         testing::Values(
                             // The scene fits 110 units a cell, so that the ring shows between the
                             // bars: 1280 − 130 − 160 − 120 = 870 units of room for 12 × 110.
                             ScreenCase{"Reference", 720, 1280, 870.0f / 1320, 640, -520},
                             // 9 : 19.5 is 1560 units high: the width limits the board to
                             // 660 / (8 × 110), and the bars move 0.3 × 120 towards the middle.
                             ScreenCase{"Tall", 720, 1560, 660.0f / 880, 780 - 36, 36 + 120 - 780}),
                         CaseName{});

TEST_F(GameTest, NoFrameShowsTheBoardBeforeItIsDealtWithItsCountersSet) {
  eng::Screen::setSize(720, 1280);
  world.scenes().loadScene("G1_Pondro_Game");
  // A part without a CanvasGroup counts as seen, since no alpha hides it; before the deal that
  // alone fails the check below.
  auto seen = [](eng::Node* part) {
    auto* group = part ? part->getComponent<eng::CanvasGroup>() : nullptr;
    return !group || group->alpha() > 0;
  };
  // The loop ends in the very frame that deals the level and nothing steps after it, so the checks
  // that follow it hold for that same frame: the parts are visible and their counters already
  // filled in.
  for (int frame = 0; frame < 60 && (!game() || game()->levelRun().serial == 0); ++frame) {
    stepFrames(1);
    G1_Pondro_Game* board = game();
    if (!board) continue;
    for (eng::Node* part : {board->stage.get(), board->topUI.get(), board->bottomUI.get()}) {
      EXPECT_FALSE(seen(part) && board->levelRun().serial == 0)
          << part->name() << " seen in frame " << frame << " before the level is dealt";
    }
  }
  ASSERT_NE(game(), nullptr);
  G1_Pondro_Game& board = *game();
  for (eng::Node* part : {board.stage.get(), board.topUI.get(), board.bottomUI.get()}) EXPECT_TRUE(seen(part));
  eng::Node* hintCount = world.find("Canvas/bottomUI/props/hint/num/Text");
  ASSERT_NE(hintCount, nullptr);
  EXPECT_EQ(hintCount->getComponent<eng::Text>()->text(), "100") << "the counters are set as it shows";
  EXPECT_EQ(board.levelLab->text(), "Level 1");
}

TEST_F(GameTest, CellsSitOnTheirPitchAroundTheBoardsCentre) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  // Cells are 100 apart around a centre between rows 6 and 7 and columns 4 and 5. Column 1 gives
  // (1 − 4.5) × 100 = −350 and row 1 gives (6.5 − 1) × 100 = 550; rows count downwards while y
  // grows upwards.
  EXPECT_EQ(board.getPoByConfig(1, 1).x, -350);
  EXPECT_EQ(board.getPoByConfig(1, 1).y, 550);
  EXPECT_EQ(board.getPoByConfig(0, 0).x, -450);
  EXPECT_EQ(board.getPoByConfig(0, 0).y, 650);
  for (const auto& child : board.stage->children()) {
    auto* tile = child->getComponent<G1_Pondro_LinkItem>();
    if (!tile || !child->activeSelf()) continue;
    const eng::Vec2 cell = board.getPoByConfig(tile->n, tile->m);
    EXPECT_EQ(child->localPosition().x, cell.x);
    EXPECT_EQ(child->localPosition().y, cell.y);
    EXPECT_EQ(board.linkConfig[size_t(tile->n)][size_t(tile->m)].code, tile->code()) << "the view shows its cell";
    EXPECT_EQ(child->localScale().x, 1) << "popped in";
  }
}

TEST_F(GameTest, TappingTheSelectedTileAgainDeselectsItWithoutStartingTheClock) {
  loadBoard();
  const Pos cell = differentPictures()[0];
  tapTile(cell);
  EXPECT_EQ(game()->lastclick.get(), viewAt(cell));
  EXPECT_TRUE(highlighted(cell));
  // The first tap has started the clock and cleared this flag. Set again by hand, it shows whether
  // the second tap leaves the clock alone.
  G1_Pondro_Global::isPause = true;  // as before the first action
  tapTile(cell);
  EXPECT_EQ(game()->lastclick.get(), nullptr);
  EXPECT_FALSE(highlighted(cell));
  EXPECT_TRUE(G1_Pondro_Global::isPause);
}

TEST_F(GameTest, ATileOfAnotherPictureTakesTheSelectionWithoutASearch) {
  loadBoard();
  const Path cells = differentPictures();
  tapTile(cells[0]);
  // Uses up the sounds of the first tap: a source already seen is not reported again, so the later
  // call lists what the second tap started.
  soundsDuring(30);
  tapTile(cells[1]);
  EXPECT_EQ(game()->lastclick.get(), viewAt(cells[1]));
  EXPECT_FALSE(highlighted(cells[0]));
  EXPECT_TRUE(highlighted(cells[1]));
  // The fail sound belongs to a search that found no path between equal pictures, so its absence
  // shows that differing pictures are not treated as a failed link.
  EXPECT_THAT(soundsDuring(2), Not(Contains("connect-fail")));
}

TEST_F(GameTest, TwoEqualTilesThatDoNotLinkWiggleSayNoAndEndUnselected) {
  loadBoard();
  const Path pair = unlinkablePair();
  // The search returns an empty path when the deal has no such pair; stopping here keeps pair[0]
  // and pair[1] from reading past its end.
  ASSERT_EQ(pair.size(), 2u);
  tapTile(pair[0]);
  tapTile(pair[1]);
  EXPECT_EQ(game()->lastclick.get(), nullptr);
  EXPECT_FALSE(highlighted(pair[0]));
  EXPECT_FALSE(highlighted(pair[1]));
  EXPECT_THAT(soundsDuring(2), Contains("connect-fail"));
  // Two frames have passed while the sounds were collected, and the wiggle is still under way; 20
  // frames later the angle must be back at exactly 0.
  EXPECT_NE(tileAt(pair[1])->localEulerAngles().z, 0) << "mid-wiggle";
  stepFrames(20);
  EXPECT_EQ(tileAt(pair[1])->localEulerAngles().z, 0);
  EXPECT_EQ(activeTiles(), 96);
}

TEST_F(GameTest, ALinkDrawsTheGreenLineClearsBothTilesSavesTheLevelAndPaysAStarPerCellOfThePath) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  const Path pair = linkablePair();
  // Counted before the taps, because the clear empties both cells and the path could not be found
  // afterwards. The count includes the two tiles themselves, so neighbours give 2.
  const size_t cells = G1_Pondro_Link::linkCheck(pair[1], pair[0], board.linkConfig).size();
  tapTile(pair[0]);
  eng::tap(world, eng::RectTransform(*tileAt(pair[1])).worldPosition().xy(), 1.0f / 60);
  // The line and both clears are there from the frame of the tap.
  EXPECT_GE(activeChildren(board.lineWrap.get(), "drawLine"), 1);
  EXPECT_EQ(board.lineWrap->siblingIndex(), 1) << "under the tiles";
  for (const Pos& cell : pair) {
    EXPECT_FALSE(board.linkConfig[size_t(cell[0])][size_t(cell[1])].valid);
    EXPECT_EQ(board.linkConfig[size_t(cell[0])][size_t(cell[1])].code, -1);
  }
  // One star for each cell of the path, all present from the frame of the clear; the level's count
  // goes up later, as they land.
  EXPECT_EQ(activeChildren(board.flyStartWrap.get(), "flyStar"), int(cells));
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 0) << "stars count as they land";
  EXPECT_FALSE(G1_Pondro_Global::isPause);

  // The saved level: 94 codes, the 44 ring cells and 2 cleared cells empty.
  std::string problem;
  // Parsed against the board's 14 rows, 10 columns and full time of 14400. A record that does not
  // parse gives no value, and `problem` then says why.
  auto saved = G1_Pondro_Game::parseArchive(prefs().getString(kArchiveKey), 14, 10, 14400, problem);
  ASSERT_TRUE(saved) << problem;
  int empty = 0;
  for (const auto& row : saved->stage) empty += int(std::count(row.begin(), row.end(), -1));
  EXPECT_EQ(empty, 46);
  // The record is written with the clear, while the stars are still in flight, so it does not
  // include them yet.
  EXPECT_EQ(saved->curStar, 0);

  EXPECT_THAT(soundsDuring(20), Contains("sucConnection"));
  EXPECT_EQ(activeChildren(board.lineWrap.get(), "drawLine"), 0) << "gone after 0.3 s";
  EXPECT_EQ(activeTiles(), 94) << "faded out";
  // Called here for its stepping: two seconds in which the stars reach the counter.
  soundsDuring(120);
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, int(cells));
  EXPECT_EQ(board.starLab->text(), std::to_string(cells));
  EXPECT_EQ(activeChildren(board.flyStartWrap.get(), "flyStar"), 0);
}

TEST_F(GameTest, TheTurnsOfAPathAreItsCornersInWalkingOrder) {
  EXPECT_TRUE(G1_Pondro_Game::getTurnInPath({{1, 1}, {1, 2}}).empty());
  EXPECT_EQ(G1_Pondro_Game::getTurnInPath({{1, 1}, {1, 2}, {1, 3}}), Path{});
  // The path goes up from (1, 1), along row 0 and down again at column 3. Its direction changes at
  // (0, 1) and (0, 3); (0, 2) lies on a straight stretch, and the two ends are not turns.
  EXPECT_EQ(G1_Pondro_Game::getTurnInPath({{1, 1}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}), (Path{{0, 1}, {0, 3}}));
  EXPECT_EQ(G1_Pondro_Game::getTurnInPath({{2, 2}, {2, 3}, {3, 3}, {4, 3}}), (Path{{2, 3}}));
}

TEST_F(GameTest, ACornerPathIsDrawnAsOneBarPerStraightStretch) {
  // Two tiles in the same column with a blocker between them link around it.
  saveLevel({{{1, 1}, 5}, {{2, 1}, -2}, {{3, 1}, 5}});
  loadBoard();
  G1_Pondro_Game& board = *game();
  tapTile({1, 1});
  tapTile({3, 1});
  // Through the ring the path is (1, 1), (1, 0), (2, 0), (3, 0), (3, 1). It turns at (1, 0) and
  // (3, 0), and two turns make three straight stretches.
  const int bars = activeChildren(board.lineWrap.get(), "drawLine");
  EXPECT_EQ(bars, 3) << "out to the ring, along it and back in";
  for (const auto& line : board.lineWrap->children()) {
    // Inactive children are passed over, so that the size and the colour are checked on the bars
    // now shown.
    if (!line->activeSelf()) continue;
    EXPECT_EQ(eng::RectTransform(*line).size().y, 12);
    EXPECT_EQ(line->getComponent<eng::Image>()->color(), (eng::Color{0, 1, 0, 1}));
  }
}

TEST_F(GameTest, ADeadBoardReshufflesItselfEveryHalfSecond) {
  // Four tiles walled in by blockers can never link, however they are shuffled.
  std::vector<std::pair<Pos, int32_t>> cells;
  for (auto [tile, code] :
       {std::pair{Pos{3, 3}, 1}, std::pair{Pos{3, 6}, 2}, std::pair{Pos{9, 3}, 2}, std::pair{Pos{9, 6}, 1}}) {
    cells.push_back({tile, code});
    for (Pos wall :
         {Pos{tile[0] - 1, tile[1]}, Pos{tile[0] + 1, tile[1]}, Pos{tile[0], tile[1] - 1}, Pos{tile[0], tile[1] + 1}}) {
      // The tiles stand at least three columns or six rows apart, so their walls do not overlap.
      // That matters because saveLevel writes the cells in order and a later entry would replace
      // an earlier one.
      cells.push_back({wall, -2});
    }
  }
  saveLevel(cells);
  // Loaded by hand instead of through loadBoard, whose 80 frames of pop-in would run past the
  // first reshuffles before any sound is collected.
  eng::Screen::setSize(720, 1280);
  world.scenes().loadScene("G1_Pondro_Game");
  // About 10 frames for loading, 31 to get past the first half second and 30 for the second. The
  // next 30 frames then hold exactly one more reshuffle.
  std::vector<std::string> sounds = soundsDuring(10 + 31 + 30);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "shuffle"), 2) << "at 0.5 s and 1 s";
  sounds = soundsDuring(30);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "shuffle"), 1);
  EXPECT_TRUE(game()->checkHasLink(false).empty());
}

TEST_F(GameTest, TheLastPairOpensTheWinPage1Point2SecondsLaterAndTheSavedLevelIsErasedAtOnce) {
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}}, 9000, 7);
  loadBoard();
  G1_Pondro_Game& board = *game();
  EXPECT_TRUE(board.levelRun().resumed);
  EXPECT_EQ(board.levelRun().tilesAtStart, 2);
  EXPECT_EQ(board.curTime, 9000);
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 7);
  // The bar of a resumed level is measured against the full 14400 ticks and not against the time
  // it was resumed with: 9000 / 14400 = 0.625.
  EXPECT_FLOAT_EQ(board.timeBar->fillAmount(), 9000.0f / 14400);
  tapTile({4, 4});
  tapTile({4, 5});
  EXPECT_TRUE(board.isEnd);
  EXPECT_TRUE(G1_Pondro_Global::isPause);
  const int32_t ticksAtTheWin = board.curTime;
  // Checked with no frame stepped since the tap, so a stop during the wait for the win page finds
  // no finished board to resume.
  EXPECT_EQ(prefs().getString(kArchiveKey), "") << "erased when the win starts";
  EXPECT_TRUE(board.topMask->activeSelf());
  // Stops four frames short of the delay, and the 10 frames below go past it. The page must open
  // in between, which leaves some room for the frames spent by the tap.
  stepFrames(kWinPageFrames - 4);
  EXPECT_EQ(board.node()->find("winPage"), nullptr);
  EXPECT_EQ(board.curTime, ticksAtTheWin) << "the clock stands";
  stepFrames(10);
  eng::Node* page = board.node()->find("winPage");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(board.topMask->activeSelf());
  EXPECT_EQ(board.curTime, 0);
  stepFrames(60);
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 9) << "the saved 7 and one for each cell of the path";
  EXPECT_EQ(page->getComponent<G1_Pondro_Gameover>()->starNumLab->text(), "9");
  // Adding 0 reads the level without advancing it: the win has already moved it from 1 to 2.
  EXPECT_EQ(G1_Pondro_Global::addLevel(0), 2);
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0).curStar, 9);
  EXPECT_EQ(prefs().getString(kArchiveKey), "");
}

// The win is stored as the last pair goes, in one commit that a second look at the store's file
// sees whole: no board to resume, the next level, the stars (those still flying too) in the
// gift-box meter. The win page then shows what is stored and adds nothing.
TEST_F(GameTest, TheLastPairStoresTheWinAtOnceAndTheWinPageAddsNothing) {
  TempDir data;
  // Puts the store on a real directory, so that the commit can be read back from its file.
  ASSERT_TRUE(prefs().open(data.path()));
  // The meter starts with 100 stars, configuration 2 and a goal of 1500, so the win must add to
  // what is there and keep the other two values.
  G1_Pondro_Global::setGiftBoxData({100, 2, 1500});
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}}, 9000, 7);
  loadBoard();
  tapTile({4, 4});
  tapTile({4, 5});
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 7) << "the last pair's stars are still flying";
  auto stored = [&data] {
    // A second store opened on the same directory reads what has reached the file, whatever the
    // first one still holds in memory.
    eng::Prefs file;
    EXPECT_TRUE(file.open(data.path()));
    return std::vector<std::string>{file.getString(kArchiveKey), file.getString("pondro_cur_level"),
                                    file.getString("pondro_giftboxdata_record")};
  };
  // 109 is the 100 already in the meter, the 7 saved with the level and the 2 cells of the last
  // path, although curLevelStar still shows 7 at this moment.
  const std::vector<std::string> won = {"", R"({"v":5,"data":"2"})",
                                        R"({"curStar":109,"configIndex":2,"goalStar":1500})"};
  EXPECT_EQ(stored(), won);

  // Waits past the page's opening and its count-up; the file must then still hold the same three
  // values, or the stars would be counted twice.
  stepFrames(kWinPageFrames + 60);
  auto* page = game()->node()->find("winPage")->getComponent<G1_Pondro_Gameover>();
  EXPECT_EQ(page->starNumLab->text(), "9");
  EXPECT_EQ(page->proLab->text(), "109/1500");
  EXPECT_EQ(stored(), won) << "the page credits nothing again";
  EXPECT_TRUE(log.contains("game over~!", eng::LogLevel::Debug));
}

// A stop between the clear and the win page (the player leaves, the game is closed) keeps the
// win: the next start deals the next level, with the stars counted once.
TEST_F(GameTest, AStartAfterAStopBeforeTheWinPageDealsTheNextLevel) {
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}}, 9000, 7);
  loadBoard();
  tapTile({4, 4});
  tapTile({4, 5});
  // Half the delay, 36 frames, so the win is stored but the scene is replaced before its page is
  // due.
  stepFrames(kWinPageFrames / 2);
  ASSERT_EQ(game()->node()->find("winPage"), nullptr);

  // Kept for comparison and not read through, since loading the scene again replaces the
  // controller it points to.
  const G1_Pondro_Game* stopped = game();
  world.scenes().loadScene("G1_Pondro_Game");
  // The old controller can still be found for some frames and its serial is already set, so the
  // new one has to be told apart from it before its serial counts.
  auto dealt = [&] { return game() && game() != stopped && game()->levelRun().serial != 0; };
  for (int frame = 0; frame < 60 && !dealt(); ++frame) stepFrames(1);
  ASSERT_TRUE(dealt());
  EXPECT_EQ(game()->levelRun().level, 2);
  EXPECT_FALSE(game()->levelRun().resumed);
  EXPECT_EQ(game()->levelRun().tilesAtStart, 96);
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0).curStar, 9);
  // The old page was due about 36 frames after the stop; another 72 frames go well past that.
  stepFrames(kWinPageFrames);
  EXPECT_EQ(game()->node()->find("winPage"), nullptr) << "the old level's page never comes";
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0).curStar, 9);
}

// The disk fills during play: the store says so once, the win counts in memory (the next board
// is the next level's, the won board never comes back), and all of it is saved once space returns.
TEST_F(GameTest, OnADiskThatFillsPlayGoesOnWithTheWinAndItIsSavedWhenSpaceReturns) {
  TempDir root;
  auto disk = MountedDisk::tmpfs(root.path() / "disk", 1 << 20);
  SKIP_WITHOUT_DISK(disk);
  // Opened before the level is saved, so that the level and everything the win writes go to the
  // small disk.
  ASSERT_TRUE(prefs().open(disk->path() / "data"));
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}}, 9000, 7);
  loadBoard();
  // Filled after the board has loaded, so the first write that finds no space is the one made by
  // the win.
  disk->fill();
  tapTile({4, 4});
  tapTile({4, 5});
  stepFrames(kWinPageFrames + 30);  // the page has opened and appeared
  ASSERT_TRUE(tapNode("Canvas/winPage/panel/continue"));
  stepFrames(kPopInFrames);
  // The serial counts deals within one controller: going on from the win page deals again without
  // loading the scene anew.
  ASSERT_EQ(game()->levelRun().serial, 2);
  EXPECT_EQ(game()->levelRun().level, 2);
  EXPECT_FALSE(game()->levelRun().resumed) << "the won board does not come back";
  int said = 0;
  // Counts the error lines of the whole run. The win and the new level both have something to save
  // on the full disk, yet a single line is expected.
  for (const auto& line : log.lines()) said += line.level == eng::LogLevel::Error;
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(prefs().hasUnsaved());

  disk->unfill();
  // Clearing a pair of the new board is what triggers the next save, and that save also carries
  // the win held back until now.
  const Path pair = linkablePair();
  tapTile(pair[0]);
  tapTile(pair[1]);
  EXPECT_FALSE(prefs().hasUnsaved());
  eng::Prefs file;
  ASSERT_TRUE(file.open(disk->path() / "data"));
  EXPECT_EQ(file.getString("pondro_cur_level"), R"({"v":5,"data":"2"})");
  EXPECT_EQ(file.getString("pondro_giftboxdata_record"), R"({"curStar":9,"configIndex":0,"goalStar":1500})");
  EXPECT_THAT(file.getString(kArchiveKey), testing::HasSubstr(R"("curStar":0)")) << "the new level's board";
}

// "timer_tick" sounds once a second through the last 15 s: at 840, 780, … 60 and 0 ticks left.
TEST_F(GameTest, TheClockTicksAudiblyOnceASecondThroughItsLastFifteenSeconds) {
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}, {{6, 2}, 8}, {{6, 7}, 8}}, 1000);
  loadBoard();
  G1_Pondro_Game& board = *game();
  tapTile({6, 2});  // starts the clock
  // The second tap on the same tile deselects it: the clock runs on while no tile is selected and
  // the board stays whole.
  tapTile({6, 2});
  std::vector<int32_t> tickedAt;
  while (board.curTime > 0) {
    // Steps one frame at a time so that each sound can be matched with the ticks left in the frame
    // in which it started.
    for (const std::string& sound : soundsDuring(1)) {
      // The time-out marks the clock -1 in the frame of the last tick, at 0.
      if (sound == "timer_tick") tickedAt.push_back(std::max(board.curTime, 0));
    }
  }
  std::vector<int32_t> expected;
  // 840 down to 0 in steps of 60 makes 15 sounds. The run starts at 1000 ticks, so it also passes
  // 900, where no sound is expected.
  for (int32_t left = 840; left >= 0; left -= 60) expected.push_back(left);
  EXPECT_EQ(tickedAt, expected);
}

TEST_F(GameTest, TheTimeOutErasesTheSavedLevelIgnoresTapsPropsAndThePauseAndOpensTheFailPageWithItsMarker) {
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}, {{6, 2}, 8}, {{6, 7}, 8}}, 300);
  loadBoard();
  G1_Pondro_Game& board = *game();
  tapTile({6, 2});  // starts the clock
  tapTile({6, 2});
  std::vector<std::string> sounds;
  while (board.curTime > 0) {
    for (const std::string& sound : soundsDuring(1)) sounds.push_back(sound);
  }
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "timer_tick"), 5) << "at 240, 180, 120, 60 and 0";
  EXPECT_EQ(board.curTime, -1);
  EXPECT_EQ(prefs().getString(kArchiveKey), "");
  // Until the page has loaded, the tiles and the props do nothing.
  ASSERT_EQ(board.node()->find("failPage"), nullptr) << "it loads in a later frame";
  // The tile, the hint and the pause are called directly, with no step in between, so the page
  // cannot load before all three have been tried.
  viewAt({4, 4})->linkItemClick();
  EXPECT_EQ(board.lastclick.get(), nullptr);
  board.btnCall("prop_hint");
  EXPECT_TRUE(board.hintCache.empty());
  // A refused hint must not cost one: the count stays at the 100 a new player has.
  EXPECT_EQ(G1_Pondro_Global::getPropNumByKey("hint", 0), 100);
  board.btnCall("pause");

  // Enough frames for the fail page to load, and for a pause dialog to show up if the call above
  // had been accepted.
  stepFrames(5);
  EXPECT_EQ(board.node()->find("setting"), nullptr) << "no pause over the time-out";
  eng::Node* page = board.node()->find("failPage");
  ASSERT_NE(page, nullptr);
  auto* panel = page->getComponent<G1_Pondro_Gameover>();
  EXPECT_TRUE(panel->timeNd->activeSelf());
  EXPECT_EQ(panel->titleLab->getComponent<eng::Text>()->text(), "Time's up!");
  // These taps go through the screen, where the page now lies on top. The two tiles would link, so
  // a tap getting through would clear them.
  tapTile({4, 4});
  tapTile({4, 5});
  EXPECT_TRUE(board.linkConfig[4][4].valid) << "the page covers the board";
}

TEST_F(GameTest, ANewLevelStartsWithItsClockStoppedAndNothingSelectedOrHintedFromTheLastOne) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  tapTile(differentPictures()[0]);
  ASSERT_TRUE(tapNode("Canvas/bottomUI/props/hint"));
  ASSERT_EQ(board.hintCache.size(), 2u);
  // Written straight into the running clock, which spares stepping through the 14400 ticks of a
  // full level.
  board.curTime = 1;  // the time-out in the next tick
  stepFrames(10);
  ASSERT_NE(board.node()->find("failPage"), nullptr);
  EXPECT_FALSE(G1_Pondro_Global::isPause) << "the clock ran into the time-out";

  stepFrames(20);  // the page has appeared
  ASSERT_TRUE(tapNode("Canvas/failPage/panel/restart"));
  // Just enough for the new deal. The selection, the hint and the clock must be reset by the deal
  // itself and not by an animation ending later.
  stepFrames(3);
  EXPECT_EQ(board.levelRun().serial, 2);
  // The flag was still false after the time-out, so dealing the level is what stops the clock
  // again.
  EXPECT_TRUE(G1_Pondro_Global::isPause);
  EXPECT_EQ(board.curTime, 14400);
  EXPECT_EQ(board.lastclick.get(), nullptr);
  EXPECT_TRUE(board.hintCache.empty());
  EXPECT_FALSE(board.hintNd->node()->find("cover")->activeSelf());
  EXPECT_EQ(activeChildren(board.btWrap.get(), "hintLight"), 0);
  EXPECT_EQ(activeTiles(), 96);
  // The new tiles need to finish popping in before the hint is asked for again.
  stepFrames(kPopInFrames);
  ASSERT_TRUE(tapNode("Canvas/bottomUI/props/hint"));
  EXPECT_EQ(board.hintCache.size(), 2u) << "the hint button works again";
}

TEST_F(GameTest, ReviveGivesNinetySecondsAndPopsTheTilesInAgain) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  // −1 is the mark that a time-out leaves behind. The revive must give exactly 5400 ticks, 90 ×
  // 60, and not 5399.
  board.curTime = -1;
  board.reviveGame();
  EXPECT_EQ(board.curTime, 5400);
  // Read before any frame is stepped: the revive itself sets the tiles back to nothing, and they
  // grow again from there.
  EXPECT_EQ(tileAt(linkablePair()[0])->localScale().x, 0) << "popping in";
  stepFrames(kPopInFrames);
  EXPECT_EQ(tileAt(linkablePair()[0])->localScale().x, 1);
}

}  // namespace
