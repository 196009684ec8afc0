/*
 * Pins the text that eng::toChars writes and what eng::fromChars consumes, stores and reports, for
 * float and double. written and read wrap the two calls, so the tables can compare plain strings
 * and small structs. The hand-written tables hold the edge cases of form, range and syntax. The
 * last test feeds powers of two and seeded random bit patterns through expectRoundTrips, which
 * writes a value, reads it back and compares the bits.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <tuple>

namespace {

// The string is cut at the returned end, so no terminator is needed in the buffer. The check is an
// EXPECT because a fatal ASSERT only compiles in a function that returns void.
template <class Float>
std::string written(Float value) {
  char text[64];
  auto [end, error] = eng::toChars(text, text + sizeof text, value);
  EXPECT_EQ(error, std::errc());
  return std::string(text, end);
}

struct Read {
  std::errc error;
  size_t used;
  double value;  // -7 when the read left it as it was
};

// A float result is widened to double, which is exact: reading "0.1" as float gives the widened
// 0.1f, which differs from the double 0.1. That is why the table below keeps separate expectations
// for the two types.
template <class Float>
Read read(const std::string& text) {
  // No table text spells -7, so finding it afterwards proves that a failed read did not touch the
  // caller's variable.
  Float value = -7;
  auto [end, error] = eng::fromChars(text.data(), text.data() + text.size(), value);
  return {error, static_cast<size_t>(end - text.data()), static_cast<double>(value)};
}

struct WriteCase {
  float value;
  const char* text;
};

TEST(NumberTextTest, WritesFloatsInTheShortestFormThatReadsBack) {
  // The shorter of plain and exponent form is expected, and plain wins a tie: 0.001f stays "0.001"
  // (five characters, as "1e-03" has), while 1e-4f becomes "1e-04" because "0.0001" is longer.
  // Floats near 123456790 lie 8 apart, so that literal is stored as 123456792, and plain form
  // shows the stored value.
  const WriteCase cases[] = {
      {0.1f, "0.1"},           {1e-7f, "1e-07"},       {3.4e38f, "3.4e+38"},   {1, "1"},
      {100, "100"},            {1e10f, "1e+10"},       {0.001f, "0.001"},      {1e-4f, "1e-04"},
      {12345.678f, "12345.678"}, {123456790.f, "123456792"}, {16777216.f, "16777216"}, {-2.5f, "-2.5"},
      {0.3f, "0.3"},           {1e-45f, "1e-45"},      {0.0f, "0"},            {-0.0f, "-0"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"}, {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
  };
  for (const WriteCase& c : cases) EXPECT_EQ(written(c.value), c.text) << c.text;
  EXPECT_EQ(written(0.1), "0.1");
  EXPECT_EQ(written(1e23), "1e+23");
  // The smallest double above zero; one digit is enough to tell it from its neighbours.
  EXPECT_EQ(written(5e-324), "5e-324");
  EXPECT_EQ(written(123456789012345680.0), "123456789012345680");
}

TEST(NumberTextTest, ReportsABufferTooSmall) {
  // "0.125" needs five characters and only three fit.
  char text[3];
  auto [end, error] = eng::toChars(text, text + sizeof text, 0.125f);
  EXPECT_EQ(error, std::errc::value_too_large);
  EXPECT_EQ(end, text + sizeof text);
}

struct Outcome {
  std::errc error;
  double value;  // -7: left as it was
};

// One count serves both types: a number out of range for float is still consumed whole, so
// "3.5e38" uses 6 characters whether or not it can be stored.
struct ReadCase {
  const char* text;
  size_t used;
  Outcome asFloat;
  Outcome asDouble;
};

TEST(NumberTextTest, ReadsTheLongestNumberAtTheStart) {
  constexpr std::errc ok{}, bad = std::errc::invalid_argument, range = std::errc::result_out_of_range;
  const double inf = std::numeric_limits<double>::infinity();
  // An exponent without digits is left unread ("1e" uses 1), and so is an unfinished "infinity"
  // ("infin" uses 3). Rounding to zero counts as out of range: 2e-324 is less than half the
  // smallest double. The subnormal 1e-40f is still a value and reads normally.
  const ReadCase cases[] = {
      {"0.1", 3, {ok, 0.1f}, {ok, 0.1}},
      {"1e-7", 4, {ok, 1e-7f}, {ok, 1e-7}},
      {"-2.5x", 4, {ok, -2.5}, {ok, -2.5}},
      {"00012", 5, {ok, 12}, {ok, 12}},
      {"1.", 2, {ok, 1}, {ok, 1}},
      {".5", 2, {ok, 0.5}, {ok, 0.5}},
      {"1.e5", 4, {ok, 1e5}, {ok, 1e5}},
      {"1e", 1, {ok, 1}, {ok, 1}},
      {"1e+", 1, {ok, 1}, {ok, 1}},
      {"0x10", 1, {ok, 0}, {ok, 0}},
      {"0e999", 5, {ok, 0}, {ok, 0}},
      {"1e-40", 5, {ok, 1e-40f}, {ok, 1e-40}},
      {"3.4028235e38", 12, {ok, 3.4028235e38f}, {ok, 3.4028235e38}},
      {"inf", 3, {ok, inf}, {ok, inf}},
      {"-Infinity", 9, {ok, -inf}, {ok, -inf}},
      {"infin", 3, {ok, inf}, {ok, inf}},
      {"+1", 0, {bad, -7}, {bad, -7}},
      {" 1", 0, {bad, -7}, {bad, -7}},
      {".", 0, {bad, -7}, {bad, -7}},
      {"-", 0, {bad, -7}, {bad, -7}},
      {"", 0, {bad, -7}, {bad, -7}},
      {"e5", 0, {bad, -7}, {bad, -7}},
      {"3.5e38", 6, {range, -7}, {ok, 3.5e38}},
      {"1e-50", 5, {range, -7}, {ok, 1e-50}},
      {"1e400", 5, {range, -7}, {range, -7}},
      {"-1e400", 6, {range, -7}, {range, -7}},
      {"2e-324", 6, {range, -7}, {range, -7}},
  };
  for (const ReadCase& c : cases) {
    const Read asFloat = read<float>(c.text), asDouble = read<double>(c.text);
    EXPECT_EQ(asFloat.error, c.asFloat.error) << c.text;
    EXPECT_EQ(asFloat.used, c.used) << c.text;
    EXPECT_EQ(asFloat.value, c.asFloat.value) << c.text;
    EXPECT_EQ(asDouble.error, c.asDouble.error) << c.text;
    EXPECT_EQ(asDouble.used, c.used) << c.text;
    EXPECT_EQ(asDouble.value, c.asDouble.value) << c.text;
  }
}

TEST(NumberTextTest, ReadsNotANumberWithItsSignAndTag) {
  // NaN compares unequal even to itself, so these cases cannot sit in the table above and are
  // checked with isnan and signbit. A tag without its closing bracket is not consumed: "nan(a"
  // uses 3.
  for (const auto& [text, used, negative] : {std::tuple{"nan", 3u, false}, std::tuple{"-NaN", 4u, true},
                                             std::tuple{"nan(ab_1)", 9u, false}, std::tuple{"nan(a", 3u, false}}) {
    const Read got = read<double>(text);
    EXPECT_EQ(got.error, std::errc()) << text;
    EXPECT_EQ(got.used, used) << text;
    EXPECT_TRUE(std::isnan(got.value)) << text;
    EXPECT_EQ(std::signbit(got.value), negative) << text;
  }
}

// Every value written reads back as itself, the float's powers of two (whose lower gap is half
// the upper one) included; where the standard library converts floating point itself, the texts
// are the same as its texts.
template <class Float, class Bits>
void expectRoundTrips(Float value) {
  const std::string text = written(value);
  Float back = 0;
  auto [end, error] = eng::fromChars(text.data(), text.data() + text.size(), back);
  ASSERT_EQ(error, std::errc()) << text;
  ASSERT_EQ(end, text.data() + text.size()) << text;
  // Bits are compared because == would accept 0 for -0 and so miss a lost sign.
  Bits valueBits, backBits;
  std::memcpy(&valueBits, &value, sizeof value);
  std::memcpy(&backBits, &back, sizeof back);
  ASSERT_EQ(valueBits, backBits) << text;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char standard[64];
  auto [standardEnd, standardError] = std::to_chars(standard, standard + sizeof standard, value);
  ASSERT_EQ(standardError, std::errc());
  ASSERT_EQ(text, std::string(standard, standardEnd));
#endif
}

TEST(NumberTextTest, WrittenValuesReadBackBitForBit) {
  // From the smallest subnormal float, 2^-149, to the largest power of two a float holds. The
  // double loop below moves by 7 from -1074, so its last power is 1019.
  for (int power = -149; power <= 127; ++power) expectRoundTrips<float, uint32_t>(std::ldexp(1.0f, power));
  for (int power = -1074; power <= 1023; power += 7) expectRoundTrips<double, uint64_t>(std::ldexp(1.0, power));
  // The fixed seed makes each run draw the same values, so a failure can be repeated.
  std::mt19937_64 random(21);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    float asFloat;
    double asDouble;
    // Raw bit patterns spread over all exponents, where a uniform range of values would hardly
    // touch the small ones. Patterns that turn out infinite or NaN are skipped below.
    const uint32_t floatBits = static_cast<uint32_t>(bits >> 32);
    std::memcpy(&asFloat, &floatBits, sizeof asFloat);
    std::memcpy(&asDouble, &bits, sizeof asDouble);
    if (std::isfinite(asFloat)) expectRoundTrips<float, uint32_t>(asFloat);
    if (std::isfinite(asDouble)) expectRoundTrips<double, uint64_t>(asDouble);
    // At most 99999.99; for example 123456 gives 1234.56.
    const float money = static_cast<float>(bits % 10000000) / 100;  // coin amounts such as 1234.56
    expectRoundTrips<float, uint32_t>(money);
  }
}

}  // namespace
