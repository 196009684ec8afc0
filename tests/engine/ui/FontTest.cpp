/*
 * Exercises text measuring, wrapping and rendering with the real UI font, then font loading
 * failures and UTF-8 conversion. Exact sizes depend on the font, so the tests compare measurements
 * with each other and take wrapping widths from textWidth itself. Joining wrapped lines back
 * together shows that no text was lost.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace {

using eng::Font;
using Lines = std::vector<std::string>;

class FontTest : public ::testing::Test {
 protected:
  // May be null if the font cannot be had, so tests that use it assert it first and stop there
  // instead of dereferencing null.
  std::shared_ptr<Font> font = Font::ui();
  eng::LogCapture log;
};

// Puts the separator between lines only, so a lone line comes back unchanged.
std::string joined(const Lines& lines, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? separator : "") + lines[i];
  return text;
}

TEST_F(FontTest, MeasuresLatinAndChineseText) {
  ASSERT_TRUE(font);
  EXPECT_GT(font->lineHeight(24), 0);
  EXPECT_GT(font->ascent(24), 0);
  EXPECT_GT(font->lineHeight(48), font->lineHeight(24));
  for (const char* text : {"Level", "关卡"}) EXPECT_GT(font->textWidth(text, 24), 0) << text;
  EXPECT_GT(font->textWidth("Level 12", 24), font->textWidth("Level", 24));
  EXPECT_GT(font->textWidth("恭喜过关", 24), font->textWidth("关卡", 24));
  EXPECT_GT(font->textWidth("Level", 48), font->textWidth("Level", 24));
  EXPECT_EQ(font->textWidth("", 24), 0);
}

TEST_F(FontTest, WrapsLatinAtSpacesAndChineseBetweenAnyCharacters) {
  ASSERT_TRUE(font);
  const std::string latin = "tap two tiles with the same picture";
  // The limit is exactly as wide as the first three words, so a line that just fits must be
  // accepted.
  auto width = static_cast<float>(font->textWidth("tap two tiles", 24));
  Lines lines = font->wrap(latin, 24, width);
  EXPECT_GT(lines.size(), 1u);
  EXPECT_EQ(lines.front(), "tap two tiles");
  EXPECT_EQ(joined(lines, " "), latin);  // whole words only, the breaking spaces dropped
  for (const auto& line : lines) EXPECT_LE(font->textWidth(line, 24), width) << line;

  const std::string chinese = "点击两个相同的图案即可消除";
  auto threeCharacters = static_cast<float>(font->textWidth("点击两", 24));
  lines = font->wrap(chinese, 24, threeCharacters);
  // Thirteen characters at about three a line need more than three lines; the exact count is left
  // to the font.
  EXPECT_GT(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "点击两");
  EXPECT_EQ(joined(lines, ""), chinese);

  // A word wider than the line is split between characters rather than overflowing.
  lines = font->wrap("supercalifragilistic", 24, static_cast<float>(font->textWidth("super", 24)));
  EXPECT_EQ(lines.front(), "super");
  EXPECT_EQ(joined(lines, ""), "supercalifragilistic");

  // Mixed: the Chinese part may break next to the Latin word.
  lines = font->wrap("得分Score得分", 24, static_cast<float>(font->textWidth("得分Score", 24)));
  EXPECT_EQ(lines, (Lines{"得分Score", "得分"}));

  // Empty text still gives one line, an empty one. A width of 0 must not stall the wrapping
  // either: one character is placed on each line regardless.
  EXPECT_EQ(font->wrap("", 24, 100), (Lines{""}));
  EXPECT_EQ(font->wrap("abc", 24, 0), (Lines{"a", "b", "c"}));  // no room: one character a line
}

TEST_F(FontTest, RendersALineAsWhiteGlyphsWithCoverageInAlpha) {
  ASSERT_TRUE(font);
  eng::TextImage image = font->renderLine("关卡 7", 24);
  // The bitmap may differ from the measured width by up to two pixels.
  EXPECT_NEAR(image.width, font->textWidth("关卡 7", 24), 2);
  EXPECT_GT(image.height, 0);
  ASSERT_EQ(image.rgba.size(), static_cast<size_t>(image.width * image.height * 4));
  int covered = 0;
  // Each pixel has four bytes with alpha last, so the walk starts at 3 and steps by 4. It asks
  // only that some pixel is covered.
  for (size_t i = 3; i < image.rgba.size(); i += 4) covered += image.rgba[i] > 0;
  EXPECT_GT(covered, 0);
  EXPECT_TRUE(font->renderLine("", 24).rgba.empty());
}

TEST_F(FontTest, AMissingOrBrokenFontFileIsLoggedAndGivesNoFont) {
  EXPECT_FALSE(Font::load("/no/such/font.ttf"));
  EXPECT_TRUE(log.contains("/no/such/font.ttf", eng::LogLevel::Error));
  EXPECT_FALSE(Font::fromBytes("fonts/broken.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}));
  EXPECT_TRUE(log.contains("fonts/broken.ttf is not a font", eng::LogLevel::Error));
  // No bytes at all must also give a null font.
  EXPECT_FALSE(Font::fromBytes("fonts/empty.ttf", {}));
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string decoded;
  };
  // Each undecodable byte becomes one U+FFFD, so a sequence cut after two bytes gives two, and
  // decoding resumes at the next good byte. Some literals are split because a hex escape would
  // otherwise swallow the following b as another digit.
  const Case cases[] = {
      {"a\xE5\x85\xB3"
       "b",
       U"a关b"},
      {"a\xFF"
       "b",
       U"a\uFFFDb"},
      {"\xE5\x85", U"\uFFFD\uFFFD"},            // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(eng::decodeUtf8(c.bytes), c.decoded) << c.bytes;
  EXPECT_EQ(eng::encodeUtf8(U"a关😀"), "a\xE5\x85\xB3\xF0\x9F\x98\x80");
}

}  // namespace
