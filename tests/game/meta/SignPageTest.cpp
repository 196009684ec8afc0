// The daily sign-in: the week's cards, a sign-in for the day's award or twice it for a video, the
// week that starts over, and a day that is paid once whatever is tapped and whenever a video
// answers.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputHelpers.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/G1_Pondro_SignPage.h"
#include "game/meta/MetaPanelFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the daily sign-in page through its node tree and checks what it shows, stores and pays.
// The stored list of dates links the steps: a test may fill it, opening the page turns it into
// ticks and a highlighted day, and a tap adds today's date to it. SetUp fixes the clock, so the
// prepared dates and the page's own "today" come from one source. Past sign-ins have to be written
// before the page opens. What was paid is read from the reward panel that follows a sign-in.
constexpr int64_t kDay = 86'400'000;
constexpr const char* kPage = "Canvas/signPage/panel/";
constexpr const char* kAward = "Canvas/awardGetPanel/panel/";

class SignPageTest : public MetaPanelTest {
 protected:
  void SetUp() override {
    MetaPanelTest::SetUp();
    // A fixed instant makes the dates repeatable. It is noon UTC, twelve hours from either
    // midnight, so nearly every time zone sees the same date.
    eng::Clock::set(1772366400000);  // 2026-03-01, midday in most zones
  }

  // Stores `count` sign-ins, one a day, the last `daysAgo` days before today.
  void signedBefore(int count, int daysAgo) {
    std::string list;
    for (int i = 0; i < count; ++i) {
      // Dates go in oldest first. With count 6 and daysAgo 2, the first pass goes back 7 days and
      // the last 2 days, which leaves yesterday and today unsigned.
      eng::Clock::advance(-kDay * (count - 1 - i + daysAgo));
      // The date text comes from the game's own function on the shifted clock, so it has the
      // format a real sign-in stores.
      list += (list.empty() ? "\"" : ",\"") + MO_Tool::getTodayDate() + "\"";
      // Undoes the exact shift of this pass; otherwise the shifts would add up and the page would
      // open on a wrong day.
      eng::Clock::advance(kDay * (count - 1 - i + daysAgo));
    }
    world.service<eng::Prefs>().setString(G1_Pondro_Global::SIGN_RECORD_KEY, "[" + list + "]");
  }

  void openPage() {
    G1_Pondro_Global::showUiPrefab("signPage", true);
    stepFrames(22);
  }
  // The days whose tick shows, and the one highlighted, from 1.
  std::vector<int> ticks() const {
    std::vector<int> days;
    for (int day = 1; day <= 7; ++day) {
      if (shown(std::string(kPage) + "dayWrap/day" + std::to_string(day) + "/signed")) days.push_back(day);
    }
    return days;
  }
  std::vector<int> highlighted() const {
    std::vector<int> days;
    for (int day = 1; day <= 7; ++day) {
      if (shown(std::string(kPage) + "dayWrap/day" + std::to_string(day) + "/bg")) days.push_back(day);
    }
    return days;
  }
  // The entries of the reward panel, once it has popped in.
  std::vector<std::string> awardShown() {
    // Calling this moves the game on by 16 frames, so its place among other checks matters.
    stepFrames(16);
    std::vector<std::string> entries;
    // Without a reward panel the list stays empty, so a missing panel fails the comparison instead
    // of crashing.
    if (eng::Node* wrap = world.find(std::string(kAward) + "awardWrap")) {
      for (const auto& entry : wrap->children()) {
        // Joins the entry's node name and its number label, as in "coin x100".
        entries.push_back(entry->name() + " " + entry->find("num")->getComponent<eng::Text>()->text());
      }
    }
    return entries;
  }
  // A day appended twice would raise this count, which is how double sign-ins are noticed.
  size_t storedDays() { return G1_Pondro_Global::getSignData(false).size(); }
};

// The week's awards, row by row as the game's design gives them.
TEST(SignInWeek, EveryStepPaysItsRowOfTheWeek) {
  struct Row {
    int step;
    int32_t coin, hint, bomb, upset;
  };
  const Row week[] = {{0, 100, 0, 0, 0}, {1, 0, 2, 0, 0},   {2, 200, 0, 0, 0}, {3, 0, 0, 0, 2},
                      {4, 0, 0, 2, 0},   {5, 300, 0, 0, 2}, {6, 500, 3, 3, 3}};
  const auto table = G1_Pondro_SignPage::weekAwards();
  // With the size equal and each listed step present, the table can hold no further step.
  ASSERT_EQ(table.size(), std::size(week));
  for (const Row& row : week) {
    ASSERT_TRUE(table.count(row.step)) << "step " << row.step;
    const auto& award = table.at(row.step);
    EXPECT_EQ(award.coin, row.coin) << "step " << row.step;
    EXPECT_EQ(award.hint, row.hint) << "step " << row.step;
    EXPECT_EQ(award.bomb, row.bomb) << "step " << row.step;
    EXPECT_EQ(award.upset, row.upset) << "step " << row.step;
  }
}

