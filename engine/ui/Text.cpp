/*
 * Turns a label's string into measured and placed lines. The text is cut to the character cap,
 * split into paragraphs, wrapped into lines with their widths, and then placed in the node's rect
 * by alignment, at a font size that best fit may lower. Each stage keeps its last result in a
 * mutable memo beside the inputs it came from and compares those on the next call, so setters need
 * not invalidate anything. Placed lines are tied to wrapped lines through wrapCount_, which
 * therefore has to be brought up to date first.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/assets/Font.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Utf8.h"
#include "engine/ui/FieldChecks.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Calls `visit` with each paragraph of the text (the parts between line breaks).
template <class Visit>
void forEachParagraph(std::string_view text, Visit visit) {
  // Empty text still gives one visit with an empty paragraph, and a trailing line break gives a
  // last empty one: "a\n" visits "a" and "".
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Text with CRLF line breaks would otherwise keep the carriage return as a character of the
    // line.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    visit(paragraph);
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// The text cut after `limit` characters (as the font counts them, a malformed byte one), ending
// in an ellipsis when it was cut. A character takes at most four bytes, so only those of the
// first `limit` are looked at, however long the text.
std::string_view shownPart(std::string_view text, size_t limit, bool& cut) {
  constexpr size_t kMaxCharacterBytes = 4;
  // One character beyond the limit is read, since only its presence shows that something was cut.
  // If the byte cut splits a character, at least limit + 1 whole ones come before it, so the
  // result does not change.
  std::vector<Utf8Char> characters = splitUtf8(text.substr(0, (limit + 1) * kMaxCharacterBytes));
  cut = characters.size() > limit;
  return cut ? text.substr(0, characters[limit].begin) : text;
}

}  // namespace

Text::Text() : font_(Font::ui()) {}

// The lower bound of 1 matters to the memos too, where size 0 means not filled yet.
void Text::setFontSize(int size) { Redraw::set(fontSize_, std::max(size, 1)); }

void Text::setMinFontSize(int size) { Redraw::set(minFontSize_, std::max(size, 1)); }

std::shared_ptr<Font> Text::usedFont() const { return font_ ? font_ : Font::ui(); }

int Text::effectiveFontSize() const {
  if (!bestFit_ || text_.empty() || !node()) return fontSize_;
  auto font = usedFont();
  if (!font) return fontSize_;
  Vec2 box = RectTransform(*node()).rect().size;
  FitMemo& memo = fitMemo_;
  // Line spacing is part of this key because it changes the block's height and so which sizes fit;
  // the wrapped lines themselves do not depend on it.
  if (memo.size == 0 || memo.text != text_ || memo.font != font.get() || memo.fontSize != fontSize_ ||
      memo.minFontSize != minFontSize_ || !(memo.box == box) || memo.wrap != horizontalOverflow_ ||
      memo.lineSpacing != lineSpacing_) {
    memo = {text_, font.get(),          fontSize_,    minFontSize_,
            box,   horizontalOverflow_, lineSpacing_, bestFitSize(*font, box)};
  }
  return memo.size;
}

int Text::bestFitSize(const Font& font, Vec2 box) const {
  // A minimum above fontSize counts as fontSize, so best fit never enlarges the text.
  int smallest = std::min(minFontSize_, fontSize_);
  if (fits(font, fontSize_, box)) return fontSize_;
  // The largest fitting size below fontSize; a text's lines only grow with its size.
  int low = smallest;
  int high = fontSize_ - 1;
  int best = smallest;
  // Binary search, where best holds the largest size seen to fit. With sizes 10 to 14 and 12 the
  // largest that fits, 14 fails first, then 11 fits, 12 fits, 13 fails, and 12 is returned.
  while (low <= high) {
    int middle = low + (high - low) / 2;
    if (fits(font, middle, box)) {
      best = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return best;
}

bool Text::fits(const Font& font, int size, Vec2 box) const {
  constexpr float kTolerance = 0.001f;
  // Calls lines directly rather than cachedLines, so trial sizes neither replace the cached wrap
  // nor raise wrapCount_.
  Lines shown = lines(font, size, box.x);
  if (blockHeight(font, size, shown.text.size()) > box.y + kTolerance) return false;
  return std::all_of(shown.widths.begin(), shown.widths.end(),
                     [&](float width) { return width <= box.x + kTolerance; });
}

Text::Lines Text::lines(const Font& font, int size, float width) const {
  Lines result;
  if (text_.empty()) return result;
  bool cut = false;
  std::string_view shown = shownPart(text_, kMaxShownCharacters, cut);
  forEachParagraph(shown, [&](std::string_view paragraph) {
    // Stops only once the cap is exceeded: at exactly kMaxShownLines the next paragraph is still
    // added, which is how the code below learns that lines were dropped.
    if (result.text.size() > kMaxShownLines) return;
    if (horizontalOverflow_ == HorizontalWrap::Overflow) {
      result.text.emplace_back(paragraph);
      return;
    }
    for (auto& line : font.wrap(paragraph, size, width)) result.text.push_back(std::move(line));
  });
  if (result.text.size() > kMaxShownLines) {
    result.text.resize(kMaxShownLines);
    cut = true;
  }
  if (cut) result.text.back() += kEllipsis;
  // Widths are measured after the ellipsis is added, so the last line's width includes it and
  // alignment accounts for it.
  result.widths.reserve(result.text.size());
  for (const auto& line : result.text) result.widths.push_back(static_cast<float>(font.textWidth(line, size)));
  return result;
}

// The returned reference points into the memo, so its contents change when a later call wraps
// again.
const Text::Lines& Text::cachedLines(const std::shared_ptr<Font>& font, int size, float width) const {
  WrapMemo& memo = wrapMemo_;
  if (wrapCount_ == 0 || memo.text != text_ || memo.font != font || memo.size != size || memo.width != width ||
      memo.wrap != horizontalOverflow_) {
    memo = {text_, font, size, width, horizontalOverflow_, lines(*font, size, width)};
    ++wrapCount_;
  }
  return memo.lines;
}

float Text::blockHeight(const Font& font, int size, size_t lineCount) const {
  // Also keeps lineCount - 1 below from wrapping around, as it is unsigned.
  if (lineCount == 0) return 0;
  auto lineHeight = static_cast<float>(font.lineHeight(size));
  // Spacing applies only between lines: three lines of height 20 at spacing 1.5 take 20 + 2 · 30 =
  // 80.
  return lineHeight + static_cast<float>(lineCount - 1) * lineHeight * lineSpacing_;
}

float Text::preferredWidth() const {
  auto font = usedFont();
  if (!font) return 0;
  int size = effectiveFontSize();
  WidthMemo& memo = widthMemo_;
  if (memo.size == 0 || memo.text != text_ || memo.font != font || memo.size != size) {
    bool cut = false;
    int widest = 0;
    // Measures whole paragraphs without wrapping, so the rect's width matters here only through
    // the size best fit picks.
    forEachParagraph(shownPart(text_, kMaxShownCharacters, cut),
                     [&](std::string_view paragraph) { widest = std::max(widest, font->textWidth(paragraph, size)); });
    memo = {text_, font, size, static_cast<float>(widest)};
  }
  return memo.width;
}

float Text::preferredHeight() const {
  auto font = usedFont();
  if (!font || !node()) return 0;
  int size = effectiveFontSize();
  return blockHeight(*font, size, cachedLines(font, size, RectTransform(*node()).rect().size.x).text.size());
}

const std::vector<TextLine>& Text::layoutLines() const {
  PlaceMemo& memo = placeMemo_;
  auto font = usedFont();
  if (!font || !node()) {
    // Drops lines placed earlier, so none remain once the font or node is gone.
    memo = {};
    return memo.lines;
  }
  Rect rect = RectTransform(*node()).rect();
  int size = effectiveFontSize();
  // Must run before the comparison below, since it may raise wrapCount_. A change of text, font or
  // size shows up there only through that count.
  const Lines& wrapped = cachedLines(font, size, rect.size.x);
  if (memo.wraps == wrapCount_ && memo.rect == rect && memo.alignment == alignment_ &&
      memo.verticalOverflow == verticalOverflow_ && memo.lineSpacing == lineSpacing_) {
    return memo.lines;
  }
  size_t shown = wrapped.text.size();
  // Drops whole lines from the end, possibly all of them. Four lines of height 20 at spacing 1 in
  // a rect 50 high take 80, then 60, then 40, so two stay.
  if (verticalOverflow_ == VerticalWrap::Truncate) {
    constexpr float kTolerance = 0.001f;
    while (shown > 0 && blockHeight(*font, size, shown) > rect.size.y + kTolerance) --shown;
  }
  memo = {wrapCount_, rect, alignment_, verticalOverflow_, lineSpacing_, layOut(*font, size, rect, wrapped, shown)};
  return memo.lines;
}

std::optional<TextLine> Text::firstLine() const {
  const auto& laidOut = layoutLines();
  if (!laidOut.empty()) return laidOut.front();
  auto font = usedFont();
  if (!font || !node()) return std::nullopt;
  // Places one empty line of width 0, so it follows the alignment like real text. This is also
  // reached when truncation has dropped every line.
  return layOut(*font, effectiveFontSize(), RectTransform(*node()).rect(), Lines{{""}, {0}}, 1).front();
}

std::vector<TextLine> Text::layOut(const Font& font, int size, const Rect& rect, const Lines& shown,
                                   size_t count) const {
  // The height covers only the lines kept, so a truncated block is aligned by what is visible. The
  // count must not exceed the lines in shown.
  float height = blockHeight(font, size, count);
  // Relies on TextAnchor listing its places row by row, three to a row: MiddleRight is 5, giving
  // column 2 and row 1.
  int column = static_cast<int>(alignment_) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(alignment_) / 3;     // 0 upper, 1 middle, 2 lower
  // In a rect from y = 0 to 100, a block 40 high starts at 100, 70 or 40 for upper, middle and
  // lower.
  float top = row == 0 ? rect.max().y : row == 1 ? rect.center().y + height / 2 : rect.min.y + height;
  auto advance = static_cast<float>(font.lineHeight(size)) * lineSpacing_;
  auto ascent = static_cast<float>(font.ascent(size));

  std::vector<TextLine> laidOut;
  laidOut.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    float width = shown.widths[i];
    float left = column == 0 ? rect.min.x : column == 1 ? rect.center().x - width / 2 : rect.max().x - width;
    float lineTop = top - static_cast<float>(i) * advance;
    laidOut.push_back({shown.text[i], left, lineTop, lineTop - ascent, width});
  }
  return laidOut;
}

void Text::bind(Fields& fields) {
  Graphic::bind(fields);
  fields.value("text", text_);
  fields.asset("font", font_);
  fields.value("fontSize", fontSize_);
  // Binding writes the member directly, past the setter, so its lower bound is applied again here,
  // as for minFontSize below.
  fontSize_ = std::max(fontSize_, 1);
  bindEnum(fields, "Text", "alignment", alignment_, TextAnchor::LowerRight);
  bindEnum(fields, "Text", "horizontalOverflow", horizontalOverflow_, HorizontalWrap::Overflow);
  bindEnum(fields, "Text", "verticalOverflow", verticalOverflow_, VerticalWrap::Overflow);
  fields.value("lineSpacing", lineSpacing_);
  fields.value("bestFit", bestFit_);
  fields.value("minFontSize", minFontSize_);
  minFontSize_ = std::max(minFontSize_, 1);
  fields.value("clip", clip_);
}

}  // namespace eng
