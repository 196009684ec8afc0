// The buttons of the board's bars, pressed through the input: the hint, the bomb and the shuffle,
// spent from the inventory or offered when they have run out, the pause with its settings dialog
// and the lucky-box button.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "BoardScene.h"
#include "engine/anim/SkeletonAnimation.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/G1_Pondro_GetProps.h"
#include "game/meta/G1_Pondro_LuckyBox.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Full paths from the scene's root, as tapNode expects them; the badge helper builds its own from
// the last part.
constexpr const char* kHint = "Canvas/bottomUI/props/hint";
constexpr const char* kUpset = "Canvas/bottomUI/props/upset";
constexpr const char* kBomb = "Canvas/bottomUI/props/bomb";

class PropsTest : public BoardSceneTest {
 protected:
  // At 60 frames a second the 0.3 s take 18 frames, which leaves 7 for the load.
  static constexpr int kDialogFrames = 25;  // a dialog loads, then appears or closes in 0.3 s

  // Reads the text on screen, not the stored count, so a test can tell a spent prop from a
  // refreshed label. The node must exist, as nothing here checks for null.
  std::string badge(const char* prop) const {
    return world.find(std::string("Canvas/bottomUI/props/") + prop + "/num/Text")->getComponent<eng::Text>()->text();
  }
  // Counts by node name, which for pooled nodes is their kind. Inactive ones are left out because
  // they are waiting to be reused.
  int flying(const std::string& kind) const { return activeChildren(game()->node(), kind); }
};

TEST_F(PropsTest, AHintSpendsOnePointsOutTheFirstLinkablePairAndStaysUntilThePairIsUsed) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  // Selects a tile first, so that the hint has a selection to drop.
  tapTile(differentPictures()[0]);
  EXPECT_EQ(badge("hint"), "100");
  ASSERT_TRUE(tapNode(kHint));
  const Path pair = linkablePair();
  // The second argument is a change to the stock, so 0 makes this a plain read. The same call with
  // -100 empties the stock elsewhere in these tests.
  EXPECT_EQ(G1_Pondro_Global::getPropNumByKey("hint", 0), 99);
  EXPECT_EQ(badge("hint"), "99");
  EXPECT_EQ(board.lastclick.get(), nullptr) << "the hint drops the selection";
  ASSERT_EQ(board.hintCache.size(), 2u);
  // The cache has to keep the order of the pair as well as its tiles, since both are compared by
  // position.
  EXPECT_EQ(board.hintCache[0].get(), tileAt(pair[0]));
  EXPECT_EQ(board.hintCache[1].get(), tileAt(pair[1]));
  EXPECT_EQ(activeChildren(board.btWrap.get(), "hintLight"), 2);
  EXPECT_TRUE(board.hintNd->node()->find("cover")->activeSelf());
  EXPECT_THAT(soundsDuring(3), Contains("hint"));
  EXPECT_LT(tileAt(pair[0])->localScale().x, 1) << "the hinted tiles pulse";

  // While it is up, the button does nothing at all.
  soundsDuring(30);
  ASSERT_TRUE(tapNode(kHint));
  EXPECT_EQ(G1_Pondro_Global::getPropNumByKey("hint", 0), 99);
  EXPECT_THAT(soundsDuring(1), Not(Contains("btn")));

  tapTile(pair[0]);
  tapTile(pair[1]);
  // Eight frames are about 0.13 s, just past the delay after which the hint is taken down.
  stepFrames(8);
  EXPECT_TRUE(board.hintCache.empty()) << "gone 0.1 s after the clear";
  EXPECT_EQ(activeChildren(board.btWrap.get(), "hintLight"), 0);
  EXPECT_FALSE(board.hintNd->node()->find("cover")->activeSelf());
}

TEST_F(PropsTest, ABombClearsEveryTileOfTheFirstPictureForAStarEachAndOneBomb) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  // Finds the picture the bomb should pick: the code of the first valid cell, row by row. The -1
  // marks that none has been found yet and keeps later cells from replacing it.
  int32_t target = -1;
  for (const auto& row : board.linkConfig) {
    for (const linkData& cell : row) {
      if (target == -1 && cell.valid) target = cell.code;
    }
  }
  ASSERT_TRUE(tapNode(kBomb));
  EXPECT_EQ(G1_Pondro_Global::getPropNumByKey("bomb", 0), 99) << "spent at once";
  EXPECT_TRUE(board.topMask->activeSelf());
  // One bomb flies to each tile of the picture, and a picture has four tiles on this board. That
  // is also why 96 tiles become 92 and the level earns 4 stars.
  EXPECT_EQ(flying("flyBomb"), 4);
  stepFrames(150);
  EXPECT_FALSE(board.topMask->activeSelf());
  EXPECT_EQ(activeTiles(), 92);
  // Validity is tested together with the code, so a cleared cell that still holds the old code
  // does not count as a tile.
  for (const auto& row : board.linkConfig) {
    for (const linkData& cell : row) EXPECT_FALSE(cell.valid && cell.code == target);
  }
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 4);
  EXPECT_FALSE(G1_Pondro_Global::isPause) << "a bomb is a first action";
  std::string problem;
  // The level saved after the bomb must still be readable as an archive; the parser's reason is
  // printed when it is not.
  EXPECT_TRUE(G1_Pondro_Game::parseArchive(prefs().getString(kArchiveKey), 14, 10, 14400, problem)) << problem;
}

