// The mix the device plays: headroom for the voices of a game and a soft limiter after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"

namespace {

using eng::AudioMix;

constexpr size_t kSamples = 512;

// Every sample has the same value, so voices started together add up evenly and the peak follows
// from plain multiplication.
std::shared_ptr<const eng::AudioClip> flatClip(int16_t level) {
  return std::make_shared<eng::AudioClip>("flat", std::vector<int16_t>(kSamples, level));
}

// The largest size of a sample that `voices` clips of `level` at full volume give together.
int32_t peakOf(int voices, int16_t level) {
  AudioMix mix;
  for (int i = 0; i < voices; ++i) mix.add(flatClip(level), 0, false, 1);
  std::vector<int16_t> out(kSamples);
  mix.render(out.data(), out.size());
  int32_t peak = 0;
  // Widened first because the size of -32768 is 32768, which does not fit in 16 bits.
  for (int16_t sample : out) peak = std::max(peak, std::abs(static_cast<int32_t>(sample)));
  return peak;
}

TEST(AudioMixTest, TheLimiterPassesWhatIsWithinItsKneeAndKeepsEverythingElseUnderFullScale) {
  struct Case {
    const char* name;
    int32_t sum;
  };
  // Kept in rising order, since the loop compares each result with the one before. The largest
  // sum, 3276700, is well within 32 bits.
  const Case cases[] = {{"silence", 0},
                        {"a quiet sample", 1200},
                        {"at the knee", AudioMix::kKnee},
                        {"just above the knee", AudioMix::kKnee + 100},
                        {"full scale", 32767},
                        {"four voices at full scale", 4 * 32767},
                        {"a hundred voices at full scale", 100 * 32767}};
  // Below any possible size, so the first case, silence, passes the comparison with its result of
  // 0.
  int32_t previous = -1;
  for (const Case& c : cases) {
    for (int32_t sign : {1, -1}) {
      const int32_t limited = AudioMix::limit(sign * c.sum);
      if (c.sum <= AudioMix::kKnee) EXPECT_EQ(limited, sign * c.sum) << c.name;
      EXPECT_LT(std::abs(limited), AudioMix::kCeiling) << c.name;
      EXPECT_EQ(limited < 0, sign * c.sum < 0) << c.name;
    }
    const int32_t size = AudioMix::limit(c.sum);
    EXPECT_GE(size, previous) << c.name << ": louder never comes out quieter";
    previous = size;
  }
  EXPECT_LE(AudioMix::limit(AudioMix::kKnee + 100), AudioMix::kKnee + 100) << "above the knee it only bends down";
  EXPECT_GT(AudioMix::limit(AudioMix::kKnee + 100), AudioMix::kKnee + 90) << "and gently so at first";
}

TEST(AudioMixTest, EachVoiceGetsItsShareAndNoCrowdReachesFullScale) {
  struct Case {
    const char* name;
    int voices;
    int16_t level;
    int32_t peak;  // -1: anything below the ceiling
  };
  // The exact peaks are the level times the mix's headroom of 0.75: 4000 gives 3000 and 27852
  // gives 20889. Eight voices at full scale add up to 196602 even after that, so there the limiter
  // has to hold the peak down.
  const Case cases[] = {
      {"no voice", 0, 0, 0},
      {"one quiet voice", 1, 4000, 3000},
      {"one loud effect", 1, 27852, 20889},
      {"a music bed and an effect at their loudest", 2, 21453, -1},
      {"eight voices at full scale", 8, 32767, -1},
  };
  for (const Case& c : cases) {
    const int32_t peak = peakOf(c.voices, c.level);
    if (c.peak >= 0) EXPECT_EQ(peak, c.peak) << c.name;
    EXPECT_LT(peak, 32767) << c.name;
  }
  AudioMix mix;
  const AudioMix::Voice held = mix.add(flatClip(8000), 0, false, 1);
  const AudioMix::Voice half = mix.add(flatClip(8000), 0, false, 0.5f);
  mix.setPaused(held, true);
  // Four samples longer than the clips, so the end of the buffer shows what follows a finished
  // voice.
  std::vector<int16_t> out(kSamples + 4);
  mix.render(out.data(), out.size());
  // 8000 * 0.5 * 0.75 = 3000. Had the paused voice sounded too, there would be another 6000 on
  // top.
  EXPECT_EQ(out.front(), 3000) << "the half-volume voice alone";
  EXPECT_EQ(out.back(), 0) << "silence after the clip's end";
  mix.remove(half);
  // The first render was longer than the clip, so a voice that moved on while paused would be
  // finished by now and give 0. At full volume the held one gives 8000 * 0.75 = 6000.
  mix.setPaused(held, false);
  mix.render(out.data(), out.size());
  EXPECT_EQ(out.front(), 6000) << "the held voice goes on from where it was";
}

}  // namespace
