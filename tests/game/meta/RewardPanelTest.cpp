// The reward panels: the award record, the general reward panel with its double and its one
// credit, the gift box, and the prop offer that sells through the reward panel.
#include <gmock/gmock.h>

#include <limits>
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelpers.h"
#include "game/meta/G1_Pondro_AlbumMgr.h"
#include "game/meta/G1_Pondro_Award.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/G1_Pondro_GetProps.h"
#include "game/meta/G1_Pondro_GiftBox.h"
#include "game/meta/MetaPanelFixture.h"

namespace {

using Award = G1_Pondro_Award;
using GiftAwardItem = Award::GiftAwardItem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 2147483647, the ceiling at which award amounts and the coin balance must stop.
constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
// Ends in a slash so that a child's name can follow; being a plain pointer, it must be wrapped in
// std::string before the "+".
constexpr const char* kPanel = "Canvas/awardGetPanel/panel/";

// The arguments are coin, hint, bomb and upset, in that order: award(100, 2, 0, 3) is 100 coins, 2
// hints, no bomb and 3 upsets.
constexpr auto award = &Award::of;

// The totals expected below count from the starting stock of 100 of each prop and 20 coins, so an
// award of 2 hints leaves 102.
int32_t props(const char* key) { return G1_Pondro_Global::getPropNumByKey(key, 0); }

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  // The comparisons are strict on both axes, so rectangles that merely touch do not overlap: with
  // x from 0 to 10 and from 10 to 20, 10 < 10 fails.
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

class RewardPanelTest : public MetaPanelTest {
 protected:
  // Opens the reward panel and lets it pop in.
  G1_Pondro_AwardGetPanel* openAward(const GiftAwardItem& item, bool hasDouble = true) {
    G1_Pondro_AwardGetPanel::open(item, hasDouble);
    // Covers loading and the pop-in, after which the buttons can be tapped. The next test splits
    // the same 16 frames into 3 and 13 to look at the panel midway.
    stepFrames(16);
    eng::Node* node = canvas->find("awardGetPanel");
    return node ? node->getComponent<G1_Pondro_AwardGetPanel>() : nullptr;
  }
  // The entries in the order of the wrap's children, as "coin x100". Without an open panel the
  // list is empty; every child of the wrap must hold a "num" with a Text.
  std::vector<std::string> entries() const {
    std::vector<std::string> shown;
    if (eng::Node* wrap = world.find(std::string(kPanel) + "awardWrap")) {
      for (const auto& entry : wrap->children()) {
        shown.push_back(entry->name() + " " + entry->find("num")->getComponent<eng::Text>()->text());
      }
    }
    return shown;
  }
};

TEST_F(RewardPanelTest, AnAwardShowsItsKindsInOrderMultipliesWithinThirtyTwoBitsAndCreditsNoDebt) {
  EXPECT_THAT(Award::entries(award(100, 2, 0, 3)),
              ElementsAre(Award::Entry{"coin", 100, 0}, Award::Entry{"hint", 2, 1}, Award::Entry{"upset", 3, 2}));
  EXPECT_THAT(Award::entries(award(0, 0, 4, 0)), ElementsAre(Award::Entry{"bomb", 4, 3}));
  // An amount of zero or below gets no entry, so this award shows nothing at all.
  EXPECT_THAT(Award::entries(award(-5, 0, 0, 0)), IsEmpty());
  // Each amount is capped on its own: the hints become 3 * 2 = 6, while the bombs, 1073741824 * 2
  // = 2147483648, pass the limit by one and stop at kMost.
  EXPECT_EQ(Award::times(award(kMost, 3, kMost / 2 + 1, 0), 2), award(kMost, 6, kMost, 0)) << "saturates";
  EXPECT_EQ(Award::toJson(award(100, 2, 0, 0)), R"({"id":0,"coin":100,"hint":2,"bomb":0,"upset":0})");

  Award::credit(award(0, 0, 0, 0));
  EXPECT_EQ(coinUpdates, 1) << "a credit always tells the coin widgets";
  // The negative amounts are skipped one by one and do not void the award: coins stay at 20 and
  // hints at 100, while the 5 bombs are still added.
  Award::credit(award(-20, -100, 5, 0));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 20);
  EXPECT_EQ(props("hint"), 100);
  EXPECT_EQ(props("bomb"), 105);
  EXPECT_TRUE(log.contains("an award of -20 coin takes nothing away", eng::LogLevel::Warning));
}

