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
//
// Its lines are wrapped once per change of what they depend on (text, font, size, width, wrap
// mode) and placed once per change of the rect or alignment, not on every frame. What one label
// shows is bounded: a text longer than kMaxShownCharacters, or wrapping to more than
// kMaxShownLines, is cut and ends in an ellipsis, so a huge text costs no more than that.
//
// Two ways keep a label inside its box. Best fit draws it at the largest size from minFontSize
// up to fontSize at which every line fits the rect (the widest line its width, the block of lines
// its height); a text that does not fit even at minFontSize is drawn at that size and the
// overflow modes decide the rest. Clip cuts whatever still runs past the rect's edges (lines
// that overflow, the parts of glyphs beyond it) when it is drawn.
class Text : public Graphic {
 public:
  static constexpr size_t kMaxShownCharacters = 5000;
  static constexpr size_t kMaxShownLines = 400;
  static constexpr const char* kEllipsis = "\u2026";

  Text();

  const std::string& text() const { return text_; }
  void setText(std::string text) { Redraw::set(text_, std::move(text)); }

  // The UI font unless another is set. A label whose font is null (a font that failed to load)
  // is measured and drawn in the UI font; without any font it measures zero.
  const std::shared_ptr<Font>& font() const { return font_; }
  void setFont(std::shared_ptr<Font> font) { Redraw::set(font_, std::move(font)); }
  // The size asked for; under best fit, the largest size tried.
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);  // at least 1
  bool bestFit() const { return bestFit_; }
  void setBestFit(bool bestFit) { Redraw::set(bestFit_, bestFit); }
  // The smallest size best fit may shrink the label to.
  int minFontSize() const { return minFontSize_; }
  void setMinFontSize(int size);  // at least 1
  // The size the label is measured and drawn at: fontSize, or what best fit chose for the
  // current text and rect.
  int effectiveFontSize() const;
  bool clip() const { return clip_; }
  void setClip(bool clip) { Redraw::set(clip_, clip); }
  // Where the block of lines sits in the rect, and how each line is aligned within it.
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor alignment) { Redraw::set(alignment_, alignment); }
  HorizontalWrap horizontalOverflow() const { return horizontalOverflow_; }
  void setHorizontalOverflow(HorizontalWrap wrap) { Redraw::set(horizontalOverflow_, wrap); }
  VerticalWrap verticalOverflow() const { return verticalOverflow_; }
  void setVerticalOverflow(VerticalWrap wrap) { Redraw::set(verticalOverflow_, wrap); }
  // Distance from one baseline to the next, in multiples of the font's line height.
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float spacing) { Redraw::set(lineSpacing_, spacing); }

  // The preferred sizes are measured at the effective size.
  // The width of the longest line when nothing wraps (explicit line breaks still count).
  float preferredWidth() const;
  // The height of every line at the current rect width (wrapped when the mode wraps), as if
  // nothing were truncated.
  float preferredHeight() const;
  // The lines as they are drawn in the current rect.
  const std::vector<TextLine>& layoutLines() const;
  // The first line; for an empty text, where a line without characters would stand (the place
  // of an input field's caret). None without a font.
  std::optional<TextLine> firstLine() const;

  // How many times the lines have been wrapped for the cache; tells a test the work was not
  // redone when nothing it depends on changed.
  size_t wrapCount() const { return wrapCount_; }

  void bind(Fields& fields) override;

 private:
  // The text's lines at a size and width, each with its width.
  struct Lines {
    std::vector<std::string> text;
    std::vector<float> widths;
  };
  std::shared_ptr<Font> usedFont() const;
  // The text as shown, each paragraph broken at `width` when the label wraps, within the caps.
  Lines lines(const Font& font, int size, float width) const;
  // The same for the current size and rect, wrapped again only when one of them changed.
  const Lines& cachedLines(const std::shared_ptr<Font>& font, int size, float width) const;
  float blockHeight(const Font& font, int size, size_t lineCount) const;
  std::vector<TextLine> layOut(const Font& font, int size, const Rect& rect, const Lines& shown, size_t count) const;
  bool fits(const Font& font, int size, Vec2 box) const;
  int bestFitSize(const Font& font, Vec2 box) const;

  // The cached lines, and what they were wrapped for.
  struct WrapMemo {
    std::string text;
    std::shared_ptr<Font> font;
    int size = 0;
    float width = 0;
    HorizontalWrap wrap = HorizontalWrap::Wrap;
    Lines lines;
  };
  // The placed lines, and what they were placed for (`wraps` names the lines they came from).
  struct PlaceMemo {
    size_t wraps = 0;
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;
    float lineSpacing = 0;
    std::vector<TextLine> lines;
  };
  // The widest paragraph, and the text and size it was measured for.
  struct WidthMemo {
    std::string text;
    std::shared_ptr<Font> font;
    int size = 0;
    float width = 0;
  };

  // What best fit chose, and what it chose it for.
  struct FitMemo {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    int minFontSize = 0;
    Vec2 box;
    HorizontalWrap wrap = HorizontalWrap::Wrap;
    float lineSpacing = 0;
    int size = 0;
  };

  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrap horizontalOverflow_ = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow_ = VerticalWrap::Truncate;
  float lineSpacing_ = 1;
  bool bestFit_ = false;
  int minFontSize_ = 10;
  bool clip_ = false;
  mutable FitMemo fitMemo_;
  mutable WrapMemo wrapMemo_;
  mutable PlaceMemo placeMemo_;
  mutable WidthMemo widthMemo_;
  mutable size_t wrapCount_ = 0;
};

}  // namespace eng
