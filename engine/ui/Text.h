#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Font;

// Wrap breaks lines at the rect's width; Overflow lets them run past it.
enum class HorizontalWrap { Wrap, Overflow };
// Truncate drops the lines that do not fit the rect's height; Overflow keeps them.
enum class VerticalWrap { Truncate, Overflow };

// One laid-out line, in the node's local space: `left` is its left edge, `top` the top of its
// line box (y grows upwards), `baseline` where the glyphs stand.
struct TextLine {
  std::string text;
  float left = 0;
  float top = 0;
  float baseline = 0;
  float width = 0;
};

// A label: UTF-8 text in a font and size, laid out in its node's rect.
class Text : public Graphic {
 public:
  Text();

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  // The UI font unless another is set. A label whose font is null (a font that failed to load)
  // is measured and drawn in the UI font; without any font it measures zero.
  const std::shared_ptr<Font>& font() const { return font_; }
  void setFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);  // at least 1
  // Where the block of lines sits in the rect, and how each line is aligned within it.
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor alignment) { alignment_ = alignment; }
  HorizontalWrap horizontalOverflow() const { return horizontalOverflow_; }
  void setHorizontalOverflow(HorizontalWrap wrap) { horizontalOverflow_ = wrap; }
  VerticalWrap verticalOverflow() const { return verticalOverflow_; }
  void setVerticalOverflow(VerticalWrap wrap) { verticalOverflow_ = wrap; }
  // Distance from one baseline to the next, in multiples of the font's line height.
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float spacing) { lineSpacing_ = spacing; }

  // The width of the longest line when nothing wraps (explicit line breaks still count).
  float preferredWidth() const;
  // The height of every line at the current rect width (wrapped when the mode wraps), as if
  // nothing were truncated.
  float preferredHeight() const;
  // The lines as they are drawn in the current rect.
  std::vector<TextLine> layoutLines() const;
  // The first line; for an empty text, where a line without characters would stand (the place
  // of an input field's caret). None without a font.
  std::optional<TextLine> firstLine() const;

  void bind(Fields& fields) override;

 private:
  std::shared_ptr<Font> usedFont() const;
  // The lines of the text, each paragraph broken at `width` when the label wraps.
  std::vector<std::string> lines(const Font& font, float width) const;
  float blockHeight(const Font& font, size_t lineCount) const;
  std::vector<TextLine> layOut(const Font& font, const Rect& rect, std::vector<std::string> shown) const;

  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrap horizontalOverflow_ = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow_ = VerticalWrap::Truncate;
  float lineSpacing_ = 1;
};

}  // namespace eng