TEST_F(PropsTest, ABombSparesTilesThatAreAlreadyFadingOut) {
  // Four tiles of one picture are the whole board, so a link takes two and the bomb has exactly
  // the other two left.
  saveLevel({{{1, 1}, 5}, {{1, 2}, 5}, {{6, 4}, 5}, {{6, 5}, 5}});
  loadBoard();
  const Path pair = linkablePair();
  // Measured before the taps, because clearing the pair changes the grid that the path is searched
  // in.
  const int linkStars = int(G1_Pondro_Link::linkCheck(pair[1], pair[0], grid()).size());
  tapTile(pair[0]);
  tapTile(pair[1]);
  ASSERT_TRUE(tapNode(kBomb));  // within the 0.3 s of their fade
  EXPECT_EQ(flying("flyBomb"), 2) << "only the two tiles still on the board";
  stepFrames(150);
  // For a path of two cells the sum would be 7 + 2 + 2 = 11. A bomb that also counted the fading
  // pair would add 4 at the end instead of 2.
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 7 + linkStars + 2)
      << "the saved 7, one per cell of the link's path and one per bombed tile";
  EXPECT_TRUE(game()->isEnd) << "the bomb cleared the board";
}

TEST_F(PropsTest, AShuffleSpendsOneAndSlidesTheTilesAmongTheSameCells) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  // A copy, not a reference: the shuffle rewrites the grid in place and the old one is needed for
  // the comparison.
  const Grid before = board.linkConfig;
  ASSERT_TRUE(tapNode(kUpset));
  EXPECT_EQ(G1_Pondro_Global::getPropNumByKey("upset", 0), 99);
  EXPECT_NE(board.linkConfig, before);
  // Counting tiles per picture shows that the shuffle only moves them. With the check that each
  // cell keeps its validity, this rules out a picture gained or lost and a tile put on an empty
  // cell.
  std::map<int32_t, int> codesBefore, codesAfter;
  for (size_t n = 0; n < before.size(); ++n) {
    for (size_t m = 0; m < before[n].size(); ++m) {
      EXPECT_EQ(board.linkConfig[n][m].valid, before[n][m].valid);
      if (before[n][m].valid) ++codesBefore[before[n][m].code];
      if (board.linkConfig[n][m].valid) ++codesAfter[board.linkConfig[n][m].code];
    }
  }
  EXPECT_EQ(codesAfter, codesBefore);
  // These 40 frames also let the slides finish, which the position checks below depend on.
  const std::vector<std::string> sounds = soundsDuring(40);
  EXPECT_THAT(sounds, Contains("shuffle"));
  EXPECT_THAT(sounds, Not(Contains("move")));
  // The grid changes at once but the nodes travel, so each tile is checked against the cell it
  // claims by its own n and m. Children without the tile component and pooled tiles that are
  // inactive are passed over.
  for (const auto& child : board.stage->children()) {
    auto* tile = child->getComponent<G1_Pondro_LinkItem>();
    if (!tile || !child->activeSelf()) continue;
    EXPECT_EQ(child->localPosition().x, board.getPoByConfig(tile->n, tile->m).x);
    EXPECT_EQ(tile->code(), board.linkConfig[size_t(tile->n)][size_t(tile->m)].code);
  }
}

TEST_F(PropsTest, APropThatHasRunOutShowsItsAddMarkerAndOpensItsOfferInstead) {
  // Takes all 100 bombs away before the board loads, so the bar is already empty when it first
  // appears.
  G1_Pondro_Global::getPropNumByKey("bomb", -100);
  // Adding the difference sets the balance to exactly 100 whatever it was before. The 50 left
  // after the purchase then shows that one bomb costs 50.
  G1_Pondro_CoinMgr::add(100 - G1_Pondro_CoinMgr::getVal());
  loadBoard();
  G1_Pondro_Game& board = *game();
  EXPECT_FALSE(world.find("Canvas/bottomUI/props/bomb/num")->activeSelf());
  EXPECT_TRUE(world.find("Canvas/bottomUI/props/bomb/add")->activeSelf());
  ASSERT_TRUE(tapNode(kBomb));
  stepFrames(kDialogFrames);
  eng::Node* offer = board.node()->find("propGetDia");
  ASSERT_NE(offer, nullptr);
  ASSERT_NE(offer->getComponent<G1_Pondro_GetProps>(), nullptr);
  EXPECT_EQ(offer->getComponent<G1_Pondro_GetProps>()->buyKey, "bomb") << "the offer is told what ran out";
  EXPECT_EQ(activeTiles(), 96) << "no bomb";
  EXPECT_EQ(flying("flyBomb"), 0);

  // One bomb for coins, collected from the reward panel; the offer stays until it is closed.
  ASSERT_TRUE(tapNode("Canvas/propGetDia/panel/coinRow/btnBuy"));
  stepFrames(kDialogFrames);
  // The purchase is paid out through the reward panel, and the count is read once its button has
  // been tapped.
  ASSERT_TRUE(tapNode("Canvas/awardGetPanel/panel/btnGet2"));
  EXPECT_EQ(G1_Pondro_Global::getPropNumByKey("bomb", 0), 1);
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 50);
  ASSERT_TRUE(tapNode("Canvas/propGetDia/panel/close"));
  stepFrames(kDialogFrames);
  EXPECT_EQ(board.node()->find("propGetDia"), nullptr);
  EXPECT_EQ(badge("bomb"), "1") << "the counts follow the offer's close";
  EXPECT_TRUE(world.find("Canvas/bottomUI/props/bomb/num")->activeSelf());
  EXPECT_FALSE(world.find("Canvas/bottomUI/props/bomb/add")->activeSelf());
}

