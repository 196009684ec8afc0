/*
 * Checks the Text component: its preferred size, the placing of its lines, best-fit sizing, the
 * reuse of wrapped lines and the cap on very long texts. The label helper builds each component on
 * a canvas, and the tests then change its settings and read the layout back. Expected heights are
 * multiples of the UI font's line height at size 24. Positions are relative to the centre of the
 * label's rect, with y growing upwards.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/assets/Font.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Text.h"

namespace {

using eng::HorizontalWrap;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

class TextTest : public UiTest {
 protected:
  // Each call makes a canvas of its own, so several labels in one test do not share a parent. The
  // returned reference points to the component added to the new node.
  Text& label(std::string text, Vec2 size = {200, 100}) {
    eng::Node* node = world.createNode("label", makeCanvas());
    node->rect().sizeDelta = size;
    auto& added = node->addComponent<Text>();
    added.setFontSize(24);
    added.setText(std::move(text));
    return added;
  }
  // Valid for size 24 only, the size that label() sets; a test that changes the font size cannot
  // compare with it.
  float lineHeight() const { return static_cast<float>(eng::Font::ui()->lineHeight(24)); }
};

TEST_F(TextTest, PreferredWidthGrowsWithTheTextInLatinAndChinese) {
  Text& text = label("Level");
  float shortWidth = text.preferredWidth();
  EXPECT_GT(shortWidth, 0);
  text.setText("Level 120 cleared");
  EXPECT_GT(text.preferredWidth(), shortWidth);

  text.setText("关卡");
  float chinese = text.preferredWidth();
  EXPECT_GT(chinese, 0);
  text.setText("关卡一百二十");
  EXPECT_GT(text.preferredWidth(), chinese);

  // Empty text measures zero in both directions, although Font::wrap returns one empty line for
  // it.
  text.setText("");
  EXPECT_EQ(text.preferredWidth(), 0);
  EXPECT_EQ(text.preferredHeight(), 0);
}

TEST_F(TextTest, PreferredHeightCountsTheLinesOfEveryMode) {
  const std::string sentence = "Link two tiles with the same picture to clear them";
  Text& text = label(sentence, {150, 40});
  // In Overflow mode a line ends only at an explicit break, so the sentence stays on one line
  // though it is wider than the 150 of its rect.
  text.setHorizontalOverflow(HorizontalWrap::Overflow);
  EXPECT_FLOAT_EQ(text.preferredHeight(), lineHeight());
  float unwrapped = text.preferredWidth();
  EXPECT_GT(unwrapped, 150);

  text.setHorizontalOverflow(HorizontalWrap::Wrap);
  float wrapped = text.preferredHeight();
  EXPECT_GT(wrapped, 2 * lineHeight());
  EXPECT_FLOAT_EQ(text.preferredWidth(), unwrapped);  // the preferred width never wraps

  text.setLineSpacing(2);
  // Recovers the line count from the height at spacing 1. Spacing scales the steps between lines
  // but not the first line: four lines measure 4 line heights at spacing 1 and 1 + 3 × 2 = 7 at
  // spacing 2.
  auto lines = (wrapped - lineHeight()) / lineHeight() + 1;
  EXPECT_FLOAT_EQ(text.preferredHeight(), lineHeight() + (lines - 1) * 2 * lineHeight());

  // Spacing has to return to 1 first, or the four lines below would measure seven line heights.
  text.setLineSpacing(1);
  text.setText("第一行\n第二行\n\n第四行");
  EXPECT_FLOAT_EQ(text.preferredHeight(), 4 * lineHeight());  // explicit breaks and an empty line
}

TEST_F(TextTest, LaysOutLinesByAlignmentAndTruncatesWhatDoesNotFit) {
  Text& text = label("one\ntwo\nthree", {300, 0});
  text.node()->rect().sizeDelta = {300, 2.5f * lineHeight()};  // room for two lines
  // Half of the 2.5 line heights: the rect reaches from +1.25 to -1.25 around its centre. The
  // third line would need 3 line heights and is left out.
  float top = 1.25f * lineHeight();

  text.setAlignment(TextAnchor::UpperLeft);
  auto lines = text.layoutLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "one");
  EXPECT_FLOAT_EQ(lines[0].left, -150);
  EXPECT_FLOAT_EQ(lines[0].top, top);
  EXPECT_FLOAT_EQ(lines[1].top, top - lineHeight());
  EXPECT_LT(lines[0].baseline, lines[0].top);

  text.setAlignment(TextAnchor::MiddleCenter);
  lines = text.layoutLines();
  // The block of two lines is two line heights tall, so centring puts its top one line height
  // above the middle.
  EXPECT_FLOAT_EQ(lines[0].top, lineHeight());  // two lines centred on the middle
  EXPECT_FLOAT_EQ(lines[0].left, -lines[0].width / 2);

  text.setAlignment(TextAnchor::LowerRight);
  lines = text.layoutLines();
  // A line's bottom is its top less one line height; for the last line that must be the rect's
  // lower edge, -1.25 line heights.
  EXPECT_FLOAT_EQ(lines[1].top - lineHeight(), -top);
  EXPECT_FLOAT_EQ(lines[1].left + lines[1].width, 150);

  // With vertical overflow the third line is kept although it passes the edge of the rect.
  text.setVerticalOverflow(eng::VerticalWrap::Overflow);
  EXPECT_EQ(text.layoutLines().size(), 3u);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeAtWhichEveryLineFits) {
  const std::string sentence = "点了 12 次 · tapped";
  Text& text = label(sentence, {224, 68});
  text.setFontSize(36);
  text.setBestFit(true);
  text.setMinFontSize(12);
  int size = text.effectiveFontSize();
  // Makes sure the text really was shrunk; otherwise size + 1 would lie above the size asked for
  // and the check of the next size would prove nothing.
  ASSERT_LT(size, 36);
  ASSERT_GE(size, 12);
  // The same text set at that size fits; one size up it does not.
  auto fitsAt = [&](int fontSize) {
    // The probe leaves best fit off, so it is measured at exactly the given size. Vertical
    // overflow keeps all its lines in the layout, so the width of each one is checked, even those
    // below the rect.
    Text& probe = label(sentence, {224, 68});
    probe.setFontSize(fontSize);
    probe.setVerticalOverflow(eng::VerticalWrap::Overflow);
    bool fits = probe.preferredHeight() <= 68;
    for (const auto& line : probe.layoutLines()) fits = fits && line.width <= 224;
    return fits;
  };
  EXPECT_TRUE(fitsAt(size));
  EXPECT_FALSE(fitsAt(size + 1));
  EXPECT_EQ(text.fontSize(), 36) << "the size asked for stays as set";

  Text& atSize = label(sentence, {224, 68});
  atSize.setFontSize(size);
  EXPECT_FLOAT_EQ(text.preferredWidth(), atSize.preferredWidth()) << "measured at the size drawn";
  EXPECT_FLOAT_EQ(text.preferredHeight(), atSize.preferredHeight());

  text.setText("Go");
  EXPECT_EQ(text.effectiveFontSize(), 36) << "a text that fits is not shrunk";
  // The long text comes back before the rect shrinks to 40 × 10, where even size 12 does not fit
  // and the minimum has to hold.
  text.setText(sentence);
  text.node()->rect().sizeDelta = {40, 10};
  EXPECT_EQ(text.effectiveFontSize(), 12) << "never below the smallest size";
  text.setBestFit(false);
  EXPECT_EQ(text.effectiveFontSize(), 36);
}

TEST_F(TextTest, LinesAreWrappedOncePerChangeOfWhatTheyDependOn) {
  Text& text = label("tap two tiles with the same picture to link them", {150, 400});
  // The first call does the wrapping, so the count read next is a settled starting point.
  text.layoutLines();
  size_t wraps = text.wrapCount();
  ASSERT_GT(text.layoutLines().size(), 1u);
  for (int frame = 0; frame < 5; ++frame) {  // what the layout pass and the draw list ask each frame
    text.preferredHeight();
    text.layoutLines();
    text.firstLine();
  }
  text.setColor(eng::Color::black());
  text.setAlignment(TextAnchor::MiddleCenter);  // placed again, not wrapped again
  // Setting the text it already has must not count as a change.
  text.setText(text.text());
  EXPECT_FLOAT_EQ(text.layoutLines()[0].left, -text.layoutLines()[0].width / 2);
  EXPECT_EQ(text.wrapCount(), wraps);

  // Returns how many wraps one change costs. It asks for both the lines and the height, so a
  // result of 1 shows that the two share the same wrapped lines.
  auto wrapsAfter = [&](auto change) {
    size_t before = text.wrapCount();
    change();
    text.layoutLines();
    text.preferredHeight();
    return text.wrapCount() - before;
  };
  EXPECT_EQ(wrapsAfter([&] { text.setText("点击两个相同的图案即可消除"); }), 1u);
  EXPECT_EQ(wrapsAfter([&] { text.setFontSize(30); }), 1u);
  // The size is changed on the node without a call to Text, so the component has to notice the new
  // rect by itself.
  EXPECT_EQ(wrapsAfter([&] { text.node()->rect().sizeDelta = {100, 400}; }), 1u);
  EXPECT_EQ(wrapsAfter([&] { text.setHorizontalOverflow(HorizontalWrap::Overflow); }), 1u);
  EXPECT_EQ(wrapsAfter([&] { text.setFont(eng::Font::load(eng::Font::kUiFontFile)); }), 1u);
  // Overflow is still set from the change before last, so the text remains on one line.
  EXPECT_EQ(text.layoutLines().size(), 1u);
}

TEST_F(TextTest, ALabelShowsAtMostItsCapAndEndsWhatItCutsWithAnEllipsis) {
  const std::string ellipsis = Text::kEllipsis;
  // Counts decoded characters and not bytes, so a malformed byte counts as one character.
  auto shownCharacters = [](const std::vector<eng::TextLine>& lines) {
    size_t count = 0;
    for (const auto& line : lines) count += eng::splitUtf8(line.text).size();
    return count;
  };
  struct Case {
    const char* what;
    std::string text;
  };
  std::string words;
  while (words.size() < 200000) words += "一段很长的文字 with words ";
  std::string manyLines;
  for (int i = 0; i < 1000; ++i) manyLines += std::to_string(i) + "\n";
  // The cases reach the limits by different routes: text with places to break, a word with none,
  // explicit line breaks, and bytes that decode to replacement characters.
  const Case cases[] = {
      {"200,000 characters", words},
      {"one word of 200,000 characters", std::string(200000, 'w')},
      {"1,000 short lines", manyLines},
      {"200,000 malformed bytes, a character each", std::string(200000, '\x80')},
  };
  for (const Case& c : cases) {
    Text& text = label(c.text, {640, 100});
    text.setVerticalOverflow(eng::VerticalWrap::Overflow);
    const auto& lines = text.layoutLines();
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_LE(lines.size(), Text::kMaxShownLines) << c.what;
    // The one extra character is the ellipsis, which is added on top of the cap.
    EXPECT_LE(shownCharacters(lines), Text::kMaxShownCharacters + 1) << c.what;
    EXPECT_TRUE(lines.back().text.ends_with(ellipsis)) << c.what;
    // A scroll view around the label scrolls over what it shows.
    float lineHeight = static_cast<float>(eng::Font::ui()->lineHeight(24));
    // The preferred height follows the lines shown, not the whole text.
    EXPECT_FLOAT_EQ(text.preferredHeight(), static_cast<float>(lines.size()) * lineHeight) << c.what;
  }

  // Exactly at the cap, so the count must match without the extra character for an ellipsis.
  Text& whole = label(std::string(Text::kMaxShownCharacters, 'w'), {640, 100});
  whole.setVerticalOverflow(eng::VerticalWrap::Overflow);
  EXPECT_EQ(shownCharacters(whole.layoutLines()), Text::kMaxShownCharacters) << "a text at the cap is not cut";
  EXPECT_FALSE(whole.layoutLines().back().text.ends_with(ellipsis));
}

TEST_F(TextTest, ALabelWithoutAFontUsesTheUiFont) {
  Text& text = label("Score");
  float width = text.preferredWidth();
  // The width must not change, which shows that a null font and a font never set lead to the same
  // fallback.
  text.setFont(nullptr);  // what a failed font load leaves
  EXPECT_FLOAT_EQ(text.preferredWidth(), width);
}

}  // namespace