TEST_F(RewardPanelTest, ShowsTheAwardPopsInAndCreditsItOnGetWithTheToast) {
  int closes = 0;
  // Opened directly and not through openAward(), which would step past the pop-in that the first
  // checks look at. The configuring callback sets closeCall on the panel itself.
  G1_Pondro_AwardGetPanel::open(award(100, 2, 0, 0), true,
                                [&](G1_Pondro_AwardGetPanel& panel) { panel.closeCall = [&] { ++closes; }; });
  stepFrames(3);
  eng::Node* body = world.find("Canvas/awardGetPanel/panel");
  ASSERT_NE(body, nullptr);
  EXPECT_LT(body->localScale().x, 0.6f) << "it pops in from half its size";
  EXPECT_FALSE(shown(std::string(kPanel) + "btnGet")) << "its buttons wait for the pop-in";
  stepFrames(13);
  EXPECT_FLOAT_EQ(body->localScale().x, 1);
  EXPECT_THAT(entries(), ElementsAre("coin x100", "hint x2"));
  // Two entries stand 150 apart and centred on the wrap, hence -75 and 75.
  EXPECT_FLOAT_EQ(body->find("awardWrap/coin")->localPosition().x, -75);
  EXPECT_FLOAT_EQ(body->find("awardWrap/hint")->localPosition().x, 75);
  EXPECT_TRUE(shown(std::string(kPanel) + "btnGet"));
  EXPECT_TRUE(shown(std::string(kPanel) + "btnVideo"));
  // btnGet2 belongs to the panel without a double; here btnGet and btnVideo take its place.
  EXPECT_FALSE(shown(std::string(kPanel) + "btnGet2"));

  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 120);
  EXPECT_EQ(props("hint"), 102);
  EXPECT_EQ(closes, 1);
  EXPECT_THAT(toastTexts(), Contains("Collected!"));
  EXPECT_EQ(opened("awardGetPanel"), 0u);
}

TEST_F(RewardPanelTest, ADoubleForAVideoRollsTheAmountsAndGetCreditsThemDoubled) {
  openAward(award(100, 2, 0, 0));
  // Without a host the video succeeds at once, so the doubling has begun when the tap returns.
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnVideo"));
  EXPECT_FALSE(shown(std::string(kPanel) + "btnVideo")) << "one double a panel";
  EXPECT_FLOAT_EQ(world.find(std::string(kPanel) + "btnGet")->localPosition().x, 0) << "alone, in the middle";
  stepFrames(8);
  // Drops the leading "x" to read the number. Eight frames in, the roll must be strictly between
  // 100 and 200.
  const int rolling = std::stoi(text(std::string(kPanel) + "awardWrap/coin/num").substr(1));
  EXPECT_GT(rolling, 100);
  EXPECT_LT(rolling, 200) << "rolls from the amount to its double";
  stepFrames(14);
  EXPECT_THAT(entries(), ElementsAre("coin x200", "hint x4"));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet"));
  // The starting 20 plus the doubled 200.
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 220);
  EXPECT_EQ(props("hint"), 104);
}

TEST_F(RewardPanelTest, ADoubleWaitingForItsVideoIsAskedForOnceAndDoublesOnce) {
  onAndroidWithAChannel();
  G1_Pondro_AwardGetPanel* panel = openAward(award(100, 0, 0, 0));
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnVideo"));
  // While the overlay is up it would take the next tap. It has to be gone for that tap to reach
  // the button and test the panel's own guard against a second request.
  outlastBusyOverlay();
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnVideo"));
  EXPECT_EQ(videosAsked(), 1u) << "a tap while the answer is pending asks for nothing";
  // A miss also ends the pending state: the next tap on the button asks for a second video, which
  // the count of 2 below confirms.
  videoAnswer(kMissed);
  outlastBusyOverlay();
  EXPECT_TRUE(shown(std::string(kPanel) + "btnVideo")) << "a missed video leaves the double on offer";

  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnVideo"));
  videoAnswer(kWatched);
  // The button is hidden after a double, so the action is called directly to show that the panel
  // itself refuses another one.
  panel->btnCall("double");
  EXPECT_EQ(videosAsked(), 2u);
  outlastBusyOverlay();
  stepFrames(20);
  EXPECT_THAT(entries(), ElementsAre("coin x200")) << "doubled once, not four times";
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 220);
}

