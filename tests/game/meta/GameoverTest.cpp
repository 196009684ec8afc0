// The result panel over the board: the win page moves the level on and fills the gift-box meter,
// opening the gift box when it is full; the fail page revives for coins or a video. Both restart
// or go home, and each acts once however fast its buttons are tapped.
#include <gmock/gmock.h>

#include "../level/BoardScene.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/G1_Pondro_Gameover.h"
#include "game/meta/G1_Pondro_GiftBox.h"
#include "sdk/services/ServicesFixture.h"

namespace {

class GameoverTest : public BoardSceneTest {
 protected:
  static constexpr int kGiftOpens = 20;  // the box appears and opens in 0.26 s

  // Wins a level of two tiles, with 7 stars saved: the win page opens with 9.
  G1_Pondro_Gameover& win() {
    saveLevel({{{4, 4}, 3}, {{4, 5}, 3}}, 9000, 7);
    loadBoard();
    tapTile({4, 4});
    tapTile({4, 5});
    // The page opens 1.2 s after the clear, once its template has loaded.
    for (int frame = 0; frame < 90 && !game()->node()->find("winPage"); ++frame) stepFrames(1);
    stepFrames(1);
    return page("winPage");
  }
  // Runs the clock out on a new level: the fail page opens.
  G1_Pondro_Gameover& timeOut() {
    loadBoard();
    tapTile(differentPictures()[0]);
    game()->curTime = 1;
    stepFrames(25);
    return page("failPage");
  }
  G1_Pondro_Gameover& page(const char* name) {
    eng::Node* node = game()->node()->find(name);
    EXPECT_NE(node, nullptr) << name;
    return *node->getComponent<G1_Pondro_Gameover>();
  }
  // A tap on a button of the page, and its command a second time at once: the page's buttons
  // lock as it closes, and the page itself takes no command after the first.
  void tapTwice(const std::string& path, const std::string& command) {
    ASSERT_TRUE(tapNode(path));
    eng::Node* button = world.find(path);
    while (button && !button->getComponent<G1_Pondro_Gameover>()) button = button->parent();
    ASSERT_NE(button, nullptr);
    button->getComponent<G1_Pondro_Gameover>()->btnCall(command);
    ASSERT_TRUE(tapNode(path));
  }
  G1_Pondro_GiftBox* giftBox() {
    eng::Node* node = game()->node()->find("giftBox");
    return node && !node->isDestroyed() ? node->getComponent<G1_Pondro_GiftBox>() : nullptr;
  }
  int giftBoxesShown() const {
    int shown = 0;
    for (const auto& child : game()->node()->children()) shown += child->name() == "giftBox" && !child->isDestroyed();
    return shown;
  }
  // Waits for the box to open and taps its "get", as the player collects the gift.
  void collectGift() {
    stepFrames(kGiftOpens);
    ASSERT_TRUE(tapNode("Canvas/giftBox/btnGet"));
  }
  static int32_t props(const char* key) { return G1_Pondro_Global::getPropNumByKey(key, 0); }
  static void setCoins(int32_t coins) { G1_Pondro_CoinMgr::add(coins - G1_Pondro_CoinMgr::getVal()); }
};

TEST_F(GameoverTest, TheWinPageMovesTheLevelOnAndRollsTheMeterFromWhereItStoodToTheNewStars) {
  G1_Pondro_Global::getGiftBoxData(100);
  G1_Pondro_Gameover& panel = win();
  EXPECT_EQ(G1_Pondro_Global::addLevel(0), 2);
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0).curStar, 109);
  EXPECT_EQ(panel.starNumLab->text(), "9");
  EXPECT_EQ(panel.proLab->text(), "100/1500") << "where the meter stood before this level";
  stepFrames(40);
  EXPECT_EQ(panel.proLab->text(), "109/1500");
  EXPECT_FLOAT_EQ(panel.bar->fillAmount(), 109.0f / 1500);
  EXPECT_EQ(game()->node()->find("giftBox"), nullptr) << "a meter short of 1500 opens nothing";
}

TEST_F(GameoverTest, TheWinPageReportsTheLevelWonAsFinishedWhileTheStoreHoldsTheNextOne) {
  FakeHost::Log host;
  eng::Platform::setRuntime(eng::RuntimePlatform::Android);
  world.service<eng::HostBridge>().setHost(std::make_unique<FakeHost>(host));
  win();
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "callLevel(\"level\", 1, 1)"), 1) << "level 1 finished";
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "callLevel(\"level\", 2, 1)"), 0);
  EXPECT_EQ(G1_Pondro_Global::addLevel(0), 2);
}

