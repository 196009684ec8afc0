#pragma once

#include <cstdint>

namespace eng {

// A reproducible stream of random numbers (xoshiro256** seeded through splitmix64). The draws are
// computed here, not by the library's distributions, so a seed gives the same numbers on every
// platform.
class RandomStream {
 public:
  explicit RandomStream(uint64_t seed) { reseed(seed); }

  void reseed(uint64_t seed);
  uint64_t next();
  // Uniform in [0, 1).
  double value();
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Uniform in [min, max].
  float range(float min, float max);

 private:
  uint64_t state_[4];
};

// The random numbers of the process, in two streams. The game stream (the static draws) takes
// every choice that matters to play — deals, shuffles, prizes — so that a run with a given seed
// is reproducible. Effects that only change the look (particle bursts, jitter) draw from the
// cosmetic stream, so that whether or not they played never changes what the game deals.
// seed() seeds both; World::reset() returns both to the default seed.
class Random {
 public:
  static constexpr uint64_t kDefaultSeed = 20261223;

  static void seed(uint64_t seed);
  static uint64_t next();
  static double value();
  static int range(int minInclusive, int maxExclusive);
  static float range(float min, float max);

  // The stream for effects that only change the look.
  static RandomStream& cosmetic();
};

}  // namespace eng
