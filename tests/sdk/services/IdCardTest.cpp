/*
 * Runs tables of ID-card numbers through the check for their length, CheckIDCard18 or
 * CheckIDCard15, and then through CheckIDCard, which takes either length and has to agree. Each
 * table starts from valid numbers and changes one thing at a time, so a failing row points to one
 * rule. A last test covers lengths that neither form accepts. The checks are static calls on plain
 * text, so no fixture, world or call order is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/services/TesmerSDK_IdCard.h"

namespace {

struct Case {
  std::string number;
  bool valid;
  // Printed after the number when an expectation fails, since a loop over rows otherwise hides
  // which one broke.
  const char* why;
};

TEST(IdCard, EighteenCharactersNeedRegionDateAndTheCheckCharacter) {
  // The first row worked through: the weighted sum of its first 17 digits is 167, and 167 mod 11
  // is 2, which stands for X. The check ignores the case of x.
  for (const auto& [number, valid, why] : std::vector<Case>{
           {"11010519491231002x", true, "the check character x"},
           {"11010519491231002X", true, "X where x is expected"},
           {"510108198701010002", true, "a digit as check character"},
           {"440304200002291236", true, "29 February 2000: divisible by 400"},
           {"110105190002291239", false, "29 February 1900: divisible by 100 only"},
           {"110105202302295552", false, "29 February of a common year"},
           {"110105199002301231", false, "30 February, its check character right"},
           {"110105194913310028", false, "a 13th month"},
           {"110105194912000023", false, "day 0"},
           {"110105000012310020", false, "the year 0"},
           {"100105194912310028", false, "the region 10 is not listed"},
           {"910105194912310029", true, "91, the last region listed"},
           {"110105194912310039", false, "a wrong check character"},
           {"11010519491231002Y", false, "a letter other than x"},
           {"01010519491231002X", false, "a leading 0"},
           {"+1010519491231002X", false, "a sign"},
           {" 1010519491231002X", false, "a leading space"},
           {"11010519491231002 ", false, "a space as check character"},
           {"1101051949a231002X", false, "a letter among the digits"},
           {"1101051949123100x2", false, "x before the end"},
       }) {
    EXPECT_EQ(TesmerSDK_IdCard::CheckIDCard18(number), valid) << number << ": " << why;
    EXPECT_EQ(TesmerSDK_IdCard::CheckIDCard(number), valid) << number << ": " << why;
  }
}

TEST(IdCard, FifteenDigitsNeedRegionAndATwoDigitYearDate) {
  // Year 00 has to be read as 2000, because 1900 had no 29 February and the second row would fail.
  for (const auto& [number, valid, why] : std::vector<Case>{
           {"110105491231002", true, "31 December 1949"},
           {"440304000229123", true, "29 February 2000"},
           {"110105010229123", false, "29 February 2001"},
           {"110105960229123", true, "29 February 1996"},
           {"110105490631002", false, "31 June"},
           {"100105491231002", false, "an unknown region"},
           {"11010549123100x", false, "a letter"},
           {"010105491231002", false, "a leading 0"},
       }) {
    EXPECT_EQ(TesmerSDK_IdCard::CheckIDCard15(number), valid) << number << ": " << why;
    EXPECT_EQ(TesmerSDK_IdCard::CheckIDCard(number), valid) << number << ": " << why;
  }
}

TEST(IdCard, OtherLengthsFailWithoutFurtherChecks) {
  for (const char* number :
       {"", "1", "11010519491231002", "1101051949123100", "11010519491231002X1", "1101054912310021"}) {
    EXPECT_FALSE(TesmerSDK_IdCard::CheckIDCard(number)) << number;
  }
  // Both numbers here are valid in their own form, so only the length can make these two calls
  // fail.
  EXPECT_FALSE(TesmerSDK_IdCard::CheckIDCard18("110105491231002")) << "each form checks its own length";
  EXPECT_FALSE(TesmerSDK_IdCard::CheckIDCard15("11010519491231002X"));
}

}  // namespace
