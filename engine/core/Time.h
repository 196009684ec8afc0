#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace eng {

// Frame time of the world, advanced by World::step. Scaled values follow timeScale; unscaled
// ones are the frame times as given.
struct Time {
  static constexpr float kDefaultFixedDeltaTime = 0.02f;
  // A wait that no passing of time ends (see World::nextFrameIn).
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  float deltaTime = 0;          // scaled time of the current frame
  float unscaledDeltaTime = 0;  // the frame time as stepped
  double time = 0;              // scaled time since the world started
  double unscaledTime = 0;      // unscaled time since the world started
  float timeScale = 1;
  float fixedDeltaTime = kDefaultFixedDeltaTime;
  double fixedTime = 0;     // scaled time of the last fixed step
  uint64_t frameCount = 0;  // frames stepped so far, the current one included

  // The unscaled seconds in which `scaledSeconds` of game time pass; kNever while the time
  // scale is 0.
  double unscaledFor(double scaledSeconds) const { return timeScale > 0 ? scaledSeconds / timeScale : kNever; }
};

// A moment on the local calendar and clock: month 1 to 12, day 1 to 31, hour 0 to 23.
struct LocalTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The wall clock. Only this class reads the system time; tests may freeze it at a chosen
// moment and move it by hand, and a run may start it at another moment, from which it runs on.
class Clock {
 public:
  // Milliseconds since the Unix epoch.
  static int64_t nowMillis();
  static int64_t nowSeconds() { return nowMillis() / 1000; }

  static void set(int64_t millisSinceEpoch);  // freezes the clock at that moment
  static void advance(int64_t millis);        // moves a frozen clock forward
  // The clock reads `millisSinceEpoch` now and runs on from there at the system clock's pace.
  static void startAt(int64_t millisSinceEpoch);
  static void useSystem();  // back to the system time
  static bool isFrozen();

  // The moment of a local date and time in the time zone of the process; none when the local
  // calendar has no such moment (30 February, an hour skipped when the clocks go forward).
  static std::optional<int64_t> millisOfLocalTime(const LocalTime& time);
};

}  // namespace eng
