#include "tools/assetgen/Tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "tools/assetgen/EmojiFont.h"

namespace assetgen {
namespace {

// Chosen so that no two share both a colour and an outline (one red fruit, one grey animal, one
// thin pink thing, one crab-like red creature), and ordered so that neighbours differ as well.
constexpr char32_t kPictures[] = {
    0x1F34E,  // red apple
    0x1F436,  // dog face
    0x1F369,  // doughnut
    0x1F34C,  // banana
    0x1F43C,  // panda
    0x1F366,  // soft ice cream
    0x1F347,  // grapes
    0x1F438,  // frog
    0x1F36D,  // lollipop
    0x1F349,  // watermelon
    0x1F431,  // cat face
    0x1F9C1,  // cupcake
    0x1F99A,  // peacock
    0x1F427,  // penguin
    0x1F36B,  // chocolate bar
    0x1F34D,  // pineapple
    0x1F437,  // pig face
    0x1F359,  // rice ball
    0x1F95D,  // kiwi
    0x1F9A9,  // flamingo
    0x1F370,  // shortcake
    0x1F951,  // avocado
    0x1F424,  // baby chick
    0x1F36F,  // honey pot
    0x1FAD0,  // blueberries
    0x1F422,  // turtle
    0x1F968,  // pretzel
    0x1F965,  // coconut
    0x1F433,  // spouting whale
    0x1F361,  // dango
    0x1F955,  // carrot
    0x1F98B,  // butterfly
    0x1F37F,  // popcorn
    0x1F426,  // bird
    0x1F41D,  // honeybee
    0x1F36E,  // custard
    0x1F33D,  // ear of corn
    0x1F430,  // rabbit face
    0x1F9CB,  // bubble tea
    0x1F989,  // owl
    0x1F984,  // unicorn
    0x1F41E,  // lady beetle
    0x1F411,  // ewe
    0x1F980,  // crab
};
static_assert(std::size(kPictures) == 44);

constexpr float kCentre = kTileSize / 2.0f;
// The face sits a little high, leaving room below it for the tile's edge and shadow.
constexpr Vec2 kFaceCentre{kCentre, kCentre - 3};
constexpr float kFaceHalf = 57;
constexpr float kPictureSize = 90;

// The glyph trimmed to what it shows and scaled to fit the face, its longer side kPictureSize.
Raster fitted(const Raster& glyph) {
  const Raster trimmed = glyph.cropped(glyph.visibleBounds());
  const float scale = kPictureSize / static_cast<float>(std::max(trimmed.width(), trimmed.height()));
  return trimmed.resized(std::max(1, static_cast<int>(std::lround(static_cast<float>(trimmed.width()) * scale))),
                         std::max(1, static_cast<int>(std::lround(static_cast<float>(trimmed.height()) * scale))));
}

}  // namespace

Shape tileFaceShape() { return roundedRect(kFaceCentre, {kFaceHalf, kFaceHalf}, 18); }

Raster tileFace() {
  Raster tile(kTileSize, kTileSize);
  const Shape face = tileFaceShape();
  tile.shadow(face, {0, 5}, 6, rgb(0x5a3a1a, 0.35f));
  tile.fill(moved(face, {0, 4}), vertical(rgb(0xe2c79d), 100, rgb(0xc9a678), 122));
  tile.fill(face, vertical(rgb(0xfffdf7), kFaceCentre.y - kFaceHalf, rgb(0xf3e8d3), kFaceCentre.y + kFaceHalf));
  tile.fill(outline(grown(face, -0.75f), 1.5f), rgb(0xc8a56f));
  return tile;
}

std::optional<std::vector<Raster>> drawTiles(const EmojiFont& font) {
  const Raster face = tileFace();
  std::vector<Raster> tiles;
  for (char32_t codepoint : kPictures) {
    const std::optional<Raster> glyph = font.glyph(codepoint);
    if (!glyph) return std::nullopt;
    const Raster picture = fitted(*glyph);
    Raster tile = face;
    tile.draw(picture, static_cast<int>(std::lround(kFaceCentre.x - static_cast<float>(picture.width()) / 2)),
              static_cast<int>(std::lround(kFaceCentre.y - static_cast<float>(picture.height()) / 2)));
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

Raster greyedTile(const Raster& tile) {
  // Rec. 601 luma, lifted towards the cream so that a greyed picture reads as faint, not dark.
  constexpr float kLift = 0.45f;
  constexpr float kCream[] = {0.96f, 0.93f, 0.88f};
  std::vector<uint8_t> bytes = tile.rgba8();
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    const float luma = (0.299f * bytes[i] + 0.587f * bytes[i + 1] + 0.114f * bytes[i + 2]) / 255;
    for (size_t channel = 0; channel < 3; ++channel) {
      const float value = luma + (kCream[channel] - luma) * kLift;
      bytes[i + channel] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
    }
  }
  return Raster::fromRgba8(tile.width(), tile.height(), bytes.data(), tile.width() * 4);
}

Raster contactSheet(const std::vector<Raster>& tiles, int columns) {
  const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
  Raster sheet(columns * kTileSize, rows * kTileSize);
  sheet.fill(everywhere(), rgb(0x6b8f71));
  for (size_t i = 0; i < tiles.size(); ++i) {
    const int n = static_cast<int>(i);
    sheet.draw(tiles[i], n % columns * kTileSize, n / columns * kTileSize);
  }
  return sheet;
}

}  // namespace assetgen