TEST_F(SignPageTest, AFirstSignInPaysTheFirstDayWithTheDoubleOnOfferAndClosesThePage) {
  openPage();
  EXPECT_THAT(ticks(), IsEmpty());
  EXPECT_THAT(highlighted(), ElementsAre(1));
  EXPECT_TRUE(shown(std::string(kPage) + "btnGet"));
  EXPECT_TRUE(shown(std::string(kPage) + "btnVideo"));
  EXPECT_EQ(text(std::string(kPage) + "dayWrap/day3/title"), "Day 3");
  EXPECT_EQ(text(std::string(kPage) + "dayWrap/day1/awards/coin/num"), "x100");
  EXPECT_EQ(world.find(std::string(kPage) + "dayWrap/day7/awards")->childCount(), 4u) << "the seventh day gives all";

  ASSERT_TRUE(eng::tapNode(world, std::string(kPage) + "btnGet"));
  EXPECT_THAT(G1_Pondro_Global::getSignData(false), ElementsAre(MO_Tool::getTodayDate())) << "stored at once";
  EXPECT_THAT(ticks(), ElementsAre(1));
  EXPECT_FALSE(shown(std::string(kPage) + "btnGet"));
  // Steps count from 0 while the cards count from 1, so the card day1 is logged as id 0.
  EXPECT_TRUE(log.contains(R"({"id":0,"coin":100,"hint":0,"bomb":0,"upset":0}签到成功)"));
  EXPECT_THAT(awardShown(), ElementsAre("coin x100"));
  EXPECT_TRUE(shown(std::string(kAward) + "btnVideo")) << "the reward panel's own double";
  stepFrames(20);
  EXPECT_EQ(opened("signPage"), 0u) << "the page closes once the reward panel is there";
}

TEST_F(SignPageTest, SigningTheLastDayByVideoPaysItTwiceWithoutAFurtherDouble) {
  // Yesterday is missed on purpose: the seventh day is still next.
  signedBefore(6, 2);
  openPage();
  EXPECT_THAT(ticks(), ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_THAT(highlighted(), ElementsAre(7));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPage) + "btnVideo"));
  // Step 6 pays 500 coins and 3 of each prop, here doubled to 1000 and 6.
  EXPECT_THAT(awardShown(), ElementsAre("bomb x6", "coin x1000", "hint x6", "upset x6"));
  EXPECT_FALSE(shown(std::string(kAward) + "btnVideo"));
  EXPECT_TRUE(shown(std::string(kAward) + "btnGet2"));
  EXPECT_EQ(storedDays(), 7u);
}

TEST_F(SignPageTest, ACompleteWeekShowsNoButtonsTodayAndStartsOverTheNextDay) {
  // The seventh date is today's, so the week is full and today is already used.
  signedBefore(7, 0);
  openPage();
  EXPECT_THAT(ticks(), ElementsAre(1, 2, 3, 4, 5, 6, 7));
  EXPECT_THAT(highlighted(), IsEmpty());
  EXPECT_FALSE(shown(std::string(kPage) + "btnGet"));
  EXPECT_FALSE(shown(std::string(kPage) + "btnVideo"));
  world.find("Canvas/signPage")->destroy();
  // A destroyed node lives to the end of its frame; the step clears the old page before the next
  // one opens under the same name.
  stepFrames(1);

  eng::Clock::advance(kDay);
  openPage();
  EXPECT_THAT(ticks(), IsEmpty());
  EXPECT_THAT(highlighted(), ElementsAre(1));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPage) + "btnGet"));
  EXPECT_THAT(awardShown(), ElementsAre("coin x100"));
}

TEST_F(SignPageTest, MissedDaysKeepTheWeeksPlace) {
  // The three dates lie 9, 8 and 7 days back; the gap neither resets nor advances the week, so
  // step 3 is due.
  signedBefore(3, 7);
  openPage();
  EXPECT_THAT(highlighted(), ElementsAre(4));
  ASSERT_TRUE(eng::tapNode(world, std::string(kPage) + "btnGet"));
  EXPECT_THAT(awardShown(), ElementsAre("upset x2"));
}

TEST_F(SignPageTest, ADayIsPaidOnceWhateverIsTappedAndWheneverTheVideoAnswers) {
  onAndroidWithAChannel();
  openPage();
  ASSERT_TRUE(eng::tapNode(world, std::string(kPage) + "btnVideo"));
  // Once the overlay is gone the second tap can reach the page, so the single request is due to
  // the pending answer.
  outlastBusyOverlay();
  ASSERT_TRUE(eng::tapNode(world, std::string(kPage) + "btnVideo"));
  EXPECT_EQ(videosAsked(), 1u) << "one video while its answer is pending";
  tapTogether({std::string(kPage) + "btnGet", std::string(kPage) + "btnGet"});
  EXPECT_EQ(storedDays(), 1u);
  // The answer comes after the plain sign-in has already stored and paid the day, the order in
  // which a second payment could happen.
  videoAnswer(kWatched);  // the page is still closing
  EXPECT_EQ(storedDays(), 1u) << "today is not appended again";
  EXPECT_THAT(awardShown(), ElementsAre("coin x100")) << "and not paid again";
  EXPECT_EQ(opened("awardGetPanel"), 1u);
}

}  // namespace
