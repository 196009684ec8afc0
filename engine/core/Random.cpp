#include "engine/core/Random.h"

#include "engine/core/Statics.h"

namespace eng {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and fully specified.
struct Generator {
  uint64_t state[4];

  explicit Generator(uint64_t seed) { reseed(seed); }

  void reseed(uint64_t seed) {
    for (auto& word : state) {
      seed += 0x9e3779b97f4a7c15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      word = z ^ (z >> 31);
    }
  }

  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t next() {
    uint64_t result = rotl(state[1] * 5, 7) * 9;
    uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
  }
};

Generator& generator() {
  static Generator instance = [] {
    Statics::onReset([] { generator().reseed(Random::kDefaultSeed); });
    return Generator(Random::kDefaultSeed);
  }();
  return instance;
}

}  // namespace

void Random::seed(uint64_t seed) { generator().reseed(seed); }

uint64_t Random::next() { return generator().next(); }

double Random::value() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw unbiased: drop the top partial block of the 64-bit range.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do draw = next();
  while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float Random::range(float min, float max) {
  double unit = static_cast<double>(next() >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(min + (max - min) * unit);
}

}  // namespace eng
