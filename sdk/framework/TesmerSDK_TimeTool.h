#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class TesmerSDK_TimeUnit { year = 0, month = 1, day = 2, hour = 3, minute = 4, second = 5 };

// Unix time stamps and the player's local calendar. "Now" is eng::Clock; local time follows
// the process time zone (TZ), with the zone's offset at each moment, daylight saving included.
class TesmerSDK_TimeTool {
 public:
  // A local date and time; month 1 to 12, hour 0 to 23.
  struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
  };

  // Now, in whole seconds since 1970-01-01 00:00:00 UTC when `bflag`, else in milliseconds.
  static int64_t GetTimeStamp(bool bflag = true);
  static DateTime NormalizeTimpstamp(int64_t timpStamp);
  // "yyyy-MM-dd hh:mm:ss", the hour on the 12-hour clock without a morning or afternoon mark.
  static std::string NormalizeStrTimpstamp(int64_t timpStamp);
  // The month's short name: "3月" for a Chinese `langue` ("zh…"), "Mar" for English ("en…").
  static std::string GetCurMonth(std::string_view langue, int64_t timpStamp);
  // The two stamps fall on the same local calendar day.
  static bool IsSameDay(int64_t timpStamp1, int64_t timpStamp2);
  // The stamp falls on today.
  static bool IsSameDay(int64_t timpStamp1);
  // How long ago a stamp given as decimal text lies, in words: "5分钟前", "2周前" …
  static std::string DateStringFromNow(std::string_view dt);
  // How long ago the stamp `dt` lies, in `returnType` units; for days with `isDirect`, the
  // calendar days between the stamp's date and today's.
  static double DateFloatFromNow(int64_t dt, TesmerSDK_TimeUnit returnType = TesmerSDK_TimeUnit::hour,
                                 bool isDirect = false);
};