TEST_F(GameoverTest, ContinueDealsTheNextLevelOnceHoweverFastItIsTapped) {
  win();
  stepFrames(20);  // its buttons take taps once it has appeared
  tapTwice("Canvas/winPage/panel/continue", "continue");
  stepFrames(25);
  EXPECT_EQ(game()->node()->find("winPage"), nullptr);
  EXPECT_EQ(game()->levelRun().serial, 2);
  EXPECT_EQ(game()->levelRun().level, 2);
  EXPECT_EQ(activeTiles(), 96) << "one board, not two";
  EXPECT_EQ(game()->levelLab->text(), "Level 2");
  EXPECT_EQ(G1_Pondro_Global::addLevel(0), 2) << "moved on once";
}

TEST_F(GameoverTest, AFullMeterOpensOneGiftBoxWithACopyOfTheNextAwardAndMovesOnWhenItIsCollected) {
  // An index beyond the list counts round it: 7 of 6 awards is the second.
  G1_Pondro_Global::setGiftBoxData({1495, 7, 1500});
  G1_Pondro_Gameover& panel = win();
  stepFrames(40);
  G1_Pondro_GiftBox* box = giftBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(G1_Pondro_AlbumMgr::giftAwardConfig.size(), 6u);
  const G1_Pondro_AlbumMgr::GiftAwardItem listed = G1_Pondro_AlbumMgr::giftAwardConfig[1];
  EXPECT_EQ(box->data, listed);
  EXPECT_EQ(panel.bar->fillAmount(), 0);

  panel.btnCall("giftBox");
  stepFrames(3);
  EXPECT_EQ(giftBoxesShown(), 1) << "one box at a time";
  EXPECT_FALSE(log.contains("a gift box is open already")) << "a second one is not even asked for";

  // Doubled for a video (watched at once without a platform), then collected.
  const int32_t hints = props("hint");
  stepFrames(kGiftOpens);
  ASSERT_TRUE(tapNode("Canvas/giftBox/btnVideo"));
  ASSERT_TRUE(tapNode("Canvas/giftBox/btnGet"));
  EXPECT_EQ(props("hint"), hints + 2 * listed.hint);
  EXPECT_EQ(G1_Pondro_AlbumMgr::giftAwardConfig[1], listed) << "the double stays out of the award list";
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0), (G1_Pondro_Global::GiftBoxData{4, 2, 1500}));
  stepFrames(40);
  EXPECT_EQ(panel.proLab->text(), "4/1500") << "the meter rolls again from empty";
  EXPECT_EQ(giftBox(), nullptr);
}

TEST_F(GameoverTest, AMeterFullTwiceOpensTheBoxesOneAfterTheOther) {
  G1_Pondro_Global::setGiftBoxData({2991, 5, 1500});
  win();
  stepFrames(40);
  ASSERT_NE(giftBox(), nullptr);
  EXPECT_EQ(giftBox()->data, G1_Pondro_AlbumMgr::giftAwardConfig[5]);
  collectGift();
  stepFrames(40);
  ASSERT_NE(giftBox(), nullptr) << "still 1500 in the meter";
  EXPECT_EQ(giftBox()->data, G1_Pondro_AlbumMgr::giftAwardConfig[0]) << "round to the start of the list";
  collectGift();
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0), (G1_Pondro_Global::GiftBoxData{0, 1, 1500}));
  stepFrames(40);
  EXPECT_EQ(giftBox(), nullptr);
}

// The game stopped between the clear and the win page: the meter it filled is stored, and the
// next win page opens the gift box that was due.
TEST_F(GameoverTest, AGiftBoxDueWhenTheGameStoppedBeforeTheWinPageOpensAtTheNextWin) {
  G1_Pondro_Global::setGiftBoxData({1495, 3, 1500});
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}}, 9000, 7);
  loadBoard();
  tapTile({4, 4});
  tapTile({4, 5});
  world.scenes().loadScene("G1_Pondro_Home");
  stepFrames(5);
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0), (G1_Pondro_Global::GiftBoxData{1504, 3, 1500}));
  EXPECT_EQ(G1_Pondro_Global::addLevel(0), 2);

  win();
  stepFrames(40);
  ASSERT_NE(giftBox(), nullptr);
  EXPECT_EQ(giftBox()->data, G1_Pondro_AlbumMgr::giftAwardConfig[3]);
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0).curStar, 1513) << "each win's stars counted once";
}

TEST_F(GameoverTest, CollectingAGiftTakesStarsOnlyWhileTheStoredMeterHoldsAGiftsWorth) {
  G1_Pondro_Global::setGiftBoxData({1495, 0, 1500});
  win();
  stepFrames(40);
  ASSERT_NE(giftBox(), nullptr);
  G1_Pondro_Global::setGiftBoxData({300, 0, 1500});  // the meter changed meanwhile
  collectGift();
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0), (G1_Pondro_Global::GiftBoxData{300, 0, 1500}));
}

TEST_F(GameoverTest, AGiftBoxTemplateWithoutItsPanelTakesNothingAndSaysWhy) {
  extra.write("G1_Pondro/prefab/giftBox.json", R"({"name": "giftBox"})");
  G1_Pondro_Global::setGiftBoxData({1495, 0, 1500});
  win();
  stepFrames(40);
  EXPECT_TRUE(log.contains("the gift box has no panel to take its award", eng::LogLevel::Error));
  EXPECT_EQ(G1_Pondro_Global::getGiftBoxData(0).curStar, 1504) << "nothing is taken for a box not shown";
}

