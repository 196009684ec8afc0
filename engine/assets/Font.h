#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

// White glyphs on transparent pixels (RGBA, rows from the top, straight alpha), for the renderer
// to tint with a label's colour.
struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A TrueType / OpenType font (or the first face of a collection), measured and rendered at any
// point size. Every text is UTF-8; invalid bytes measure as a replacement glyph. Works without a
// video device.
class Font : public Asset {
 public:
  // The UI font: CJK and Latin glyphs.
  static constexpr const char* kUiFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  // Null, with a log line, when the file is missing or not a font.
  static std::shared_ptr<Font> load(const std::string& file);
  // From the bytes of a font file (a resource or a bundle entry); `path` names it in the log.
  static std::shared_ptr<Font> fromBytes(std::string path, std::vector<uint8_t> bytes);
  // The UI font, loaded once per world; null (logged once) when it is not installed.
  static std::shared_ptr<Font> ui();

  ~Font() override;

  // Sizes are in pixels at the given point size (sizes below 1 count as 1). A size at which the
  // font cannot be opened measures 0.
  int lineHeight(int pointSize) const;  // baseline to baseline
  int ascent(int pointSize) const;      // baseline to the top of the tallest glyph
  int textWidth(std::string_view text, int pointSize) const;

  // Whether a line may break between these two characters: at spaces and next to a CJK
  // character, but never before closing punctuation or a full stop (，。、；：？！）」』】》… and
  // their ASCII cousins) nor after opening punctuation (（「『【《〈 and "([{").
  static bool breakableBetween(char32_t before, char32_t after);

  // Breaks one paragraph (no line breaks in it) into lines no wider than `maxWidth`, at the
  // boundaries breakableBetween() allows: a character that may not start a line takes the one
  // before it to the next line. A word (or a run no rule lets break) wider than the line is
  // split between characters; every line holds at least one character. The time grows with the
  // paragraph's length, not its square: only texts about a line long are measured.
  std::vector<std::string> wrap(std::string_view paragraph, int pointSize, float maxWidth) const;

  // One line of text as an image; empty for an empty text or an unusable size.
  TextImage renderLine(std::string_view text, int pointSize) const;

 private:
  struct Faces;
  Font(std::string path, std::unique_ptr<Faces> faces);

  std::unique_ptr<Faces> faces_;
};

}  // namespace eng
