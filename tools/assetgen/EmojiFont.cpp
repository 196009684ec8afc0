/*
 * Turns single emoji of a colour font into pictures. open() loads the font and returns null on
 * failure, so an EmojiFont that exists always has an open font for glyph() to use. SDL_ttf must be
 * initialised before open() and stay so until the object is destroyed.
 */
#include "tools/assetgen/EmojiFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace assetgen {
namespace {

// The point size of the font's only strike; colour glyphs come out only at a strike size.
constexpr int kStrikeSize = 109;

// At least four digits: U+2B50, but U+1F600.
std::string hex(char32_t codepoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
  return text;
}

}  // namespace

struct EmojiFont::Impl {
  TTF_Font* font = nullptr;
  ~Impl() {
    // The font is still null when open() fails and drops its Impl.
    if (font) TTF_CloseFont(font);
  }
};

EmojiFont::EmojiFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, as the unique_ptr needs in order to delete it.
EmojiFont::~EmojiFont() = default;

std::unique_ptr<EmojiFont> EmojiFont::open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->font = TTF_OpenFont(file.c_str(), kStrikeSize);
  if (!impl->font) {
    eng::Log::error("assetgen: cannot open the emoji font " + file.string() + " (" + TTF_GetError() + ")");
    return nullptr;
  }
  return std::unique_ptr<EmojiFont>(new EmojiFont(std::move(impl)));
}

std::optional<Raster> EmojiFont::glyph(char32_t codepoint) const {
  // Asked first, because rendering a missing codepoint can yield the font's placeholder box
  // instead of an error.
  if (!TTF_GlyphIsProvided32(impl_->font, codepoint)) {
    eng::Log::error("assetgen: the emoji font has no glyph for " + hex(codepoint));
    return std::nullopt;
  }
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(impl_->font, codepoint, SDL_Color{255, 255, 255, 255});
  SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  SDL_FreeSurface(rendered);
  if (!rgba) {
    eng::Log::error("assetgen: cannot draw the emoji " + hex(codepoint) + " (" + TTF_GetError() + ")");
    return std::nullopt;
  }
  SDL_LockSurface(rgba);
  Raster picture = Raster::fromRgba8(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // A render can succeed and still be fully transparent, which would otherwise pass as an
  // invisible picture.
  if (picture.visibleBounds().width == 0) {
    eng::Log::error("assetgen: the emoji font draws nothing for " + hex(codepoint));
    return std::nullopt;
  }
  return picture;
}

}  // namespace assetgen
