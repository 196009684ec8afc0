#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "tools/assetgen/Raster.h"

namespace assetgen {

// The colour emoji font, read glyph by glyph as pictures. Noto Color Emoji holds one bitmap
// strike (109 px, glyphs about 136 × 128); callers scale the pictures themselves.
class EmojiFont {
 public:
  // Null, with a log line, when the file is missing or is not a font.
  static std::unique_ptr<EmojiFont> open(const std::filesystem::path& file);
  ~EmojiFont();
  EmojiFont(const EmojiFont&) = delete;
  EmojiFont& operator=(const EmojiFont&) = delete;

  // The glyph of one code point; none, with a log line, when the font has no such glyph or
  // draws it empty.
  std::optional<Raster> glyph(char32_t codepoint) const;

 private:
  struct Impl;
  explicit EmojiFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace assetgen
