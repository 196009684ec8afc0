/*
 * Runs identity::valid() over a table of 18-digit and 15-digit numbers, good and bad. Rows refused
 * for a date, a region or a length are kept close to accepted ones, so that a failure points to a
 * single rule. A mismatch prints the number with its reason, and the loop goes on to the next row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/server/IdentityNumber.h"

namespace {

struct Case {
  std::string number;
  bool valid;
  // Printed only when the row fails.
  const char* why;
};

TEST(IdentityNumber, ChecksLengthRegionDateAndCheckCharacter) {
  // The 30 February row carries a right check character, so only the date rule can refuse it.
  // Among the 15-digit rows, 000229 passes only if the year 00 is read as 2000, since 1900 had no
  // 29 February.
  for (const auto& [number, valid, why] : std::vector<Case>{
           {"11010519491231002x", true, "the check character x"},
           {"11010519491231002X", true, "X stands for the expected x"},
           {"510108198701010002", true, "a digit as check character"},
           {"440304200002291236", true, "29 February of 2000, a leap year"},
           {"11010520240229555x", true, "29 February of 2024"},
           {"110105190002291239", false, "29 February of 1900, no leap year"},
           {"110105202302295552", false, "29 February of 2023"},
           {"110105199002301231", false, "30 February, with a right check character"},
           {"110105194913310028", false, "a 13th month"},
           {"100105194912310028", false, "the region 10 is not in the list"},
           {"110105194912310039", false, "a wrong check character"},
           {"11010519491231002Y", false, "a letter other than x"},
           {"1101051949123 1002X", false, "19 characters"},
           {"11010519491231002", false, "17 characters"},
           {"1101051949123100", false, "16 characters"},
           {"1101051949a231002X", false, "a letter among the digits"},
           {"110105491231002", true, "15 digits, 31 December 1949"},
           {"440304000229123", true, "15 digits, 29 February of 2000"},
           {"110105010229123", false, "15 digits, 29 February of 2001"},
           {"100105491231002", false, "15 digits, an unknown region"},
           {"11010549123100x", false, "15 characters with a letter"},
           {"", false, "nothing"},
       }) {
    EXPECT_EQ(identity::valid(number), valid) << number << ": " << why;
  }
}

}  // namespace
