#include "engine/core/Time.h"

#include <chrono>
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

}  // namespace

int64_t Clock::nowMillis() {
  if (auto& frozen = frozenMillis()) return *frozen;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::set(int64_t millisSinceEpoch) { frozenMillis() = millisSinceEpoch; }

void Clock::advance(int64_t millis) { frozenMillis() = nowMillis() + millis; }

void Clock::useSystem() { frozenMillis().reset(); }

bool Clock::isFrozen() { return frozenMillis().has_value(); }

}  // namespace eng