TEST_F(GameoverTest, ACoinReviveTakes300CoinsOnceAndGivesNinetySeconds) {
  setCoins(600);
  G1_Pondro_Gameover& panel = timeOut();
  EXPECT_EQ(G1_Pondro_Global::addLevel(0), 1) << "a fail keeps the level";
  tapTwice("Canvas/failPage/panel/reviveCoin", "revive_coin");
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 300);
  EXPECT_TRUE(panel.isClosing());
  EXPECT_GT(game()->curTime, 5400 - 10);
  stepFrames(25);
  EXPECT_EQ(game()->node()->find("failPage"), nullptr);
  EXPECT_LT(game()->curTime, 5400 - 20) << "play goes on";
}

TEST_F(GameoverTest, ExactlyTheRevivesPriceIsEnough) {
  setCoins(300);
  G1_Pondro_Gameover& panel = timeOut();
  ASSERT_TRUE(tapNode("Canvas/failPage/panel/reviveCoin"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 0);
  EXPECT_TRUE(panel.isClosing());
}

TEST_F(GameoverTest, WithTooFewCoinsTheReviveOffersTheStoreAndTakesNothing) {
  setCoins(299);
  G1_Pondro_Gameover& panel = timeOut();
  ASSERT_TRUE(tapNode("Canvas/failPage/panel/reviveCoin"));
  stepFrames(3);
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 299);
  EXPECT_FALSE(panel.isClosing());
  EXPECT_EQ(game()->curTime, -1);
  EXPECT_NE(game()->node()->find("storePage"), nullptr) << "the store opens over the fail page";
}

TEST_F(GameoverTest, AVideoReviveRevivesOnceHoweverOftenItIsTapped) {
  G1_Pondro_Gameover& panel = timeOut();
  tapTwice("Canvas/failPage/panel/reviveVideo", "revive_video");
  stepFrames(3);
  EXPECT_TRUE(panel.isClosing());
  EXPECT_GT(game()->curTime, 5400 - 10) << "revived once, a few ticks ago";
}

TEST_F(GameoverTest, AVideoReviveOnAPhoneWaitsForTheHostAndRevivesOnceWhateverIsTappedMeanwhile) {
  FakeHost::Log host;
  eng::Platform::setRuntime(eng::RuntimePlatform::Android);
  world.service<eng::HostBridge>().setHost(std::make_unique<FakeHost>(host));
  host.answers["getStringValue channel"] = std::string("huawei");  // a store build: videos wait for the host
  auto videosAsked = [&host] { return std::count(host.calls.begin(), host.calls.end(), "callPay(2200)"); };
  G1_Pondro_Gameover& panel = timeOut();
  constexpr const char* kRevive = "Canvas/failPage/panel/reviveVideo";
  ASSERT_TRUE(tapNode(kRevive));
  EXPECT_EQ(videosAsked(), 1);
  ASSERT_TRUE(tapNode(kRevive));  // lands on the busy overlay
  EXPECT_EQ(videosAsked(), 1);
  stepFrames(6 * 60);  // past the overlay's longest time, the answer still to come
  ASSERT_TRUE(tapNode(kRevive));
  panel.btnCall("revive_video");
  EXPECT_EQ(videosAsked(), 1) << "one video answers one revive";
  EXPECT_FALSE(panel.isClosing());

  world.service<eng::HostBridge>().post("androidReceiverObj", "ReceiverResult", R"({"code":2200,"flag":1})");
  stepFrames(3);
  EXPECT_TRUE(panel.isClosing());
  EXPECT_GT(game()->curTime, 5400 - 10) << "revived once, a few ticks ago";
}

TEST_F(GameoverTest, RestartDealsANewBoardOfTheSameLevel) {
  timeOut();
  tapTwice("Canvas/failPage/panel/restart", "restart");
  stepFrames(25);
  EXPECT_EQ(game()->levelRun().serial, 2);
  EXPECT_EQ(game()->levelRun().level, 1);
  EXPECT_FALSE(game()->levelRun().resumed);
  EXPECT_EQ(activeTiles(), 96);
}

TEST_F(GameoverTest, HomeLeavesForTheHomeSceneOnce) {
  int homesMade = 0;  // a home scene of the test's own, which counts how often it is made
  world.scenes().add(G1_Pondro_Gameover::kHomeScene, [&homesMade](eng::Scene& scene) {
    ++homesMade;
    scene.root().createChild("Canvas");
  });
  timeOut();
  tapTwice("Canvas/failPage/panel/home", "home");
  stepFrames(5);
  EXPECT_EQ(world.scenes().activeScene().name(), "G1_Pondro_Home");
  EXPECT_EQ(homesMade, 1);
}

}  // namespace
