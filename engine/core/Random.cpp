/*
 * Draws reproducible numbers from two streams that share one algorithm but not their seed. The
 * static Random calls go through streams(), which builds the pair on first use and registers its
 * return to the default seed. Bounded and fractional draws are derived from next(), so they
 * advance the same state as raw ones.
 */
#include "engine/core/Random.h"

#include "engine/core/Statics.h"

namespace eng {
namespace {

// The cosmetic stream's seed is derived from the game's, so that it differs from it.
constexpr uint64_t kCosmeticSalt = 0xc05e71c5eed5a17ULL;

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Streams {
  RandomStream game{Random::kDefaultSeed};
  RandomStream cosmetic{Random::kDefaultSeed ^ kCosmeticSalt};

  void reseed(uint64_t seed) {
    game.reseed(seed);
    cosmetic.reseed(seed ^ kCosmeticSalt);
  }
};

Streams& streams() {
  static Streams instance = [] {
    Statics::onReset([] { streams().reseed(Random::kDefaultSeed); });
    return Streams{};
  }();
  return instance;
}

}  // namespace

void RandomStream::reseed(uint64_t seed) {
  for (auto& word : state_) {
    // The seed moves on for each word and the mixing maps distinct inputs to distinct outputs, so
    // at most one word can be zero. An all-zero state would yield zeros forever.
    seed += 0x9e3779b97f4a7c15ULL;
    uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    word = z ^ (z >> 31);
  }
}

uint64_t RandomStream::next() {
  uint64_t result = rotl(state_[1] * 5, 7) * 9;
  uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

double RandomStream::value() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int RandomStream::range(int minInclusive, int maxExclusive) {
  // An empty range returns without a draw, so it leaves the stream where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because the difference of two ints can overflow an int. For range(-2, 3) the
  // span is 5, and a draw of 7 gives -2 + 7 % 5 = 0.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw unbiased: drop the top partial block of the 64-bit range.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t draw;
  do draw = next();
  while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

float RandomStream::range(float min, float max) {
  // The top 24 bits are divided by 16777215, their largest value, so unit can reach exactly 1 and
  // max is included.
  double unit = static_cast<double>(next() >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(min + (max - min) * unit);
}

void Random::seed(uint64_t seed) { streams().reseed(seed); }
uint64_t Random::next() { return streams().game.next(); }
double Random::value() { return streams().game.value(); }
int Random::range(int minInclusive, int maxExclusive) { return streams().game.range(minInclusive, maxExclusive); }
float Random::range(float min, float max) { return streams().game.range(min, max); }
RandomStream& Random::cosmetic() { return streams().cosmetic; }

}  // namespace eng
