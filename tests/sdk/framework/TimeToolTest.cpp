/*
 * Checks time stamps, local dates and elapsed spans against a clock and a time zone that the tests
 * set themselves. Expected moments are built from UTC dates, then read back through the process
 * zone, so an answer in UTC or with the wrong offset shows up as another hour or day. The zone is
 * state of the whole process: the fixture sets it before each test and puts the earlier one back
 * afterwards. Calls without a second stamp compare with the engine clock, which must be set before
 * them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "sdk/framework/TesmerSDK_TimeTool.h"
#include "support/WorldFixture.h"

namespace {

using TimeTool = TesmerSDK_TimeTool;
using Unit = TesmerSDK_TimeUnit;

// Seconds since the epoch of a UTC date and time.
int64_t utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  using namespace std::chrono;
  auto moment = sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
  return duration_cast<seconds>(moment.time_since_epoch()).count();
}

// Zones as POSIX rules, which need no zone database: UTC+8 without daylight saving, and
// central European time with its summer time.
constexpr const char* kChina = "CST-8";
// Summer time runs from the last Sunday in March to the last Sunday in October, so January is one
// hour ahead of UTC and July two. In this notation a negative number means east of UTC.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

class TimeToolTest : public WorldTest {
 protected:
  void SetUp() override {
    // Copied into a string at once, since the pointer from getenv may not stay valid once setenv
    // changes the variable.
    if (const char* zone = std::getenv("TZ")) savedZone = zone;
    useZone(kChina);
  }
  void TearDown() override {
    if (savedZone) {
      setenv("TZ", savedZone->c_str(), 1);
    } else {
      // A zone that was not set before has to be removed; an empty TZ would not mean the same as a
      // missing one.
      unsetenv("TZ");
    }
    // Makes the C library read TZ again, so that the restored zone takes effect for whatever runs
    // next in this process.
    tzset();
    WorldTest::TearDown();
  }

  static void useZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  // The engine clock counts milliseconds, so the whole seconds are scaled and extraMillis lands
  // within the second.
  static void nowAt(int64_t seconds, int64_t extraMillis = 0) { eng::Clock::set(seconds * 1000 + extraMillis); }

  std::optional<std::string> savedZone;
};

TEST_F(TimeToolTest, StampsComeFromTheEngineClock) {
  eng::Clock::set(1'700'000'000'789);
  // The 789 milliseconds are cut off, not rounded up to the next second.
  EXPECT_EQ(TimeTool::GetTimeStamp(), 1'700'000'000);
  EXPECT_EQ(TimeTool::GetTimeStamp(false), 1'700'000'000'789);
}

TEST_F(TimeToolTest, StampsReadAsLocalDatesAndTexts) {
  int64_t afternoon = utc(2024, 3, 5, 6, 7, 8);  // 14:07:08 in UTC+8
  EXPECT_EQ(TimeTool::NormalizeTimpstamp(afternoon), (TimeTool::DateTime{2024, 3, 5, 14, 7, 8}));
  EXPECT_EQ(TimeTool::NormalizeStrTimpstamp(afternoon), "2024-03-05 02:07:08") << "12-hour clock, no mark";
  EXPECT_EQ(TimeTool::NormalizeStrTimpstamp(utc(2024, 3, 4, 16, 30)), "2024-03-05 12:30:00") << "half past midnight";

  EXPECT_EQ(TimeTool::GetCurMonth("zh", afternoon), "3月");
  EXPECT_EQ(TimeTool::GetCurMonth("en-us", afternoon), "Mar");
  // Checked before the unknown language is tried, so the warning below can only come from "fr",
  // which falls back to the English form.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(TimeTool::GetCurMonth("fr", afternoon), "Mar");
  EXPECT_TRUE(log.contains("unknown language 'fr'", eng::LogLevel::Warning));
}

TEST_F(TimeToolTest, SameDayMeansTheSameLocalCalendarDay) {
  int64_t lateEvening = utc(2024, 3, 4, 15, 59);  // 23:59 in UTC+8
  int64_t pastMidnight = utc(2024, 3, 4, 16, 1);  // 00:01 the next day
  EXPECT_FALSE(TimeTool::IsSameDay(lateEvening, pastMidnight)) << "two minutes apart, across midnight";
  EXPECT_TRUE(TimeTool::IsSameDay(pastMidnight, utc(2024, 3, 5, 15, 59)));
  // The same two stamps are 15:59 and 16:01 on 4 March in UTC, so changing the zone alone turns
  // the answer around.
  useZone("UTC0");
  EXPECT_TRUE(TimeTool::IsSameDay(lateEvening, pastMidnight)) << "the process zone decides";

  // Summer time: 23:30 and 00:30 local are 21:30 and 22:30 UTC. With the winter offset they
  // would both read as the first of July.
  useZone(kCentralEurope);
  EXPECT_FALSE(TimeTool::IsSameDay(utc(2024, 7, 1, 21, 30), utc(2024, 7, 1, 22, 30)));
  EXPECT_EQ(TimeTool::NormalizeTimpstamp(utc(2024, 7, 1, 21, 30)).hour, 23);
  EXPECT_EQ(TimeTool::NormalizeTimpstamp(utc(2024, 1, 1, 21, 30)).hour, 22);

  // Now is 23:30 local on 1 July. With one stamp the comparison is against this clock: 22:30 UTC
  // on 30 June is 00:30 on 1 July, the same day, while 21:59 UTC is still 23:59 on 30 June.
  nowAt(utc(2024, 7, 1, 21, 30));
  EXPECT_TRUE(TimeTool::IsSameDay(utc(2024, 6, 30, 22, 30)));
  EXPECT_FALSE(TimeTool::IsSameDay(utc(2024, 6, 30, 21, 59)));
}

struct AgoCase {
  // A negative value puts the stamp in the future.
  int64_t secondsAgo;
  int64_t extraMillis;  // past the whole second
  const char* text;
};

TEST_F(TimeToolTest, DateStringFromNowNamesTheSpanByItsLargestFittingUnit) {
  const int64_t now = utc(2024, 5, 20, 12);
  constexpr int64_t kHour = 3600;
  constexpr int64_t kDay = 24 * kHour;
  // A unit is used only once the span exceeds it: 60 seconds stay seconds and 61 become one
  // minute, 7 days stay days and 8 become one week. Likewise 90 days still read as two months.
  // Whole units are cut down, so 36 hours give one day, and spans under a second or in the future
  // read as one second.
  for (auto [secondsAgo, extraMillis, text] : {
           AgoCase{95 * kDay, 0, "3个月前"},
           AgoCase{90 * kDay, 0, "2个月前"},
           AgoCase{61 * kDay, 0, "2个月前"},
           AgoCase{31 * kDay, 0, "1个月前"},
           AgoCase{15 * kDay, 0, "2周前"},
           AgoCase{8 * kDay, 0, "1周前"},
           AgoCase{7 * kDay, 0, "7天前"},
           AgoCase{36 * kHour, 0, "1天前"},
           AgoCase{kDay, 0, "24小时前"},
           AgoCase{kHour, 0, "60分钟前"},
           AgoCase{61, 0, "1分钟前"},
           AgoCase{60, 0, "60秒前"},
           AgoCase{30, 0, "30秒前"},
           AgoCase{1, 0, "1秒前"},
           AgoCase{0, 500, "1秒前"},
           AgoCase{-100, 0, "1秒前"},
       }) {
    nowAt(now, extraMillis);
    EXPECT_EQ(TimeTool::DateStringFromNow(std::to_string(now - secondsAgo)), text)
        << secondsAgo << " s and " << extraMillis << " ms ago";
  }
  // This is the row of 36 hours: one day and twelve hours.
  EXPECT_TRUE(log.contains("DateStringFromNow: span 1.12:00:00", eng::LogLevel::Debug));
}

TEST_F(TimeToolTest, DateStringFromNowRefusesTextThatIsNoStamp) {
  // The last text consists of digits only and is refused as well, so a stamp must also be within
  // range.
  for (const char* bad : {"", "12a", "1.5", "922337203686"}) {
    // Cleared each time, so every text has to cause a warning of its own.
    log.clear();
    EXPECT_EQ(TimeTool::DateStringFromNow(bad), "") << bad;
    EXPECT_TRUE(log.contains("is not a time stamp", eng::LogLevel::Warning)) << bad;
  }
}

TEST_F(TimeToolTest, DateFloatFromNowCountsInTheAskedUnit) {
  int64_t stamp = utc(2023, 12, 15, 4);  // 12:00 local
  nowAt(utc(2024, 1, 1, 22));            // 06:00 local on 2 January
  // From 12:00 on 15 December to 06:00 on 2 January are 17 days and 18 hours, 426 hours in all.
  // Counted by calendar dates that is 18 days, by elapsed time 17.75.
  const double hours = 17 * 24 + 18;
  EXPECT_EQ(TimeTool::DateFloatFromNow(stamp, Unit::year), 1);
  EXPECT_EQ(TimeTool::DateFloatFromNow(stamp, Unit::month), 23) << "12 for the year, 11 for the months";
  EXPECT_EQ(TimeTool::DateFloatFromNow(stamp, Unit::day, true), 18) << "calendar days";
  EXPECT_DOUBLE_EQ(TimeTool::DateFloatFromNow(stamp, Unit::day), hours / 24);
  EXPECT_DOUBLE_EQ(TimeTool::DateFloatFromNow(stamp), hours);
  EXPECT_DOUBLE_EQ(TimeTool::DateFloatFromNow(stamp, Unit::minute), hours * 60);
  EXPECT_DOUBLE_EQ(TimeTool::DateFloatFromNow(stamp, Unit::second), hours * 3600);
  // A value outside the enumeration gives 0 and does not fall back to hours, the unit used when
  // none is passed.
  EXPECT_EQ(TimeTool::DateFloatFromNow(stamp, static_cast<Unit>(9)), 0);
}

}  // namespace
