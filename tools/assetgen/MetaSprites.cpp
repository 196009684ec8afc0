#include "tools/assetgen/MetaSprites.h"

#include <string>

#include "tools/assetgen/Kit.h"

namespace assetgen {
namespace {

constexpr uint32_t kCocoa = 0x5a3a1a;
constexpr Material kGrey{0xe4e8ee, 0xa9b2bf, 0x7b8594};

// --- the dialog body in three slices

constexpr int kSheetWidth = 640;
constexpr int kSheetTop = 80;     // the top cap, with the upper corners
constexpr int kSheetMiddle = 8;   // stretched to any height: the same in every row
constexpr int kSheetBottom = 96;  // the bottom cap, with the lower corners and the shadow

// The whole body, short: its caps are cut out of it, and a row of its middle.
Raster sheet() {
  Raster picture(kSheetWidth, 240);
  const Shape body = roundedRect({320, 116}, {308, 104}, 44);
  picture.shadow(body, {0, 8}, 14, kShadow);
  // The cream lightens over the top cap only, so that every row below it is the same.
  picture.fill(body, vertical(rgb(kCreamTop), 12, rgb(kCreamBottom), kSheetTop));
  picture.fill(outline(grown(body, -4), 8), rgb(kTan));
  picture.fill(outline(grown(body, -14), 2), rgb(0xffffff, 0.7f));
  return picture;
}

// --- the rows of the settings

// A round badge of one material with a white symbol on it, to head a row.
Raster badge(Material material, const Shape& symbol) {
  Raster picture(88, 88);
  const Shape disc = circle({44, 44}, 36);
  picture.shadow(disc, {0, 3}, 5, kShadow);
  picture.fill(grown(disc, 4), kWhite);
  paint(picture, disc, material, 8, 80);
  picture.fill(intersect(disc, roundedRect({44, 24}, {26, 11}, 11)), kGloss);
  picture.fill(symbol, kWhite);
  return picture;
}

Raster musicIcon() {
  const Shape heads = unite(rotated(roundedRect({34, 60}, {9, 7}, 7), {34, 60}, -20),
                            rotated(roundedRect({56, 55}, {9, 7}, 7), {56, 55}, -20));
  const Shape stems = unite(capsule({41, 58}, {41, 28}, 3), capsule({63, 53}, {63, 23}, 3));
  const Shape beam = polygon({{39, 25}, {65, 18}, {65, 28}, {39, 35}});
  return badge(kGreen, unite(unite(heads, stems), beam));
}

// The arc of a sound or a vibration wave of `radius` about `centre`, on one side.
Shape wave(Vec2 centre, float radius, bool right) {
  const float side = right ? 1.0f : -1.0f;
  const Shape half = roundedRect(centre + Vec2{side * radius, 0}, {radius, radius * 0.75f}, 0);
  return intersect(outline(circle(centre, radius), 4), half);
}

Raster soundIcon() {
  const Shape speaker = polygon({{20, 37}, {31, 37}, {45, 25}, {45, 63}, {31, 51}, {20, 51}});
  return badge(kBlue, unite(unite(speaker, wave({44, 44}, 11, true)), wave({44, 44}, 21, true)));
}

// A phone shaking with `waves` arcs on each side; without any, struck through and grey.
Raster vibrationIcon(int waves) {
  const Vec2 centre{44, 44};
  Shape symbol = subtract(roundedRect(centre, {11, 19}, 5), roundedRect(centre + Vec2{0, -2}, {6, 12}, 2));
  for (int i = 0; i < waves; ++i) {
    const float radius = 17 + 6 * static_cast<float>(i);
    symbol = unite(symbol, unite(wave(centre, radius, true), wave(centre, radius, false)));
  }
  if (waves == 0) symbol = unite(subtract(symbol, capsule({22, 66}, {66, 22}, 6)), capsule({24, 64}, {64, 24}, 3));
  return badge(waves == 0 ? kGrey : kOrange, symbol);
}

// The tile of one level's toggle, off (cream) or on (green), with the level's strength as up
// to three rising bars; no bar at all is "off".
Raster strengthTile(int bars, bool on) {
  Raster picture(88, 88);
  const Shape tile = roundedRect({44, 43}, {38, 37}, 18);
  picture.shadow(tile, {0, 3}, 5, kShadow);
  if (on) {
    paint(picture, tile, kGreen, 6, 80);
    picture.fill(outline(grown(tile, -1), 2), rgb(kGreen.rim));
    picture.fill(intersect(tile, roundedRect({44, 20}, {30, 9}, 9)), kGloss);
  } else {
    picture.fill(tile, vertical(rgb(kCreamTop), 6, rgb(0xf6dfbb), 80));
    picture.fill(outline(grown(tile, -1.5f), 3), rgb(kTan));
  }
  const Color lit = on ? kWhite : rgb(kCocoa);
  const Color unlit = on ? rgb(0xffffff, 0.35f) : rgb(kCocoa, 0.18f);
  for (int i = 0; i < 3; ++i) {
    const float x = 30 + 14 * static_cast<float>(i), height = 10 + 8 * static_cast<float>(i);
    picture.fill(roundedRect({x, 60 - height / 2}, {5, height / 2}, 3), i < bars ? lit : unlit);
  }
  if (bars == 0) picture.fill(capsule({26, 64}, {62, 28}, 3), lit);
  return picture;
}

// --- the lucky box

// A square tray a shade darker than the cream, to hold a prop's picture.
Raster propSlot() {
  Raster picture(120, 120);
  const Shape tray = roundedRect({60, 60}, {56, 56}, 24);
  picture.fill(tray, vertical(rgb(0xf6dfbb), 4, rgb(0xf9e7c9), 116));
  picture.fill(outline(grown(tray, -1.5f), 3), rgb(kTan, 0.8f));
  return picture;
}

Raster luckyBox() {
  Raster picture(256, 256);
  const Shape box = roundedRect({128, 170}, {80, 64}, 12);
  const Shape lid = roundedRect({128, 102}, {94, 24}, 12);
  const Shape bow = unite(rotated(roundedRect({94, 58}, {36, 22}, 22), {94, 58}, 30),
                          rotated(roundedRect({162, 58}, {36, 22}, 22), {162, 58}, -30));
  const Shape whole = unite(unite(box, lid), bow);
  picture.shadow(whole, {0, 6}, 10, kShadow);
  picture.fill(grown(whole, 5), kWhite);
  paint(picture, box, {0xb99cff, 0x7a52e0, 0x5232a8}, 106, 234);
  paint(picture, lid, {0xcdb6ff, 0x8d66ee, 0x5232a8}, 78, 126);
  const Shape ribbon = roundedRect({128, 166}, {16, 90}, 0);
  picture.fill(intersect(ribbon, unite(box, lid)), vertical(rgb(kGold.top), 78, rgb(kGold.bottom), 234));
  picture.fill(bow, vertical(rgb(kGold.top), 36, rgb(kGold.bottom), 84));
  picture.fill(outline(bow, 3), rgb(kGold.rim));
  picture.fill(circle({128, 70}, 15), rgb(kGold.bottom));
  picture.fill(roundedRect({128, 90}, {80, 5}, 5), kGloss);
  // A question mark on the front: what is inside is a surprise.
  const Shape mark =
      unite(intersect(outline(circle({128, 162}, 17), 9), subtract(everywhere(), roundedRect({110, 178}, {18, 12}, 0))),
            unite(capsule({128, 180}, {128, 190}, 5), circle({128, 208}, 6)));
  picture.fill(grown(mark, 3), rgb(0x5232a8, 0.5f));
  picture.fill(mark, kWhite);
  for (auto [at, size] :
       {std::pair{Vec2{34, 96}, 14.0f}, std::pair{Vec2{226, 122}, 11.0f}, std::pair{Vec2{214, 38}, 9.0f}}) {
    picture.fill(star(at, size, size * 0.35f, 4), rgb(0xfff3a0));
  }
  return picture;
}

// Rays of golden light, brightest at the centre, that turn slowly behind the box.
Raster luckyLight() {
  Raster picture(400, 400);
  const Vec2 centre{200, 200};
  for (int i = 0; i < 12; ++i) {
    const float from = 30.0f * static_cast<float>(i);
    picture.fill(sector(centre, 196, from, from + 15), radial(centre, 196, rgb(0xfff3a0, 0.85f), rgb(0xffd54a, 0)));
  }
  picture.fill(circle(centre, 110), radial(centre, 110, rgb(0xfffbe0, 0.9f), rgb(0xfff3a0, 0)));
  return picture;
}

// --- the store

void coinAt(Raster& picture, Vec2 centre, float radius) {
  const Shape face = circle(centre, radius);
  picture.shadow(face, {0, 3}, 4, kShadow);
  picture.fill(grown(face, 2), rgb(kGold.rim));
  paint(picture, face, kGold, centre.y - radius, centre.y + radius);
  picture.fill(outline(circle(centre, radius * 0.7f), 3), rgb(kGold.rim, 0.8f));
  picture.fill(star(centre, radius * 0.45f, radius * 0.2f, 5), rgb(0xfff6c8));
  picture.fill(intersect(face, roundedRect(centre + Vec2{0, -radius * 0.55f}, {radius * 0.6f, radius * 0.2f}, 6)),
               kGloss);
}

Raster coinPile() {
  Raster picture(240, 200);
  for (Vec2 at : {Vec2{60, 146}, Vec2{120, 152}, Vec2{180, 146}, Vec2{90, 100}, Vec2{150, 100}, Vec2{120, 54}}) {
    coinAt(picture, at, 36);
  }
  return picture;
}

// A red banner with folded ends, for a page's title.
Raster ribbon() {
  Raster picture(600, 128);
  const Material fold{0xd9473d, 0xa8302a, 0x7e1f1b};
  for (float side : {-1.0f, 1.0f}) {
    const float x = 300 + side * 250;
    const Shape notch = polygon({{x + side * 50, 40}, {x + side * 50, 112}, {x + side * 22, 76}});
    const Shape tail = subtract(roundedRect({x, 76}, {50, 36}, 0), notch);
    picture.shadow(tail, {0, 4}, 6, kShadow);
    paint(picture, tail, fold, 40, 112);
  }
  const Shape band = roundedRect({300, 58}, {236, 44}, 10);
  picture.shadow(band, {0, 5}, 8, kShadow);
  paint(picture, band, kRed, 14, 102);
  picture.fill(outline(grown(band, -6), 3), rgb(0xffd6cf, 0.8f));
  picture.fill(intersect(band, roundedRect({300, 30}, {220, 12}, 12)), kGloss);
  return picture;
}

// The play mark of a video button: a white triangle in a white ring.
Raster videoMark() {
  Raster picture(64, 64);
  const Shape ring = outline(circle({32, 32}, 25), 5);
  const Shape play = polygon({{25, 19}, {46, 32}, {25, 45}});
  picture.shadow(unite(ring, play), {0, 2}, 3, rgb(0x000000, 0.25f));
  picture.fill(unite(ring, play), kWhite);
  return picture;
}

}  // namespace

std::vector<NamedPicture> drawMetaSprites() {
  const Raster body = sheet();
  std::vector<NamedPicture> sprites;
  sprites.push_back({"sheet_top", body.cropped({0, 0, kSheetWidth, kSheetTop})});
  sprites.push_back({"sheet_middle", body.cropped({0, 110, kSheetWidth, kSheetMiddle})});
  sprites.push_back({"sheet_bottom", body.cropped({0, body.height() - kSheetBottom, kSheetWidth, kSheetBottom})});
  sprites.push_back({"icon_music", musicIcon()});
  sprites.push_back({"icon_sound", soundIcon()});
  sprites.push_back({"vibrate_off", vibrationIcon(0)});
  sprites.push_back({"vibrate_light", vibrationIcon(1)});
  sprites.push_back({"vibrate_medium", vibrationIcon(2)});
  sprites.push_back({"vibrate_heavy", vibrationIcon(3)});
  for (int bars = 0; bars <= 3; ++bars) {
    sprites.push_back({"strength_" + std::to_string(bars), strengthTile(bars, false)});
    sprites.push_back({"strength_" + std::to_string(bars) + "_on", strengthTile(bars, true)});
  }
  sprites.push_back({"lucky_box_slot", propSlot()});
  sprites.push_back({"lucky_box_prize", luckyBox()});
  sprites.push_back({"lucky_light", luckyLight()});
  sprites.push_back({"coin_pile", coinPile()});
  sprites.push_back({"ribbon", ribbon()});
  sprites.push_back({"video_mark", videoMark()});
  return sprites;
}

}  // namespace assetgen