TEST_F(RewardPanelTest, WhileADoubleWaitsForItsVideoTheBusyOverlayTakesTheTaps) {
  onAndroidWithAChannel();
  openAward(award(100, 0, 0, 0));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnVideo"));
  EXPECT_TRUE(busyOverlayShown());
  // tapNode() succeeds although the button never gets the click; only the unchanged coins and the
  // open panel show where the tap went.
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 20) << "the tap landed on the overlay";
  EXPECT_EQ(opened("awardGetPanel"), 1u);

  videoAnswer(kWatched);
  // The answer alone does not remove the overlay, so a test must outlast it before it taps again,
  // even after the video has ended.
  EXPECT_TRUE(busyOverlayShown()) << "it stays for its shortest time";
  outlastBusyOverlay();
  EXPECT_FALSE(busyOverlayShown());
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 220);
}

TEST_F(RewardPanelTest, TwoGetsBeforeThePanelIsGonePayOnceAndALateVideoPaysNothing) {
  onAndroidWithAChannel();
  int closes = 0;
  G1_Pondro_AwardGetPanel* panel = openAward(award(50, 0, 1, 0));
  // The close call may be set after opening, as long as the panel has not closed yet.
  panel->closeCall = [&] { ++closes; };
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnVideo"));
  outlastBusyOverlay();  // the answer still pending
  // Two fingers on one button: both clicks arrive in the same frame, before the panel is gone. The
  // award must be paid once, 20 + 50 = 70 coins, and closeCall run once.
  tapTogether({std::string(kPanel) + "btnGet", std::string(kPanel) + "btnGet"});
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 70);
  EXPECT_EQ(props("bomb"), 101);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(opened("awardGetPanel"), 0u);

  // The video was asked for before the get, and its answer now finds the panel gone. It must
  // neither double nor pay again.
  videoAnswer(kWatched);
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 70) << "the double came after the credit";
  EXPECT_EQ(props("bomb"), 101);
}

TEST_F(RewardPanelTest, TheCloseCallOfAnOpenerThatIsGoneIsDropped) {
  eng::Node* opener = world.createNode("opener", canvas);
  int closes = 0;
  G1_Pondro_AwardGetPanel* panel = openAward(award(10, 0, 0, 0));
  panel->closeCall = [&] { ++closes; };
  // Ties closeCall to the opener's life: once that node is destroyed the callback no longer runs,
  // which matters when it captures something the opener owns.
  panel->setOpener(opener);
  opener->destroy();
  stepFrames(1);
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 30) << "the award is paid all the same";
  EXPECT_EQ(closes, 0);
}

TEST_F(RewardPanelTest, WithoutTheDoubleTheOtherGetButtonStandsAloneAndADoubleIsRefused) {
  G1_Pondro_AwardGetPanel* panel = openAward(award(0, 3, 0, 0), false);
  EXPECT_FALSE(shown(std::string(kPanel) + "btnGet"));
  EXPECT_FALSE(shown(std::string(kPanel) + "btnVideo"));
  EXPECT_TRUE(shown(std::string(kPanel) + "btnGet2"));
  // The video button is hidden, so the action is called directly. The frames that follow would be
  // enough for a roll to finish, yet the amount must still read x3.
  panel->btnCall("double");
  stepFrames(20);
  EXPECT_THAT(entries(), ElementsAre("hint x3"));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet2"));
  EXPECT_EQ(props("hint"), 103);
}

TEST_F(RewardPanelTest, TheHighestAmountDoublesAndCreditsWithoutWrappingRound) {
  openAward(award(kMost, 0, 0, 0));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnVideo"));
  stepFrames(20);
  EXPECT_THAT(entries(), ElementsAre("coin x2147483647"));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet"));
  // Two limits are met on the way: the double of kMost stays kMost, and adding that to the 20
  // coins already held stops at kMost too.
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), kMost);
}

