/*
 * Checks that eng::runGuarded runs a callback, turns what it throws into a line in the log, and
 * calls a place function only when there is something to report.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace {

TEST(GuardedTest, LogsWhatACallbackThrowsWithItsPlaceAndMakesThePlaceTextOnlyThen) {
  eng::LogCapture log;
  int placesMade = 0;
  auto place = [&] {
    ++placesMade;
    return std::string("timer 7 failed");
  };
  bool ran = false;
  eng::runGuarded(place, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(placesMade, 0) << "no text is made for a call that goes well";
  EXPECT_TRUE(log.lines().empty());

  eng::runGuarded(place, [] { throw std::runtime_error("boom"); });
  // An int has no message to add, so the line ends after the place, here plain text instead of a
  // function.
  eng::runGuarded("Input: a listener threw", [] { throw 7; });
  EXPECT_EQ(placesMade, 1);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "timer 7 failed: boom");
  EXPECT_EQ(log.lines()[1].text, "Input: a listener threw") << "nothing more to say about a thrown int";
  EXPECT_EQ(log.lines()[1].level, eng::LogLevel::Error);
}

}  // namespace
