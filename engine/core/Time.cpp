#include "engine/core/Time.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "engine/core/Statics.h"

namespace eng {
namespace {

std::optional<int64_t>& frozenMillis() {
  static std::optional<int64_t> value = [] {
    Statics::onReset([] { frozenMillis().reset(); });
    return std::optional<int64_t>{};
  }();
  return value;
}

// How far a started clock runs ahead of the system clock.
int64_t& startOffsetMillis() {
  static int64_t offset = [] {
    Statics::onReset([] { startOffsetMillis() = 0; });
    return int64_t{0};
  }();
  return offset;
}

int64_t systemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t Clock::nowMillis() {
  if (auto& frozen = frozenMillis()) return *frozen;
  return systemMillis() + startOffsetMillis();
}

void Clock::set(int64_t millisSinceEpoch) { frozenMillis() = millisSinceEpoch; }

void Clock::advance(int64_t millis) { frozenMillis() = nowMillis() + millis; }

void Clock::startAt(int64_t millisSinceEpoch) {
  frozenMillis().reset();
  startOffsetMillis() = millisSinceEpoch - systemMillis();
}

void Clock::useSystem() {
  frozenMillis().reset();
  startOffsetMillis() = 0;
}

bool Clock::isFrozen() { return frozenMillis().has_value(); }

std::optional<int64_t> Clock::millisOfLocalTime(const LocalTime& time) {
  std::tm parts{};
  parts.tm_year = time.year - 1900;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  parts.tm_isdst = -1;  // whatever the zone's rules say for that day
  tzset();
  const std::tm asked = parts;
  const std::time_t seconds = std::mktime(&parts);
  // mktime carries what is out of range into the next field (30 February becomes 2 March, a
  // skipped hour the next one): a moment that comes back changed does not exist.
  const bool exists = seconds != std::time_t(-1) && parts.tm_year == asked.tm_year && parts.tm_mon == asked.tm_mon &&
                      parts.tm_mday == asked.tm_mday && parts.tm_hour == asked.tm_hour &&
                      parts.tm_min == asked.tm_min && parts.tm_sec == asked.tm_sec;
  if (!exists) return std::nullopt;
  return int64_t(seconds) * 1000;
}

}  // namespace eng