// ---------------------------------------------------------------- the gift box

class GiftBoxTest : public MetaPanelTest {
 protected:
  // Opens the gift box as the result panel does, with `closeCall` counting into `collected`.
  void openBox(const GiftAwardItem& item, int& collected) {
    // The award is captured by value, so the box works on a copy of its own. The counter is
    // captured by reference and must outlive the box.
    G1_Pondro_Global::showUiPrefab("giftBox", true, [item, &collected](eng::Node* node) {
      auto* box = node->getComponent<G1_Pondro_GiftBox>();
      box->data = item;
      box->closeCall = [&collected] { ++collected; };
      // Called last, when the award and the close call are already in place.
      box->initPanel();
    });
  }
};

TEST_F(GiftBoxTest, TheBoxAppearsOpensAndItsAwardFliesOutAboveIt) {
  int collected = 0;
  openBox(award(200, 1, 0, 0), collected);
  // Early enough to catch the box in its appear animation, before the award has come out.
  stepFrames(2);
  eng::Node* box = canvas->find("giftBox");
  ASSERT_NE(box, nullptr);
  auto* anima = box->find("gift")->getComponent<eng::SkeletonAnimation>();
  EXPECT_EQ(anima->currentAnimation(), "01-appear");
  EXPECT_FALSE(shown("Canvas/giftBox/btnGet"));
  EXPECT_EQ(box->find("coin"), nullptr) << "the award waits for the box to open";

  stepFrames(16);  // 0.26 s and the flight's start
  ASSERT_NE(box->find("coin"), nullptr);
  EXPECT_TRUE(shown("Canvas/giftBox/btnGet"));
  EXPECT_TRUE(shown("Canvas/giftBox/btnVideo")) << "the gift box always offers the double";
  // Gives the flight time to end, so that the entries can be checked at their resting places.
  stepFrames(40);
  const eng::Vec3 gift = box->find("gift")->localPosition();
  for (const auto& [kind, x] : {std::pair{"coin", -75.0f}, std::pair{"hint", 75.0f}}) {
    eng::Node* entry = box->find(kind);
    EXPECT_FLOAT_EQ(entry->localScale().x, 1) << kind;
    EXPECT_FLOAT_EQ(entry->localPosition().x, gift.x + x) << kind;
    // The entry keeps moving up and down around 240 above the gift, so its height is compared
    // within a margin, while x and scale are exact.
    EXPECT_NEAR(entry->localPosition().y, gift.y + 240, 20.5f) << kind << " bobs about its place";
  }
  EXPECT_EQ(anima->currentAnimation(), "02-idle");

  ASSERT_TRUE(eng::tapNode(world, "Canvas/giftBox/btnGet"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 220);
  EXPECT_EQ(collected, 1);
  EXPECT_THAT(toastTexts(), Contains("Collected!"));
}

TEST_F(GiftBoxTest, ADoubledBoxLeavesTheAwardListAsItWas) {
  // The list the boxes draw from. Doubling one box must not write back into it, or a later box
  // with the same award would start from the doubled amounts.
  G1_Pondro_AlbumMgr::giftAwardConfig = {award(300, 0, 1, 0)};
  int collected = 0;
  openBox(G1_Pondro_AlbumMgr::giftAwardConfig[0], collected);
  stepFrames(20);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/giftBox/btnVideo"));
  EXPECT_FLOAT_EQ(world.find("Canvas/giftBox/btnGet")->localPosition().x, 0) << "alone, in the middle";
  // Nothing waits for the doubled amounts to settle before the taps, and they are paid in full all
  // the same: 20 + 2 * 300 = 620 coins and 100 + 2 = 102 bombs.
  tapTogether({"Canvas/giftBox/btnGet", "Canvas/giftBox/btnGet"});
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 620);
  EXPECT_EQ(props("bomb"), 102);
  EXPECT_EQ(collected, 1) << "two taps, one collection";
  EXPECT_EQ(G1_Pondro_AlbumMgr::giftAwardConfig[0], award(300, 0, 1, 0));
}

