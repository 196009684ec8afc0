#include "engine/render/Resample.h"

#include <gtest/gtest.h>

namespace {

// Opaque grey pixels of the given levels, as straight-alpha RGBA.
std::vector<uint8_t> greys(std::initializer_list<uint8_t> levels) {
  std::vector<uint8_t> rgba;
  for (uint8_t level : levels) rgba.insert(rgba.end(), {level, level, level, 255});
  return rgba;
}

uint32_t grey(uint32_t level) { return 0xff000000u | level << 16 | level << 8 | level; }

TEST(ResampleTest, EachAxisBlendsItsNeighboursByDistance) {
  // Doubled, a pixel takes three quarters of the nearer source pixel and a quarter of the other.
  const std::vector<uint8_t> pair = greys({0, 200});
  const std::vector<uint32_t> expected = {grey(0), grey(50), grey(150), grey(200)};
  EXPECT_EQ(eng::resampleToArgb(pair.data(), 2, 1, 4, 1, true), expected) << "across";
  EXPECT_EQ(eng::resampleToArgb(pair.data(), 1, 2, 1, 4, true), expected) << "down";
}

TEST(ResampleTest, ShrinkingAveragesEveryRowItCovers) {
  // Many rows fold into one or two: every row they cover weighs in.
  const std::vector<uint8_t> column = greys({40, 80, 120, 160});
  EXPECT_EQ(eng::resampleToArgb(column.data(), 1, 4, 1, 1, true), std::vector<uint32_t>{grey(100)});
  EXPECT_EQ(eng::resampleToArgb(column.data(), 1, 4, 1, 2, true), (std::vector<uint32_t>{grey(65), grey(135)}));
}

}  // namespace
