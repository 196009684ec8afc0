/*
 * Checks how eng::Font measures, wraps, renders and loads text, and how malformed UTF-8 is
 * decoded. Wrap widths are mostly measured from the font itself, so expected lines are given as
 * text and not as pixel counts. Wrapping is tested in two ways: against lines written by hand for
 * the break rules, and against referenceWrap, a slower second implementation whose output must
 * match line for line. The fixture supplies the shared UI font, which the tests that use it assert
 * before dereferencing it.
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
  std::shared_ptr<Font> font = Font::ui();
  // Members are built in order, so this capture starts after Font::ui() has run and does not hold
  // what that call may log.
  eng::LogCapture log;
};

// The separator goes before each line but the first: {"a", "b"} with " " gives "a b", and an empty
// list gives "". Joining wrapped lines this way shows whether the wrap lost or repeated
// characters.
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
  // The limit is exactly the width of the first three words, so the first line fits only if the
  // wrap accepts a width equal to the limit.
  auto width = static_cast<float>(font->textWidth("tap two tiles", 24));
  Lines lines = font->wrap(latin, 24, width);
  EXPECT_GT(lines.size(), 1u);
  EXPECT_EQ(lines.front(), "tap two tiles");
  EXPECT_EQ(joined(lines, " "), latin);  // whole words only, the breaking spaces dropped
  for (const auto& line : lines) EXPECT_LE(font->textWidth(line, 24), width) << line;

  const std::string chinese = "点击两个相同的图案即可消除";
  // Thirteen characters at three a line would make five lines. The check asks only for more than
  // three, which leaves room for glyphs of different widths.
  auto threeCharacters = static_cast<float>(font->textWidth("点击两", 24));
  lines = font->wrap(chinese, 24, threeCharacters);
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

  // Empty text still gives one empty line, so front() is valid on the result.
  EXPECT_EQ(font->wrap("", 24, 100), (Lines{""}));
  EXPECT_EQ(font->wrap("abc", 24, 0), (Lines{"a", "b", "c"}));  // no room: one character a line
}

// The line-start and line-end rules of CJK text: the width fits the characters of `widthOf`.
TEST_F(FontTest, NoLineStartsWithClosingPunctuationOrEndsWithOpeningPunctuation) {
  ASSERT_TRUE(font);
  struct Case {
    const char* text;
    const char* widthOf;
    Lines lines;
  };
  // Each width is measured from `widthOf`. In the first case four characters fit, but the second
  // line cannot be "您的隐私", because "。" would then start the third. The break moves back one
  // character, giving "您的隐" and "私。请阅".
  const Case cases[] = {
      {"我们重视您的隐私。请阅读", "我们重视", {"我们重视", "您的隐", "私。请阅", "读"}},
      {"请阅读《用户协议》", "请阅读《", {"请阅读", "《用户协", "议》"}},
      {"点击「同意」即可", "点击「", {"点击", "「同", "意」即", "可"}},
      {"好的。」他说", "好的。", {"好", "的。」", "他说"}},  // two marks that may not start a line
      {"甲乙丙、丁戊", "甲乙丙", {"甲乙", "丙、丁", "戊"}},
      {"一二三：四", "一二三", {"一二", "三：四"}},
      {"得分!", "得分", {"得", "分!"}},                          // the ASCII cousin
      {"共三个(含)以上", "共三个(", {"共三个", "(含)以", "上"}},  // and an ASCII bracket
      {"，，，，", "，，", {"，，", "，，"}},  // nothing may break: split rather than overflow
      {"Hello, world (again).", "Hello, world (", {"Hello, world", "(again)."}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(font->wrap(each.text, 24, static_cast<float>(font->textWidth(each.widthOf, 24))), each.lines)
        << each.text;
  }
}

TEST_F(FontTest, ALongChineseTextKeepsTheRulesOnEveryLine) {
  ASSERT_TRUE(font);
  const std::string text =
      "感谢您使用本游戏！我们非常重视您的个人信息和隐私保护。在您开始游戏前，请仔细阅读《用户协议》与《隐私政策》，"
      "了解我们如何收集、使用和保护您的信息（包括设备标识）。点击「同意」即表示您已阅读并同意全部条款。";
  // These two sets list the marks the test looks for at line edges: the first may not open a line,
  // the second may not close one.
  const std::u32string noStart = U"，。、；：？！）」』】》";
  const std::u32string noEnd = U"（「『【《";
  for (float width : {150.0f, 200.0f, 297.5f, 404.0f, 512.0f}) {
    Lines lines = font->wrap(text, 28, width);
    // The text holds no spaces, so nothing may be dropped at a break and joining with "" must
    // restore it exactly.
    EXPECT_EQ(joined(lines, ""), text) << width;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::vector<eng::Utf8Char> points = eng::splitUtf8(lines[i]);
      // front() and back() below are undefined on an empty vector, so an empty line has to stop
      // the test here.
      ASSERT_FALSE(points.empty());
      EXPECT_LE(font->textWidth(lines[i], 28), width) << lines[i];
      // The rules concern breaks only. The first line's start and the last line's end are the ends
      // of the text itself, so each is left out of its check.
      if (i > 0) {
        EXPECT_EQ(noStart.find(points.front().value), std::u32string::npos) << width << ": " << lines[i];
      }
      if (i + 1 < lines.size()) {
        EXPECT_EQ(noEnd.find(points.back().value), std::u32string::npos) << width << ": " << lines[i];
      }
    }
  }
}

// The wrap as it was first written: each line's length found by a binary search over the whole
// rest of the paragraph, then moved back to a boundary the line-breaking rules allow. The wrap
// must keep giving its lines, only sooner.
Lines referenceWrap(const Font& font, std::string_view paragraph, int size, float maxWidth) {
  std::vector<eng::Utf8Char> points = eng::splitUtf8(paragraph);
  // Maps the half-open character range [first, last) to its bytes. The range must not be empty,
  // since points[last - 1] is read.
  auto bytesOf = [&](size_t first, size_t last) {
    return paragraph.substr(points[first].begin, points[last - 1].end - points[first].begin);
  };
  auto isSpace = [](char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; };
  Lines lines;
  size_t first = 0;
  while (first < points.size()) {
    // Starting at one character makes every pass consume something, so the outer loop ends even at
    // width 0.
    size_t low = 1;
    size_t high = points.size() - first;
    while (low < high) {
      // Rounds up on purpose: with low 1 and high 2 it tries 2. Rounding down would try 1, set low
      // to 1 again and never finish.
      size_t middle = (low + high + 1) / 2;
      if (static_cast<float>(font.textWidth(bytesOf(first, first + middle), size)) <= maxWidth) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    // The rest fits, so it is taken whole and its trailing spaces stay. Leaving here also
    // guarantees that points[first + low] exists for the break test below.
    if (first + low == points.size()) {
      lines.emplace_back(bytesOf(first, points.size()));
      break;
    }
    size_t end = first + low;
    auto breakable = [&](size_t at) { return Font::breakableBetween(points[at - 1].value, points[at].value); };
    while (end > first && !breakable(end)) --end;
    // No allowed break was found in the part that fits, so the line is cut at the width, as with a
    // single long word.
    if (end == first) end = first + low;
    // Spaces at a break belong to neither line. For "tap two" broken at 4, lineEnd moves back to 3
    // and gives "tap". A line of nothing but spaces becomes empty, while `first` still moves on
    // from `end`, past any further spaces.
    size_t lineEnd = end;
    while (lineEnd > first && isSpace(points[lineEnd - 1].value)) --lineEnd;
    lines.emplace_back(lineEnd > first ? bytesOf(first, lineEnd) : std::string_view{});
    first = end;
    while (first < points.size() && isSpace(points[first].value)) ++first;
  }
  // Only an empty paragraph gets here without a line; it yields one empty line, as Font::wrap
  // does.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

TEST_F(FontTest, WrapGivesTheLinesOfTheReferenceWrap) {
  ASSERT_TRUE(font);
  std::string longLatin;
  std::string longChinese;
  for (int i = 0; i < 40; ++i) {
    longLatin += "tap two tiles with the same picture to link them ";
    longChinese += "点击两个相同的图案即可消除，";
  }
  // Covers runs of spaces, leading and trailing spaces, the full-width space U+3000, malformed
  // bytes, and long texts both with and without places to break.
  const std::string paragraphs[] = {
      "tap two tiles with the same picture",
      "点击两个相同的图案即可消除",
      "得分Score得分 combo连击x3 !",
      "supercalifragilisticexpialidocious is a long word",
      "a  b   c    spaces    between",
      "   leading and trailing   ",
      "\xE3\x80\x80全角空格\xE3\x80\x80分隔",
      "\xFF\xFE broken bytes \xE5\x85 in it",
      "x",
      longLatin,
      longChinese,
      longLatin + longChinese,
      std::string(3000, 'w'),
  };
  for (int size : {12, 24, 40}) {
    // Width 0 forces one character a line, while at 5000 the short paragraphs stay whole. Three
    // sizes, six widths and thirteen paragraphs make 234 comparisons.
    for (float width : {0.0f, 30.0f, 97.5f, 300.0f, 640.0f, 5000.0f}) {
      for (const std::string& paragraph : paragraphs) {
        EXPECT_EQ(font->wrap(paragraph, size, width), referenceWrap(*font, paragraph, size, width))
            << "size " << size << ", width " << width << ": " << paragraph.substr(0, 40);
      }
    }
  }
}

TEST_F(FontTest, RendersALineAsWhiteGlyphsWithCoverageInAlpha) {
  ASSERT_TRUE(font);
  eng::TextImage image = font->renderLine("关卡 7", 24);
  // The bitmap may differ from the measured width by up to two pixels.
  EXPECT_NEAR(image.width, font->textWidth("关卡 7", 24), 2);
  EXPECT_GT(image.height, 0);
  ASSERT_EQ(image.rgba.size(), static_cast<size_t>(image.width * image.height * 4));
  int covered = 0;
  // Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < image.rgba.size(); i += 4) covered += image.rgba[i] > 0;
  EXPECT_GT(covered, 0);
  EXPECT_TRUE(font->renderLine("", 24).rgba.empty());
}

TEST_F(FontTest, AMissingOrBrokenFontFileIsLoggedAndGivesNoFont) {
  EXPECT_FALSE(Font::load("/no/such/font.ttf"));
  EXPECT_TRUE(log.contains("/no/such/font.ttf", eng::LogLevel::Error));
  // The name passed along with the bytes opens no file here; it is what the logged error must
  // mention.
  EXPECT_FALSE(Font::fromBytes("fonts/broken.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}));
  EXPECT_TRUE(log.contains("fonts/broken.ttf is not a font", eng::LogLevel::Error));
  EXPECT_FALSE(Font::fromBytes("fonts/empty.ttf", {}));
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string decoded;
  };
  // Each byte that cannot be part of a valid sequence becomes one U+FFFD, so the two bytes of a
  // cut-short character give two. The literals are split before "b" because b is a hex digit and
  // would otherwise be read as part of the escape.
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