TEST_F(GiftBoxTest, OneBoxIsOpenAtATime) {
  int first = 0, second = 0;
  openBox(award(100, 0, 0, 0), first);
  // Asked for before a single frame has passed, so the second request comes while the first box is
  // still new.
  openBox(award(100, 0, 0, 0), second);
  stepFrames(20);
  EXPECT_EQ(opened("giftBox"), 1u);
  EXPECT_TRUE(log.contains("a gift box is open already", eng::LogLevel::Warning));
  ASSERT_TRUE(eng::tapNode(world, "Canvas/giftBox/btnGet"));
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 120);
  // Only the sum matters here: one collection in all, whichever of the two boxes was the one to
  // stay.
  EXPECT_EQ(first + second, 1);

  openBox(award(100, 0, 0, 0), second);
  stepFrames(20);
  EXPECT_EQ(opened("giftBox"), 1u) << "the next box opens once the last is gone";
}

// ---------------------------------------------------------------- the prop offer

class PropOfferTest : public MetaPanelTest {
 protected:
  G1_Pondro_GetProps* offer(const std::string& prop) {
    G1_Pondro_GetProps* shown = nullptr;
    // The callback writes to a local through a reference, so it must run before this method
    // returns; if the dialog never opens, the result is null.
    G1_Pondro_Global::showUiPrefab("propGetDia", true, [&](eng::Node* node) {
      shown = node->getComponent<G1_Pondro_GetProps>();
      shown->initPanel(prop);
    });
    // Enough frames for the dialog to load and play its appear animation.
    stepFrames(22);
    return shown;
  }
  // Adds the difference to the present balance: going from the starting 20 to 49 adds 29.
  void setCoins(int32_t coins) { G1_Pondro_CoinMgr::add(coins - G1_Pondro_CoinMgr::getVal()); }
};

TEST_F(PropOfferTest, OffersThePropAtItsPrice) {
  ASSERT_NE(offer("upset"), nullptr);
  EXPECT_EQ(text("Canvas/propGetDia/panel/title"), "Shuffle");
  EXPECT_EQ(text("Canvas/propGetDia/panel/coinRow/price"), "100");
  const auto picture = world.find("Canvas/propGetDia/panel/icon")->getComponent<eng::Image>()->sprite();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->path(), "G1_Pondro/res/ui/prop_upset");
  // Both rows must show the very same sprite, not just one with an equal path.
  EXPECT_EQ(world.find("Canvas/propGetDia/panel/videoRow/icon")->getComponent<eng::Image>()->sprite(), picture);
}

// The prices and the amounts of the prop offer: each prop at its price, one for coins and three
// for a video, through the reward panel.
TEST_F(PropOfferTest, EveryPropSellsAtItsPriceOneForCoinsAndThreeForAVideo) {
  struct Row {
    const char* prop;
    int32_t price;
  };
  for (const Row& row : {Row{"hint", 50}, Row{"bomb", 50}, Row{"upset", 100}}) {
    G1_Pondro_GetProps* dialog = offer(row.prop);
    ASSERT_NE(dialog, nullptr) << row.prop;
    EXPECT_EQ(text("Canvas/propGetDia/panel/coinRow/price"), std::to_string(row.price)) << row.prop;
    const std::string amount = std::string(kPanel) + "awardWrap/" + row.prop + "/num";
    // Exactly the price, so the purchase must go through and leave 0. The coins go when the prop
    // is bought, before the reward panel is collected.
    setCoins(row.price);
    dialog->btnCall("coinBuy");
    stepFrames(16);
    EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 0) << row.prop;
    EXPECT_EQ(text(amount), "x1") << row.prop;
    // Removed without collecting, so that the next purchase's panel is the one found under this
    // path.
    world.find("Canvas/awardGetPanel")->destroy();
    stepFrames(1);
    dialog->btnCall("buyVideo");  // no host: the video succeeds at once
    stepFrames(16);
    EXPECT_EQ(text(amount), "x3") << row.prop;
    world.find("Canvas/awardGetPanel")->destroy();
    // The next prop opens its dialog under the same path, so this one has to be gone by then.
    dialog->node()->destroy();
    stepFrames(1);
  }
}

