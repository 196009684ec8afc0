#include "sdk/framework/TesmerSDK_TimeTool.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;

// Each stamp takes the zone's offset at that moment: a single offset taken once (the one of
// 1970) would put summer-time stamps into the wrong hour, and those near midnight into the
// wrong day.
TesmerSDK_TimeTool::DateTime local(int64_t timpStamp) {
  tzset();  // follow TZ even when it changes while the game runs
  auto seconds = static_cast<std::time_t>(timpStamp);
  std::tm parts{};
  if (!localtime_r(&seconds, &parts)) {
    eng::Log::warning("time stamp " + std::to_string(timpStamp) + " is out of range");
    return {};
  }
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

int64_t civilDay(const TesmerSDK_TimeTool::DateTime& date) {
  using namespace std::chrono;
  return sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} / day{static_cast<unsigned>(date.day)}}
      .time_since_epoch()
      .count();
}

// Seconds since the stamp, with the fraction of the current second.
double secondsSince(int64_t timpStamp) {
  return static_cast<double>(eng::Clock::nowMillis()) / 1000.0 - static_cast<double>(timpStamp);
}

// Decimal text of a seconds stamp; none unless it is a whole number of at most the range of
// 100-nanosecond ticks, the finest unit a stamp is ever converted to.
std::optional<int64_t> parseStamp(std::string_view text) {
  constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / 10'000'000;
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value > kMaxSeconds || value < -kMaxSeconds) {
    return std::nullopt;
  }
  return value;
}

// d.hh:mm:ss, the way spans are read in the log.
std::string spanText(double seconds) {
  double magnitude = std::fabs(seconds);
  auto whole = static_cast<int64_t>(magnitude);
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld.%02d:%02d:%02d", seconds < 0 ? "-" : "",
                static_cast<long long>(whole / 86400), static_cast<int>(whole / 3600 % 24),
                static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
  return text;
}

std::string count(double total, const char* unit) {
  return std::to_string(static_cast<int64_t>(std::floor(total))) + unit;
}

}  // namespace

int64_t TesmerSDK_TimeTool::GetTimeStamp(bool bflag) {
  int64_t millis = eng::Clock::nowMillis();
  return bflag ? millis / 1000 : millis;
}

TesmerSDK_TimeTool::DateTime TesmerSDK_TimeTool::NormalizeTimpstamp(int64_t timpStamp) { return local(timpStamp); }

std::string TesmerSDK_TimeTool::NormalizeStrTimpstamp(int64_t timpStamp) {
  DateTime date = local(timpStamp);
  int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, hour12,
                date.minute, date.second);
  return text;
}

std::string TesmerSDK_TimeTool::GetCurMonth(std::string_view langue, int64_t timpStamp) {
  static constexpr std::array<const char*, 12> kEnglish = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = local(timpStamp).month;
  if (langue.starts_with("zh")) return std::to_string(month) + "月";
  if (!langue.starts_with("en")) {
    eng::Log::warning("GetCurMonth: unknown language '" + std::string(langue) + "'; English month names");
  }
  return kEnglish[static_cast<size_t>(month - 1)];
}

bool TesmerSDK_TimeTool::IsSameDay(int64_t timpStamp1, int64_t timpStamp2) {
  DateTime first = local(timpStamp1);
  DateTime second = local(timpStamp2);
  return first.year == second.year && first.month == second.month && first.day == second.day;
}

bool TesmerSDK_TimeTool::IsSameDay(int64_t timpStamp1) { return IsSameDay(timpStamp1, GetTimeStamp()); }

std::string TesmerSDK_TimeTool::DateStringFromNow(std::string_view dt) {
  std::optional<int64_t> stamp = parseStamp(dt);
  if (!stamp) {
    eng::Log::warning("DateStringFromNow: '" + std::string(dt) + "' is not a time stamp");
    return "";
  }
  double span = secondsSince(*stamp);
  eng::Log::debug("DateStringFromNow: span " + spanText(span));
  double days = span / kDay;
  if (days > 90) return "3个月前";
  if (days > 60) return "2个月前";
  if (days > 30) return "1个月前";
  if (days > 14) return "2周前";
  if (days > 7) return "1周前";
  if (days > 1) return count(days, "天前");
  if (span > kHour) return count(span / kHour, "小时前");
  if (span > kMinute) return count(span / kMinute, "分钟前");
  if (span >= 1) return count(span, "秒前");
  return "1秒前";
}

double TesmerSDK_TimeTool::DateFloatFromNow(int64_t dt, TesmerSDK_TimeUnit returnType, bool isDirect) {
  DateTime then = local(dt);
  DateTime now = local(GetTimeStamp());
  double span = secondsSince(dt);
  switch (returnType) {
    case TesmerSDK_TimeUnit::year:
      return std::abs(now.year - then.year);
    case TesmerSDK_TimeUnit::month:
      // Not calendar months: December to the next January counts 12 + 11.
      return 12 * std::abs(now.year - then.year) + std::abs(now.month - then.month);
    case TesmerSDK_TimeUnit::day:
      return isDirect ? static_cast<double>(civilDay(now) - civilDay(then)) : span / kDay;
    case TesmerSDK_TimeUnit::hour:
      return span / kHour;
    case TesmerSDK_TimeUnit::minute:
      return span / kMinute;
    case TesmerSDK_TimeUnit::second:
      return span;
  }
  return 0;
}
