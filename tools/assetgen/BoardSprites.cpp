#include "tools/assetgen/BoardSprites.h"

#include <cmath>
#include <string>

#include "tools/assetgen/Kit.h"
#include "tools/assetgen/Tiles.h"

namespace assetgen {
namespace {

// The sage of the board's backdrop.
constexpr uint32_t kSageLight = 0xa6d8b4, kSageDark = 0x7fbf93;

// The backdrop of the board scene: sage, lighter at the top, with a scatter of soft dots.
Raster gameBackground() {
  Raster picture(360, 780);
  picture.fill(everywhere(), vertical(rgb(kSageLight), 0, rgb(kSageDark), 780));
  for (int i = 0; i < 40; ++i) {
    // A fixed scatter, so that every build draws the same picture.
    const float x = std::fmod(static_cast<float>(i) * 97.3f, 360.0f);
    const float y = std::fmod(static_cast<float>(i) * 151.7f + 23.0f, 780.0f);
    const float r = 5.0f + std::fmod(static_cast<float>(i) * 7.1f, 9.0f);
    picture.fill(circle({x, y}, r), rgb(0xffffff, 0.12f));
  }
  return picture;
}

// The tray the tiles lie in: cream, a little see-through, with a tan rim and a soft shadow.
// Drawn at the shape of the default board (8 × 12 cells and a margin), so that it is not
// distorted when stretched over it.
Raster boardPanel() {
  Raster picture(420, 620);
  const Shape tray = roundedRect({210, 308}, {200, 298}, 28);
  picture.shadow(tray, {0, 6}, 10, kShadow);
  picture.fill(tray, vertical(rgb(kCreamTop, 0.8f), 10, rgb(kCreamBottom, 0.8f), 610));
  picture.fill(outline(grown(tray, -3), 5), rgb(kTan, 0.9f));
  picture.fill(outline(grown(tray, -10), 2), rgb(0xffffff, 0.6f));
  return picture;
}

// The top bar: a cream panel hanging from the top edge, round at its lower corners.
Raster topBar() {
  Raster picture(720, 180);
  const Shape bar = unite(roundedRect({360, 70}, {356, 100}, 40), roundedRect({360, 20}, {356, 20}, 0));
  picture.shadow(bar, {0, 6}, 10, kShadow);
  picture.fill(bar, vertical(rgb(kCreamTop), 0, rgb(kCreamBottom), 170));
  picture.fill(intersect(outline(grown(bar, -3), 6), roundedRect({360, 120}, {360, 60}, 0)), rgb(kTan));
  return picture;
}

// The bottom bar: the same panel standing on the banner strip, round at its upper corners.
Raster bottomBar() {
  Raster picture(720, 200);
  const Shape bar = unite(roundedRect({360, 116}, {356, 100}, 40), roundedRect({360, 180}, {356, 20}, 0));
  picture.shadow(bar, {0, -4}, 10, kShadow);
  picture.fill(bar, vertical(rgb(kCreamTop), 12, rgb(kCreamBottom), 200));
  picture.fill(intersect(outline(grown(bar, -3), 6), roundedRect({360, 60}, {360, 60}, 0)), rgb(kTan));
  return picture;
}

// A round glossy button of one material with a white symbol, drawn to fill an 88-unit button.
Raster roundButton(Material material, const Shape& symbol) {
  Raster picture(96, 96);
  const Shape disc = circle({48, 46}, 38);
  picture.shadow(disc, {0, 4}, 5, kShadow);
  picture.fill(moved(disc, {0, 4}), rgb(material.rim));
  picture.fill(grown(disc, 3), kWhite);
  paint(picture, disc, material, 8, 84);
  picture.fill(intersect(disc, roundedRect({48, 26}, {26, 11}, 11)), kGloss);
  picture.fill(symbol, kWhite);
  return picture;
}

Raster pauseButton() {
  return roundButton(kBlue, unite(roundedRect({38, 48}, {6, 17}, 4), roundedRect({58, 48}, {6, 17}, 4)));
}

// The lucky box: a small treasure chest of gold and red with a star on its lock.
Raster luckyBox() {
  Raster picture(128, 128);
  const Shape base = roundedRect({64, 84}, {46, 28}, 8);
  const Shape lid = roundedRect({64, 46}, {50, 18}, 14);
  picture.shadow(unite(base, lid), {0, 4}, 6, kShadow);
  picture.fill(grown(unite(base, lid), 4), kWhite);
  paint(picture, base, kRed, 56, 112);
  paint(picture, lid, {0xffa396, 0xf05a4c, 0xb02a2a}, 28, 64);
  for (float x : {34.0f, 94.0f}) {
    picture.fill(roundedRect({x, 70}, {6, 42}, 2), vertical(rgb(kGold.top), 28, rgb(kGold.bottom), 112));
  }
  picture.fill(roundedRect({64, 62}, {50, 4}, 2), rgb(kGold.rim));
  const Shape lock = roundedRect({64, 68}, {14, 16}, 5);
  paint(picture, lock, kGold, 52, 84);
  picture.fill(outline(lock, 2), rgb(kGold.rim));
  picture.fill(grown(star({64, 67}, 8, 3.5f, 5), 1), rgb(0xffffff, 0.9f));
  picture.fill(roundedRect({54, 38}, {26, 4}, 4), kGloss);
  return picture;
}

// The slot a prop button stands in: a cream disc with a tan rim.
Raster propSlot() {
  Raster picture(128, 128);
  const Shape disc = circle({64, 62}, 54);
  picture.shadow(disc, {0, 5}, 6, kShadow);
  picture.fill(disc, vertical(rgb(0xffffff), 10, rgb(kCreamBottom), 116));
  picture.fill(outline(grown(disc, -3), 6), rgb(kTan));
  picture.fill(intersect(disc, roundedRect({64, 30}, {36, 14}, 14)), rgb(0xffffff, 0.5f));
  return picture;
}

// A prop's count: a small red pill, wide enough for a white "100".
Raster badge() {
  Raster picture(80, 52);
  const Shape pill = roundedRect({40, 25}, {34, 20}, 20);
  picture.shadow(pill, {0, 2}, 3, kShadow);
  picture.fill(grown(pill, 3), kWhite);
  paint(picture, pill, kRed, 5, 45);
  picture.fill(intersect(pill, roundedRect({40, 14}, {24, 6}, 6)), kGloss);
  return picture;
}

// Laid over the hint button while a hint is up: the slot greyed out with an hourglass.
Raster propCover() {
  Raster picture(128, 128);
  picture.fill(circle({64, 62}, 54), rgb(0x5a4a3a, 0.55f));
  const Shape glass = unite(polygon({{46, 38}, {82, 38}, {64, 62}}), polygon({{64, 62}, {82, 86}, {46, 86}}));
  picture.fill(grown(glass, 3), kWhite);
  picture.fill(polygon({{54, 80}, {74, 80}, {64, 68}}), rgb(kGold.bottom));
  picture.fill(roundedRect({64, 36}, {22, 4}, 3), kWhite);
  picture.fill(roundedRect({64, 88}, {22, 4}, 3), kWhite);
  return picture;
}

// The light around a hinted tile: a glowing golden ring that leaves the picture clear.
Raster hintGlow() {
  Raster picture(160, 160);
  const Shape frame = roundedRect({80, 80}, {58, 58}, 22);
  picture.fill(outline(frame, 26), radial({80, 80}, 80, rgb(0xfff2a0, 0.9f), rgb(0xffc21c, 0)));
  picture.fill(outline(frame, 7), vertical(rgb(0xfff6b0), 20, rgb(0xffb31c), 140));
  picture.fill(outline(grown(frame, -6), 2), rgb(0xffffff, 0.8f));
  return picture;
}

// The selected tile's highlight: a thick glowing golden frame around its face and a warm tint
// over it, plain to see on any picture.
Raster tileStreak() {
  Raster picture(kTileSize, kTileSize);
  const Shape face = tileFaceShape();
  picture.fill(face, rgb(0xffd54a, 0.22f));
  const Shape frame = outline(grown(face, 1), 9);
  picture.shadow(frame, {0, 0}, 10, rgb(0xffc21c, 0.9f));
  picture.fill(frame, vertical(rgb(0xfff3a0), 0, rgb(0xffa51c), static_cast<float>(kTileSize)));
  picture.fill(outline(grown(face, -4), 2), rgb(0xffffff, 0.8f));
  return picture;
}

// One spark of a clear: a four-pointed star of white gold.
Raster sparkle() {
  Raster picture(48, 48);
  const Shape spark = grown(star({24, 24}, 20, 5, 4), 1);
  picture.fill(circle({24, 24}, 14), radial({24, 24}, 14, rgb(0xffffff, 0.6f), rgb(0xffffff, 0)));
  picture.fill(spark, radial({24, 24}, 20, rgb(0xffffff), rgb(0xffd54a)));
  return picture;
}

// Frame `frame` of `frames` of an explosion: a flash that grows into a ring of fire and smoke
// and fades.
Raster explosionFrame(int frame, int frames) {
  Raster picture(192, 192);
  const Vec2 centre{96, 96};
  const float t = static_cast<float>(frame) / static_cast<float>(frames - 1);  // 0 … 1
  const float fade = 1 - t * t;
  const float radius = 30 + 60 * std::sqrt(t);
  picture.fill(circle(centre, radius + 6), radial(centre, radius + 6, rgb(0x8a7060, 0.35f * fade), rgb(0x8a7060, 0)));
  picture.fill(grown(star(centre, radius, radius * 0.55f, 10, 18 * static_cast<float>(frame)), 4),
               radial(centre, radius, rgb(0xfff6b0, fade), rgb(0xff6a1c, 0.8f * fade)));
  picture.fill(circle(centre, radius * 0.45f * (1 - t)), rgb(0xffffff, fade));
  for (int i = 0; i < 8; ++i) {
    const Vec2 ember = centre + direction(45.0f * static_cast<float>(i) + 20) * (radius + 10 * t);
    picture.fill(circle(ember, 6 * fade + 1), rgb(0xffb31c, fade));
  }
  return picture;
}

// The mark of a rewarded video: a play triangle on a white screen.
Raster videoMark() {
  Raster picture(64, 64);
  const Shape screen = roundedRect({32, 32}, {26, 20}, 7);
  picture.fill(grown(screen, 3), rgb(kOrange.rim));
  picture.fill(screen, kWhite);
  picture.fill(grown(polygon({{26, 21}, {44, 32}, {26, 43}}), 1), rgb(kOrange.bottom));
  return picture;
}

// The ribbon the title of a result page stands on.
Raster ribbon(Material material) {
  Raster picture(560, 128);
  const Shape band = roundedRect({280, 56}, {220, 38}, 14);
  const Shape leftTail = polygon({{20, 40}, {100, 40}, {100, 108}, {20, 108}, {46, 74}});
  const Shape rightTail = polygon({{540, 40}, {460, 40}, {460, 108}, {540, 108}, {514, 74}});
  const Shape tails = unite(leftTail, rightTail);
  picture.shadow(unite(band, tails), {0, 5}, 6, kShadow);
  picture.fill(tails, rgb(material.rim));
  paint(picture, band, material, 18, 94);
  picture.fill(intersect(band, roundedRect({280, 34}, {200, 10}, 10)), kGloss);
  picture.fill(outline(grown(band, -1), 2), rgb(material.rim, 0.7f));
  return picture;
}

}  // namespace

std::vector<NamedPicture> drawBoardSprites() {
  std::vector<NamedPicture> sprites;
  sprites.push_back({"game_bg", gameBackground()});
  sprites.push_back({"board_panel", boardPanel()});
  sprites.push_back({"top_bar", topBar()});
  sprites.push_back({"bottom_bar", bottomBar()});
  sprites.push_back({"btn_pause", pauseButton()});
  sprites.push_back({"lucky_box", luckyBox()});
  sprites.push_back({"prop_slot", propSlot()});
  sprites.push_back({"badge", badge()});
  sprites.push_back({"prop_cover", propCover()});
  sprites.push_back({"hint_glow", hintGlow()});
  sprites.push_back({"tile_streak", tileStreak()});
  sprites.push_back({"sparkle", sparkle()});
  constexpr int kExplosionFrames = 6;
  for (int frame = 0; frame < kExplosionFrames; ++frame) {
    sprites.push_back({"boom_" + std::to_string(frame + 1), explosionFrame(frame, kExplosionFrames)});
  }
  sprites.push_back({"video", videoMark()});
  sprites.push_back({"ribbon_green", ribbon(kGreen)});
  sprites.push_back({"ribbon_blue", ribbon(kBlue)});
  return sprites;
}

}  // namespace assetgen