TEST_F(PropOfferTest, TooFewCoinsTakeNothingAndOpenTheStoreEnoughBuyOneWithoutADouble) {
  ASSERT_NE(offer("hint"), nullptr);
  // One coin short of the hint's price of 50.
  setCoins(49);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/propGetDia/panel/coinRow/btnBuy"));
  stepFrames(2);
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 49);
  EXPECT_THAT(toastTexts(), Contains("Not enough coins"));
  EXPECT_EQ(opened("storePage"), 1u);
  EXPECT_EQ(opened("awardGetPanel"), 0u);
  eng::Node* store = world.find("Canvas/storePage");
  EXPECT_GT(store->siblingIndex(), world.find("Canvas/propGetDia")->siblingIndex()) << "the store stacks on top";
  EXPECT_TRUE(store->find("mask")->activeInHierarchy()) << "over a mask of its own";
  // The toast is measured once nothing moves any more; checked sooner, its bounds would be smaller
  // than those the player sees.
  stepFrames(64);  // the store in place, the toast grown to its size
  std::vector<eng::Node*> covered = {store->find("panel/head"), store->find("panel/close"),
                                     store->find("panel/balance"),
                                     store->find("panel/scroll/storeWrap/videoOffer/videogetcoin")};
  // The loop below reads the first toast, so there must be exactly one.
  ASSERT_EQ(toastBounds().size(), 1u);
  for (eng::Node* part : covered) {
    EXPECT_FALSE(overlap(toastBounds()[0], eng::RectTransform(*part).screenBounds()))
        << "the toast covers " << part->path();
  }
  ASSERT_TRUE(eng::tapNode(world, "Canvas/storePage/panel/close"));
  stepFrames(20);

  // Exactly the price is enough: one more coin than before turns the refusal into a sale.
  setCoins(50);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/propGetDia/panel/coinRow/btnBuy"));
  stepFrames(16);
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 0);
  EXPECT_EQ(opened("awardGetPanel"), 1u);
  EXPECT_EQ(text(std::string(kPanel) + "awardWrap/hint/num"), "x1");
  // A bought prop comes without a double, so btnGet2 is the button to collect it with.
  EXPECT_FALSE(shown(std::string(kPanel) + "btnVideo"));
  EXPECT_TRUE(shown(std::string(kPanel) + "btnGet2"));
  EXPECT_EQ(opened("propGetDia"), 1u) << "the offer stays for more";
}

TEST_F(PropOfferTest, AVideoGivesThreeOnceItIsWatchedAndATapWhileItIsPendingAsksForNoOther) {
  onAndroidWithAChannel();
  ASSERT_NE(offer("upset"), nullptr);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/propGetDia/panel/videoRow/btnVideo"));
  // Clears the overlay while the answer is still pending, so that the second tap reaches the
  // dialog and its own guard has to stop the request.
  outlastBusyOverlay();
  ASSERT_TRUE(eng::tapNode(world, "Canvas/propGetDia/panel/videoRow/btnVideo"));
  EXPECT_EQ(videosAsked(), 1u);
  videoAnswer(kWatched);
  stepFrames(16);
  EXPECT_EQ(opened("awardGetPanel"), 1u);
  EXPECT_EQ(text(std::string(kPanel) + "awardWrap/upset/num"), "x3");
  EXPECT_FALSE(shown(std::string(kPanel) + "btnVideo"));
  // The overlay may still be serving its shortest time after the answer and would take the tap on
  // btnGet2.
  outlastBusyOverlay();
  ASSERT_TRUE(eng::tapNode(world, std::string(kPanel) + "btnGet2"));
  EXPECT_EQ(props("upset"), 103);
}

TEST_F(PropOfferTest, ANameThatIsNoPropOffersNothing) {
  G1_Pondro_GetProps* dialog = offer("coin");
  EXPECT_TRUE(log.contains("\"coin\" is no prop", eng::LogLevel::Warning));
  // More than any prop costs, so a refusal cannot be put down to missing coins. With no host the
  // video would succeed at once, so that way must be refused by the dialog as well.
  setCoins(500);
  dialog->btnCall("coinBuy");
  dialog->btnCall("buyVideo");
  stepFrames(16);
  EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), 500);
  EXPECT_EQ(opened("awardGetPanel"), 0u);
}

}  // namespace
