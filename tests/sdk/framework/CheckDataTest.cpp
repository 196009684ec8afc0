// The SDK's daily check-in: the week as the start-up reads it, a check-in a day, the week that
// starts over, and stored values that are no numbers.
#include "sdk/framework/TesmerSDK_CheckData.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "support/WorldFixture.h"

namespace {

using Check = TesmerSDK_CheckData;
using State = TesmerSDK_CHECK_IN_STATE;
using ::testing::ElementsAre;

constexpr int64_t kDay = 86'400'000;
// Single letters let a week read as a row of seven: days already taken, the one open today and
// those still to come.
constexpr State C = State::CHECKED, O = State::CHECKING, U = State::UN_CHECK;

class CheckDataTest : public WorldTest {
 protected:
  // The game name starts the stored keys, so it has to be set before OnInit reads them; the
  // helpers below spell the full keys out.
  void SetUp() override {
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    eng::Clock::set(1772366400000);  // 2026-03-01, midday in most zones
    TesmerSDK_EventCenter::GetInstance()->AddEventListener(Check::ON_CHECK_IN, [this] { ++checkIns; });
  }
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }
  std::string storedCount() { return prefs().getString("G1_PondrocheckinData_checkCount", "<absent>"); }
  std::string storedTime() { return prefs().getString("G1_PondrocheckinData_checkDateSign", "<absent>"); }

  // A new start of the game on a later day.
  void nextDay() {
    // Moving the clock is not enough: the day is settled in OnInit, and without it a check-in
    // would still count for the day before.
    eng::Clock::advance(kDay);
    Check::OnInit();
  }

  int checkIns = 0;
};

TEST_F(CheckDataTest, OneCheckInADayAlongTheWeekTheDayDecidedAtStartUp) {
  Check::OnInit();
  EXPECT_THAT(Check::checkStatue, ElementsAre(O, U, U, U, U, U, U));
  EXPECT_EQ(Check::GetTodayNum(), 1);
  EXPECT_FALSE(Check::getTodayCheckIn());

  EXPECT_TRUE(Check::Checkin());
  EXPECT_FALSE(Check::Checkin()) << "once a day";
  EXPECT_EQ(checkIns, 1);
  EXPECT_THAT(Check::checkStatue, ElementsAre(C, U, U, U, U, U, U));
  EXPECT_EQ(storedCount(), "1");
  // The time is stored in whole seconds, 1772366400 here, though the clock is set in milliseconds.
  EXPECT_EQ(storedTime(), std::to_string(eng::Clock::nowSeconds()));
  EXPECT_EQ(Check::GetTodayNum(), 1);

  eng::Clock::advance(kDay);
  EXPECT_FALSE(Check::Checkin()) << "a run that passes midnight keeps its day";
  Check::OnInit();
  EXPECT_THAT(Check::checkStatue, ElementsAre(C, O, U, U, U, U, U));
  EXPECT_EQ(Check::GetTodayNum(), 2);
  EXPECT_TRUE(Check::Checkin());
  EXPECT_EQ(checkIns, 2);
}

TEST_F(CheckDataTest, AfterAWholeWeekTheNextDayStartsANewOne) {
  Check::OnInit();
  for (int day = 0; day < 7; ++day) {
    EXPECT_TRUE(Check::Checkin()) << "day " << day;
    // Leaving out the step after the seventh check-in keeps the clock on that day, so the start
    // below meets a full week that is not over yet.
    if (day < 6) nextDay();
  }
  Check::OnInit();  // a second start on the seventh day
  EXPECT_THAT(Check::checkStatue, ElementsAre(C, C, C, C, C, C, C));
  EXPECT_TRUE(Check::getTodayCheckIn());
  EXPECT_FALSE(Check::Checkin());

  const std::string lastTime = storedTime();
  // The full count goes back to 0 when a start finds a later day, and the reset is stored at once,
  // before the next check-in.
  nextDay();
  EXPECT_THAT(Check::checkStatue, ElementsAre(O, U, U, U, U, U, U));
  EXPECT_EQ(Check::checkCount, 0);
  EXPECT_EQ(storedCount(), "0");
  EXPECT_EQ(storedTime(), lastTime) << "the reset leaves the time";
  EXPECT_TRUE(Check::Checkin());
  EXPECT_THAT(Check::checkStatue, ElementsAre(C, U, U, U, U, U, U));
}

TEST_F(CheckDataTest, StoredValuesThatAreNoNumbersOrOutOfTheWeekReadAsTheirDefaults) {
  // These are a word, a negative count, the first count past a full week of seven, 2^31, which is
  // one more than an int32 holds, and an empty text.
  for (const char* count : {"lots", "-3", "8", "2147483648", ""}) {
    prefs().setString("G1_PondrocheckinData_checkCount", count);
    prefs().setString("G1_PondrocheckinData_checkDateSign", "yesterday");
    log.clear();
    Check::OnInit();
    EXPECT_EQ(Check::checkCount, 0) << count;
    EXPECT_EQ(Check::checkDataTimeStemp, -1) << count;
    EXPECT_TRUE(log.contains("\"checkinData_checkCount\" holds \"" + std::string(count) + "\"", eng::LogLevel::Warning))
        << count;
    // The date text is the same on each pass and so is reported on the first alone, while the
    // count differs each time and is reported each time.
    EXPECT_EQ(log.contains("\"checkinData_checkDateSign\" holds \"yesterday\"", eng::LogLevel::Warning),
              std::string_view(count) == "lots")
        << "the same value of a key is reported once a run, at its first read";
    EXPECT_THAT(Check::checkStatue, ElementsAre(O, U, U, U, U, U, U)) << count;
  }
  EXPECT_TRUE(Check::Checkin());
  EXPECT_EQ(storedCount(), "1");
}

}  // namespace
