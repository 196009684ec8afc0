#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The state of one day of the check-in week.
enum class TesmerSDK_CHECK_IN_STATE { CHECKED = 0, CHECKING = 1, UN_CHECK = 2 };

// The SDK's daily check-in: a week of seven check-ins, one a calendar day, kept under two
// prefixed keys as decimal text (the count this week and the Unix time of the last check-in).
// The day is decided at OnInit, which the SDK's start-up runs: a run that passes midnight keeps
// its day until the next start. After a complete week the first later day starts a new one.
// A stored value that is no number, or a count outside 0 … 7, reads as its default, logged.
// Returns to its first state on World::reset().
class TesmerSDK_CheckData {
 public:
  static constexpr const char* ON_CHECK_IN = "ON_CHECK_IN";  // raised by a check-in, no payload
  static constexpr const char* checkDataTimeStempSaveKEY = "checkinData_checkDateSign";
  static constexpr const char* checkCountSaveKey = "checkinData_checkCount";
  static constexpr int kDaysOfAWeek = 7;

  static std::vector<TesmerSDK_CHECK_IN_STATE> checkStatue;  // the seven days of the week
  static int32_t checkCount;                                 // check-ins this week
  static int64_t checkDataTimeStemp;                         // Unix seconds of the last one; −1 for none
  static int64_t todayTimeStemp;                             // Unix seconds at OnInit; −1 before
  static bool isCheckToday;

  // Reads the stored state and decides today from the clock.
  static void OnInit();
  // The week as it stands at `curTimeStemp` (Unix seconds).
  static void InitCheckInState(int64_t curTimeStemp);
  // A new week: nothing checked, the first day open; the stored count goes back to 0.
  static void ResetData();
  // Today's day of the week, from 1.
  static int32_t GetTodayNum();
  // Checks today in; false when it is checked in already.
  static bool Checkin();
  static bool getTodayCheckIn() { return isCheckToday; }

 private:
  static const bool resetRegistered;  // defined beside the fields, so that using them links it in
};
