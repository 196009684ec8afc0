// The coin store, through taps on its template: how it comes in, and its video offer with and
// without a platform whose videos take their time.
#include "PanelFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/G1_Pondro_StorePage.h"

namespace {

using ::testing::ElementsAre;

// Opens the coin store over the home scene and checks its entrance, its video offer and its
// closing by stepping frames and reading positions, alpha and balance. The offer's path runs from
// a tap to a video request, then to the reward panel, and the coins are in the balance once that
// panel is collected. Some tests run without a platform channel, where the tap leads to the award
// with no answer given by the test; others set up a channel and send the answer themselves. Frame
// counts stand for time, at 60 frames a second.
class StorePageTest : public PanelTest {
 protected:
  G1_Pondro_StorePage* openStore() {
    enterScene("G1_Pondro_Home");
    G1_Pondro_StorePage* store = open<G1_Pondro_StorePage>("storePage");
    // A method that returns a value can't use ASSERT_NE, so a failed opening is recorded and the
    // null still goes back to the caller.
    EXPECT_NE(store, nullptr);
    return store;
  }
  eng::Node* find(const std::string& path) { return world.find("Canvas/storePage/" + path); }
  eng::Node* page() { return world.find("Canvas/storePage"); }
};

TEST_F(StorePageTest, ComesInWithItsOfferFadingTheHeaderDroppingAndTheListSpringingUp) {
  enterScene("G1_Pondro_Home");
  G1_Pondro_Global::showUiPrefab("storePage", true);
  eng::Node* page = nullptr;
  // Steps one frame at a time to catch the page between being made and starting. A larger step
  // could run past the start, and the resting positions read below would already be shifted.
  for (int frame = 0; frame < 5 && !page; ++frame) {
    stepFrames(1);
    page = world.find("Canvas/storePage");
  }
  ASSERT_NE(page, nullptr) << "as it is made, before it starts";
  eng::Node* head = page->find("panel/head");
  eng::Node* list = page->find("panel/scroll");
  const float headY = head->localPosition().y, listY = list->localPosition().y;
  eng::CanvasGroup* offer = nullptr;

  stepFrames(1);  // the page starts
  offer = page->find("panel/scroll/storeWrap/videoOffer")->getComponent<eng::CanvasGroup>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->alpha(), 0);
  EXPECT_NEAR(head->localPosition().y, headY + 50, 0.5f);
  EXPECT_NEAR(list->localPosition().y, listY - 20, 0.5f);
  EXPECT_EQ(eng::RectTransform(*page).rect().size, eng::RectTransform(*world.find("Canvas")).rect().size)
      << "it fills the canvas";
  // The dip is short and may fall on any of these frames, so the lowest position is kept instead
  // of one sample at the end.
  float lowest = list->localPosition().y;
  for (int frame = 0; frame < 5; ++frame) {  // to 0.08 s
    stepFrames(1);
    lowest = std::min(lowest, list->localPosition().y);
  }
  EXPECT_NEAR(lowest, listY - 30, 0.5f) << "a second dip after 0.05 s";
  EXPECT_EQ(offer->alpha(), 0) << "the offer waits 0.1 s";
  // Eight frames after the start are about 0.13 s, just past the header's 0.1 s.
  stepFrames(3);
  EXPECT_NEAR(head->localPosition().y, headY, 0.01f) << "the header is back after 0.1 s";
  stepFrames(20);
  EXPECT_FLOAT_EQ(offer->alpha(), 1);
  stepFrames(15);
  EXPECT_NEAR(list->localPosition().y, listY, 0.01f);
}

TEST_F(StorePageTest, OfAStoreOfSeveralOffersOnlyTheFirstShows) {
  // This small template replaces the real one and has neither header nor list, so the page also
  // has to start without them.
  own.write("G1_Pondro/prefab/storePage.json", R"({"name": "store", "anchorMin": [0, 0], "anchorMax": [1, 1],
    "components": [{"$type": "G1_Pondro_StorePage", "storeWrap": "@wrap"}],
    "children": [{"name": "wrap", "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}]})");
  openStore();
  EXPECT_TRUE(find("wrap/a")->activeInHierarchy());
  EXPECT_FALSE(find("wrap/b")->activeInHierarchy());
  EXPECT_FALSE(find("wrap/c")->activeInHierarchy());
}

TEST_F(StorePageTest, EveryVideoWatchedPaysItsCoinsThroughTheRewardPanel) {
  openStore();
  stepFrames(30);
  // The balance starts at 20, so two awards of 200 make 220 and then 420.
  for (int32_t coins : {220, 420}) {
    tap("storePage/panel/scroll/storeWrap/videoOffer/videogetcoin");
    EXPECT_THAT(awardShown(), ElementsAre("coin x200"));
    EXPECT_FALSE(awardButtonShown("btnVideo")) << "no double";
    collectAward();
    EXPECT_EQ(G1_Pondro_CoinMgr::getVal(), coins) << "no daily limit";
    EXPECT_NE(page(), nullptr) << "the store stays open under the reward panel";
  }
}

TEST_F(StorePageTest, ATapWhileTheVideoPlaysAsksForNoSecondVideo) {
  onAndroidWithAChannel();
  openStore();
  stepFrames(30);
  tap("storePage/panel/scroll/storeWrap/videoOffer/videogetcoin");
  // With the overlay gone, the tap reaches the store itself.
  outlastBusyOverlay();
  tap("storePage/panel/scroll/storeWrap/videoOffer/videogetcoin");
  EXPECT_EQ(videosAsked(), 1) << "the store's own guard, the answer still pending";
  videoEnds(true);
  EXPECT_THAT(awardShown(), ElementsAre("coin x200")) << "one video, one award";
  EXPECT_EQ(awardPanelsOpen(), 1);
  collectAward();
  outlastBusyOverlay();
  tap("storePage/panel/scroll/storeWrap/videoOffer/videogetcoin");
  EXPECT_EQ(videosAsked(), 2) << "the offer is there again at once";
}

TEST_F(StorePageTest, AMissedVideoGivesNothingAndTheOfferCanBeTriedAgain) {
  onAndroidWithAChannel();
  openStore();
  stepFrames(30);
  tap("storePage/panel/scroll/storeWrap/videoOffer/videogetcoin");
  videoEnds(false);
  // Waits as long as a reward panel would need to appear, so that finding none means something.
  stepFrames(kAwardPopFrames);
  EXPECT_EQ(awardPanelsOpen(), 0);
  outlastBusyOverlay();
  tap("storePage/panel/scroll/storeWrap/videoOffer/videogetcoin");
  EXPECT_EQ(videosAsked(), 2);
}

TEST_F(StorePageTest, CloseRaisesAndFadesTheBodyAndThenLeavesThePage) {
  openStore();
  stepFrames(30);
  eng::Node* body = find("panel");
  // Taken after the entrance has settled; measured earlier, the list's and header's movement would
  // still be under way.
  const float restY = body->localPosition().y;
  tap("storePage/panel/close");
  // Nine frames fall inside the closing animation, where the body is raised and its alpha lies
  // strictly between 1 and 0. Twelve more complete it.
  stepFrames(9);
  ASSERT_NE(page(), nullptr) << "it closes with the dialogs' animation";
  EXPECT_GT(body->localPosition().y, restY + 10);
  const float alpha = body->getComponent<eng::CanvasGroup>()->alpha();
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 1);
  stepFrames(12);
  EXPECT_EQ(page(), nullptr);
}

}  // namespace
