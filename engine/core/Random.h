#pragma once

#include <cstdint>

namespace eng {

// The one random generator of the process. Every random choice of the game goes through it,
// so that a run with a given seed is reproducible. The sequence is the same on every platform
// (the draws are computed here, not by the library's distributions).
class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 20261223;

  static void seed(uint64_t seed);
  static uint64_t next();
  // Uniform in [0, 1).
  static double value();
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // Uniform in [min, max].
  static float range(float min, float max);
};

}  // namespace eng
