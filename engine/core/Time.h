#pragma once

#include <cstdint>
#include <limits>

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

// The wall clock. Only this class reads the system time; tests may freeze it at a chosen
// moment and move it by hand.
class Clock {
 public:
  // Milliseconds since the Unix epoch.
  static int64_t nowMillis();
  static int64_t nowSeconds() { return nowMillis() / 1000; }

  static void set(int64_t millisSinceEpoch);  // freezes the clock at that moment
  static void advance(int64_t millis);        // moves a frozen clock forward
  static void useSystem();                    // back to the system time
  static bool isFrozen();
};

}  // namespace eng
