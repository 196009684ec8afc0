/*
 * Renders a small set of badge pictures in memory, one for each pairing of a rating with a
 * caption. The entry point opens the font at two sizes and lends the handles to a badge painter.
 * That painter turns both texts into cropped pictures, paints the layers from back to front and
 * lays the texts on top. SDL_ttf has to be initialised before the call. A failure at any step is
 * logged where it happens and passed up as an empty result.
 */
#include "tools/assetgen/AgeIcons.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "tools/assetgen/Shape.h"

namespace assetgen {
namespace {

constexpr int kWidth = 72;
constexpr int kHeight = 90;

struct Rating {
  int age;
  uint32_t top, bottom, rim;
};
// Green for 8+, blue for 12+, gold for 16+, as the ratings are shown in app stores.
constexpr Rating kRatings[] = {
    {8, 0x7fdc6a, 0x3ea83c, 0x2b7d30},
    {12, 0x7cc8ff, 0x3a86e6, 0x2258ad},
    {16, 0xffd76a, 0xf2a21c, 0xc27410},
};

using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;

// The text in white, as a picture; none (logged) when it cannot be drawn.
std::optional<Raster> label(TTF_Font* font, const std::string& text) {
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  // Freed before the check so that both outcomes release it; SDL ignores a null surface.
  SDL_FreeSurface(rendered);
  if (!rgba) {
    eng::Log::error("assetgen: cannot draw the label '" + text + "' (" + TTF_GetError() + ")");
    return std::nullopt;
  }
  SDL_LockSurface(rgba);
  // The pitch goes along because a surface's rows may be padded beyond width * 4 bytes.
  Raster picture = Raster::fromRgba8(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // Cropping drops the font's empty margins, so centring later goes by the visible glyphs and not
  // by the line box.
  return picture.cropped(picture.visibleBounds());
}

// The label shrunk, if need be, to `maxWidth`, centred on (centreX, centreY).
void drawCentred(Raster& picture, const Raster& text, int maxWidth, float centreX, float centreY) {
  Raster fitted = text;
  if (text.width() > maxWidth) {
    // Keeps the proportions in whole pixels: 80 x 20 fitted to 54 gives 20 * 54 / 80 = 13 high.
    // The floor of 1 stops a very flat text from reaching height 0.
    fitted = text.resized(maxWidth, std::max(1, text.height() * maxWidth / text.width()));
  }
  picture.draw(fitted, static_cast<int>(centreX - fitted.width() / 2.0f + 0.5f),
               static_cast<int>(centreY - fitted.height() / 2.0f + 0.5f));
}

// The caption in each language; the suffix ends the icon's name.
struct Caption {
  const char* suffix;
  const char* text;
};
constexpr Caption kCaptions[] = {{"", "适龄提示"}, {"_en", "Age Rating"}};

std::optional<Raster> badge(const Rating& rating, const Caption& captionText, TTF_Font* numberFont,
                            TTF_Font* captionFont) {
  auto number = label(numberFont, std::to_string(rating.age) + "+");
  auto caption = label(captionFont, captionText.text);
  if (!number || !caption) return std::nullopt;
  Raster picture(kWidth, kHeight);
  const Shape body = roundedRect({36, 43}, {32, 39}, 12);
  picture.shadow(body, {0, 2}, 4, rgb(0x4a2c12, 0.3f));
  picture.fill(body, rgb(0xffffff));
  const Shape face = grown(body, -3);
  // The face spans y 7 to 79 and this rectangle ends at 62, which leaves a 17-unit foot for the
  // caption.
  const Shape top = intersect(face, roundedRect({36, 32}, {40, 30}, 0));
  picture.fill(top, vertical(rgb(rating.top), 6, rgb(rating.bottom), 62));
  picture.fill(roundedRect({36, 12}, {24, 4}, 4), rgb(0xffffff, 0.35f));
  const Shape foot = subtract(face, top);
  picture.fill(foot, rgb(rating.rim));
  picture.fill(outline(grown(body, -1), 2), rgb(rating.rim));
  drawCentred(picture, *number, 56, 36, 34);
  drawCentred(picture, *caption, 54, 36, 72);
  return picture;
}

}  // namespace

std::optional<std::vector<NamedPicture>> drawAgeIcons(const std::filesystem::path& uiFont) {
  FontPtr numberFont(TTF_OpenFont(uiFont.c_str(), 34), &TTF_CloseFont);
  FontPtr captionFont(TTF_OpenFont(uiFont.c_str(), 13), &TTF_CloseFont);
  if (!numberFont || !captionFont) {
    eng::Log::error("assetgen: cannot open the UI font " + uiFont.string() + " (" + TTF_GetError() + ")");
    return std::nullopt;
  }
  // The style belongs to the handle, so the caption font stays regular. It must be set before the
  // first label is drawn.
  TTF_SetFontStyle(numberFont.get(), TTF_STYLE_BOLD);
  std::vector<NamedPicture> icons;
  for (const Rating& rating : kRatings) {
    for (const Caption& caption : kCaptions) {
      auto icon = badge(rating, caption, numberFont.get(), captionFont.get());
      // One failed badge discards those already drawn, so a caller gets the full set or nothing.
      if (!icon) return std::nullopt;
      icons.push_back({"age" + std::to_string(rating.age) + caption.suffix, std::move(*icon)});
    }
  }
  return icons;
}

}  // namespace assetgen
