/*
 * Checks that eng's JSON reading keeps the order of members, bounds a text by its size and its
 * nesting, and explains a refusal in one short line. Most refusals go through problemOf, which
 * turns the exception of readJson into text to compare, while nested builds the deep arrays;
 * tryReadJson is checked for reporting the same reasons without throwing.
 */
#include "engine/assets/JsonReader.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string nested(int levels, std::string_view inner = "1") {
  return std::string(static_cast<size_t>(levels), '[') + std::string(inner) +
         std::string(static_cast<size_t>(levels), ']');
}

// Only JsonError is caught, so another kind of exception fails the test. "(read)" stands for
// success and cannot be mistaken for a reason.
std::string problemOf(std::string_view text, size_t maxBytes = eng::kMaxJsonBytes) {
  try {
    eng::readJson(text, maxBytes);
  } catch (const eng::JsonError& error) {
    return error.what();
  }
  return "(read)";
}

TEST(JsonReader, ReadsDocumentsInTheirOwnOrderAndARepeatedNameKeepsItsFirstPlace) {
  auto document = eng::readJson(R"({"b": [1, {"c": null}], "a": true, "b": "again", "d": -2.5e3})");
  // The second "b" replaces the array but stays in front of "a", where the first one stood.
  EXPECT_EQ(document.dump(), R"({"b":"again","a":true,"d":-2500.0})");
  EXPECT_EQ(eng::readJson("  7 ").get<int>(), 7);
  EXPECT_EQ(eng::readJson(R"("\u00e9")").get<std::string>(), "é");
}

TEST(JsonReader, RefusesNestingBeyondTheLimitHoweverDeep) {
  EXPECT_EQ(eng::readJson(nested(eng::kMaxJsonDepth)).dump(), nested(eng::kMaxJsonDepth));
  for (int levels : {eng::kMaxJsonDepth + 1, 100000}) {
    EXPECT_EQ(problemOf(nested(levels)), "arrays and objects nest deeper than 256 levels") << levels;
  }
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += R"({"a":)";
  EXPECT_EQ(problemOf(objects), "arrays and objects nest deeper than 256 levels") << "unfinished, still refused";
}

TEST(JsonReader, RefusesATextLongerThanItsSourceAllowsBeforeReadingIt) {
  const std::string text = "\"" + std::string(100, 'x') + "\"";
  EXPECT_EQ(eng::readJson(text, text.size()).get<std::string>().size(), 100u);
  // 100 letters and two quotes make 102 bytes, so the cap passed here is 101.
  EXPECT_EQ(problemOf(text, text.size() - 1), "the text is 102 bytes, more than the 101 allowed");
  std::string problem;
  // This text of 200001 bytes breaks both limits; the reason names the size, which shows that the
  // size is checked first.
  EXPECT_FALSE(eng::tryReadJson(nested(100000), 1000, &problem));
  EXPECT_THAT(problem, HasSubstr("more than the 1000 allowed"));
  EXPECT_FALSE(eng::tryReadJson(nested(100000), eng::kMaxJsonBytes, &problem)) << "under the size, still too deep";
  EXPECT_THAT(problem, HasSubstr("nest deeper"));
  EXPECT_EQ(eng::tryReadJson("[1]", 3)->dump(), "[1]");
}

TEST(JsonReader, ReadsAnObjectOfManyMembersInOnePass) {
  // With a look-up from the front for each new name this would take minutes.
  std::string text = "{";
  for (int i = 0; i < 100000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  auto document = eng::readJson(text);
  ASSERT_EQ(document.size(), 100000u);
  EXPECT_EQ(document.begin().key(), "k0");
  EXPECT_EQ(document["k99999"], 99999);
}

TEST(JsonReader, SaysWhyInOneShortLine) {
  EXPECT_EQ(problemOf(R"({"a": )"),
            "parse error at line 1, column 7: syntax error while parsing value - unexpected end of input; expected "
            "'[', '{', or a literal");
  EXPECT_THAT(problemOf("[1e400]"), HasSubstr("number overflow parsing '1e400'"));
  EXPECT_THAT(problemOf("{} {}"), HasSubstr("expected end of input"));

  // A raw line break inside a string is not valid JSON, so the parse fails only after a million
  // letters have been taken into the token that the message quotes.
  const std::string huge = "[\"" + std::string(1'000'000, 'x') + "\n\"]";
  const std::string problem = problemOf(huge);
  EXPECT_LT(problem.size(), 300u) << "a broken text is quoted by its end only";
  EXPECT_THAT(problem, HasSubstr("xxx<U+000A>'"));
  EXPECT_THAT(problem, Not(HasSubstr("\n")));
}

TEST(JsonReader, ClipsAtACharacterBoundary) {
  EXPECT_EQ(eng::clipped("short"), "short");
  EXPECT_EQ(eng::clipped("abcdef", 3), "abc…");
  // The limit counts bytes: "a" and two bytes of 键 would fill the three, so the cut moves back to
  // after "a".
  EXPECT_EQ(eng::clipped("a键b", 3), "a…") << "the three bytes of 键 stay whole";
  EXPECT_EQ(eng::clipped(std::string(10'000'000, 'y')).size(), 80 + std::string("…").size());
}

}  // namespace