TEST_F(PropsTest, ThePauseStopsTheClockAndTheBoardUntilTheSettingsAreClosed) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  // Taken before any tap, so it names two tiles that would really be cleared if the taps below
  // reached the board.
  const Path pair = linkablePair();
  // The tap also leaves a tile selected, which later shows that the dialog let no tap through.
  tapTile(differentPictures()[0]);  // the clock runs
  stepFrames(5);
  ASSERT_TRUE(tapNode("Canvas/topUI/pause"));
  stepFrames(kDialogFrames);
  ASSERT_NE(board.node()->find("setting"), nullptr);
  EXPECT_TRUE(G1_Pondro_Global::isPause);
  // Read only after the dialog has opened, because the clock may still run while it loads.
  const int32_t paused = board.curTime;
  const G1_Pondro_LinkItem* selected = board.lastclick.get();
  tapTile(pair[0]);
  tapTile(pair[1]);
  // A whole second, long enough for a running clock to show.
  stepFrames(60);
  EXPECT_EQ(board.curTime, paused) << "the clock stands while the settings are open";
  EXPECT_EQ(board.lastclick.get(), selected) << "the dialog takes the taps meant for the board";
  EXPECT_EQ(activeTiles(), 96);

  ASSERT_TRUE(tapNode("Canvas/setting/panel/continue"));
  stepFrames(kDialogFrames);
  EXPECT_EQ(board.node()->find("setting"), nullptr);
  EXPECT_LT(board.curTime, paused) << "and runs again once they are closed";
}

TEST_F(PropsTest, TheSettingsRestartDealsANewBoardOfTheLevelWithItsClockStanding) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  const Path pair = linkablePair();
  tapTile(pair[0]);
  tapTile(pair[1]);  // a clear saves the level
  stepFrames(30);
  // Without a saved level the restart could not have resumed anything, and the check that it deals
  // a new board would prove nothing.
  ASSERT_FALSE(prefs().getString(kArchiveKey).empty());
  ASSERT_TRUE(tapNode("Canvas/topUI/pause"));
  stepFrames(kDialogFrames);
  ASSERT_TRUE(tapNode("Canvas/setting/panel/restart"));
  stepFrames(kPopInFrames);
  // The serial counts deals: 1 for the board first loaded, 2 for the restart. The level stays the
  // same.
  EXPECT_EQ(board.levelRun().serial, 2);
  EXPECT_EQ(board.levelRun().level, 1);
  EXPECT_FALSE(board.levelRun().resumed) << "a new board, not the one saved";
  EXPECT_EQ(activeTiles(), 96);
  EXPECT_EQ(G1_Pondro_Global::curLevelStar, 0);
  EXPECT_EQ(board.curTime, board.totalTime) << "the clock stands until the first action";
}

TEST_F(PropsTest, TheLuckyBoxButtonOpensTheLuckyBox) {
  loadBoard();
  ASSERT_TRUE(tapNode("Canvas/topUI/lucky"));
  stepFrames(kDialogFrames);
  eng::Node* box = game()->node()->find("luckyBox");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->getComponent<G1_Pondro_LuckyBox>(), nullptr);
}

TEST_F(PropsTest, TheLuckyBoxButtonCountsDownAndWigglesOnceTheBoxIsFree) {
  // Starts the waiting time before the board loads, so the button begins with a countdown instead
  // of a free box.
  G1_Pondro_Global::getLuckyBox(0, true);
  loadBoard();
  G1_Pondro_Game& board = *game();
  // One frame more than a second, so that a tick made once a second has surely come.
  stepFrames(61);
  const int32_t left = G1_Pondro_Global::getLuckyBox(0, false);
  EXPECT_LT(left, 600) << "the album's clock ticks it down";
  EXPECT_EQ(board.btnLuckyTimeLab->text(), MO_Tool::formatTime(left));
  EXPECT_EQ(board.luckyAnima->currentAnimation(), "");
  // The first argument is taken off the time left. Passing all of it brings the wait to zero
  // without stepping through minutes of frames, and the button reacts at the next tick.
  G1_Pondro_Global::getLuckyBox(left, false);
  stepFrames(61);
  EXPECT_EQ(board.btnLuckyTimeLab->text(), "Free");
  EXPECT_EQ(board.luckyAnima->currentAnimation(), "animation");
}

}  // namespace
