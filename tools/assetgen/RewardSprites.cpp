#include "tools/assetgen/RewardSprites.h"

#include "tools/assetgen/Kit.h"

namespace assetgen {
namespace {

// A cream card of the panels' kind: soft shadow, tan rim, a fine white line inside it.
void creamCard(Raster& picture, const Shape& card, float top, float bottom) {
  picture.shadow(card, {0, 4}, 8, kShadow);
  picture.fill(card, vertical(rgb(kCreamTop), top, rgb(kCreamBottom), bottom));
  picture.fill(outline(grown(card, -2), 4), rgb(kTan));
  picture.fill(outline(grown(card, -8), 1.5f), rgb(0xffffff, 0.7f));
}

// A panel's body drawn at its size, so that its rim and corners keep the kit's width.
Raster creamBody(int width, int height) {
  Raster picture(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Shape body = roundedRect({w / 2, h / 2 - 6}, {w / 2 - 12, h / 2 - 18}, 44);
  picture.shadow(body, {0, 8}, 14, kShadow);
  picture.fill(body, vertical(rgb(kCreamTop), 12, rgb(kCreamBottom), h - 24));
  picture.fill(outline(grown(body, -4), 8), rgb(kTan));
  picture.fill(outline(grown(body, -14), 2), rgb(0xffffff, 0.7f));
  return picture;
}

// --- the reward panels

// The tray the gift box's award lands on: a cream bar with a golden rim.
Raster awardTray() {
  Raster picture(640, 240);
  const Shape tray = roundedRect({320, 116}, {308, 104}, 40);
  creamCard(picture, tray, 12, 220);
  picture.fill(outline(grown(tray, -2), 4), rgb(kGold.bottom));
  return picture;
}

// Soft golden rays behind an award, fading out towards the edge; turned slowly by the panel.
Raster awardRays() {
  Raster picture(512, 512);
  const Vec2 centre{256, 256};
  Shape rays = sector(centre, 250, -6, 6);
  for (int i = 1; i < 12; ++i) {
    const float at = 30.0f * static_cast<float>(i);
    rays = unite(rays, sector(centre, 250, at - 6, at + 6));
  }
  picture.fill(rays, radial(centre, 250, rgb(0xfff3b0, 0.85f), rgb(0xffd35c, 0)));
  picture.fill(circle(centre, 150), radial(centre, 150, rgb(0xfffbe0, 0.8f), rgb(0xfff0b0, 0)));
  return picture;
}

// The title ribbon of the reward panels: a glossy red band with folded ends.
Raster titleRibbon() {
  Raster picture(560, 124);
  const Shape leftTail = polygon({{8, 44}, {96, 44}, {96, 108}, {8, 108}, {36, 76}});
  const Shape rightTail = polygon({{552, 44}, {464, 44}, {464, 108}, {552, 108}, {524, 76}});
  const Shape folds = unite(polygon({{72, 92}, {96, 108}, {96, 92}}), polygon({{488, 92}, {464, 108}, {464, 92}}));
  const Shape band = roundedRect({280, 58}, {212, 40}, 14);
  picture.shadow(unite(unite(leftTail, rightTail), band), {0, 5}, 7, kShadow);
  paint(picture, unite(leftTail, rightTail), {0xe8645a, 0xc23a32, 0x8f2222}, 44, 108);
  picture.fill(folds, rgb(0x7a1c1c));
  paint(picture, band, kRed, 18, 98);
  picture.fill(outline(grown(band, -3), 3), rgb(0xffd7a0, 0.9f));
  picture.fill(intersect(band, roundedRect({280, 36}, {196, 12}, 12)), kGloss);
  return picture;
}

// --- the daily sign-in

// A day's card: cream with a golden band at the top for the day's name.
Raster signCard(int width, int height, Material band) {
  Raster picture(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Shape card = roundedRect({w / 2, h / 2 - 2}, {w / 2 - 8, h / 2 - 10}, 24);
  creamCard(picture, card, 8, h - 12);
  const Shape top = intersect(grown(card, -6), roundedRect({w / 2, 26}, {w / 2, 26}, 0));
  paint(picture, top, band, 8, 52);
  picture.fill(intersect(top, roundedRect({w / 2, 16}, {w / 2 - 30, 5}, 5)), kGloss);
  return picture;
}

// The highlight of the day to sign next: a glowing golden frame just outside its card.
Raster signGlow(int width, int height) {
  Raster picture(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Shape frame = outline(roundedRect({w / 2, h / 2 - 2}, {w / 2 - 10, h / 2 - 12}, 24), 7);
  picture.shadow(frame, {0, 0}, 9, rgb(0xffc83a, 0.95f));
  picture.fill(frame, vertical(rgb(0xfff3a0), 0, rgb(0xffa81c), h));
  return picture;
}

// Laid over a signed day: the card washed out, so that its tick stands out.
Raster signVeil(int width, int height) {
  Raster picture(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  picture.fill(roundedRect({w / 2, h / 2 - 2}, {w / 2 - 10, h / 2 - 12}, 22), rgb(0x5a3a1a, 0.38f));
  return picture;
}

// --- the prize wheel

// Eight segments with a divider straight up, so that a segment's middle rests under the pointer
// at 22.5 degrees plus a multiple of 45, in warm alternating colours, inside a rim of bulbs.
Raster turntableWheel() {
  Raster picture(620, 620);
  const Vec2 centre{310, 310};
  constexpr uint32_t kSegments[] = {0xfff4dc, 0xffc76a, 0xfff4dc, 0xff9f8a};
  picture.shadow(circle(centre, 300), {0, 8}, 14, kShadow);
  picture.fill(circle(centre, 300), vertical(rgb(0xff8a5c), 10, rgb(0xc7402f), 610));
  picture.fill(outline(circle(centre, 296), 4), rgb(0xffd7a0));
  for (int i = 0; i < 8; ++i) {
    const float from = 45.0f * static_cast<float>(i);
    const Color outer = rgb(kSegments[i % 4]);
    picture.fill(sector(centre, 262, from, from + 45), radial(centre, 262, rgb(0xffffff), outer));
  }
  for (int i = 0; i < 8; ++i) {
    const Vec2 edge = centre + direction(45.0f * static_cast<float>(i)) * 262;
    picture.fill(capsule(centre, edge, 3), rgb(0xffe2a8));
    picture.fill(capsule(centre, edge, 1.2f), kWhite);
  }
  picture.fill(outline(circle(centre, 264), 6), vertical(rgb(kGold.top), 40, rgb(kGold.rim), 580));
  for (int i = 0; i < 24; ++i) {
    const Vec2 bulb = centre + direction(15.0f * static_cast<float>(i) + 7.5f) * 282;
    picture.fill(circle(bulb, 8), rgb(0xfff7c0));
    picture.fill(circle(bulb, 5), i % 2 == 0 ? rgb(0xffe45c) : kWhite);
  }
  return picture;
}

// The pointer over the wheel's top, its tip pointing down at the segment that pays.
Raster turntablePointer() {
  Raster picture(112, 150);
  const Shape body = unite(circle({56, 46}, 38), polygon({{24, 66}, {88, 66}, {56, 142}}));
  picture.shadow(body, {0, 4}, 6, kShadow);
  picture.fill(grown(body, 5), kWhite);
  paint(picture, body, kGold, 10, 140);
  picture.fill(outline(grown(body, -1), 2.5f), rgb(kGold.rim));
  picture.fill(circle({56, 46}, 20), vertical(rgb(kRed.top), 26, rgb(kRed.bottom), 66));
  picture.fill(circle({48, 36}, 6), rgb(0xffffff, 0.7f));
  return picture;
}

// The hub the wheel turns about: a golden boss with a star.
Raster turntableHub() {
  Raster picture(150, 150);
  const Vec2 centre{75, 73};
  picture.shadow(circle(centre, 62), {0, 4}, 7, kShadow);
  picture.fill(circle(centre, 64), kWhite);
  paint(picture, circle(centre, 58), kOrange, 15, 131);
  picture.fill(circle(centre, 44), radial({68, 62}, 52, rgb(kGold.top), rgb(kGold.bottom)));
  picture.fill(grown(star(centre, 26, 12, 5), 4), rgb(0xffffff, 0.9f));
  picture.fill(intersect(circle(centre, 58), roundedRect({75, 40}, {36, 12}, 12)), kGloss);
  return picture;
}

// --- the gift box, in two parts: the lid lifts off as the box opens

Raster giftBoxBody() {
  Raster picture(240, 190);
  const Shape box = roundedRect({120, 100}, {104, 82}, 14);
  picture.shadow(box, {0, 6}, 9, kShadow);
  paint(picture, box, kRed, 18, 182);
  picture.fill(outline(grown(box, -1.5f), 3), rgb(kRed.rim, 0.8f));
  const Shape ribbon = intersect(box, roundedRect({120, 100}, {20, 100}, 0));
  paint(picture, ribbon, kGold, 18, 182);
  picture.fill(intersect(ribbon, roundedRect({108, 100}, {4, 100}, 0)), rgb(0xffffff, 0.35f));
  picture.fill(intersect(box, roundedRect({120, 26}, {104, 8}, 0)), rgb(0x000000, 0.12f));
  return picture;
}

Raster giftBoxLid() {
  Raster picture(280, 150);
  const Shape lid = roundedRect({140, 112}, {128, 30}, 12);
  const Shape loops = unite(rotated(roundedRect({100, 54}, {40, 22}, 22), {100, 54}, 28),
                            rotated(roundedRect({180, 54}, {40, 22}, 22), {180, 54}, -28));
  const Shape tails = unite(polyline({{132, 76}, {112, 34}}, 1), polyline({{148, 76}, {168, 34}}, 1));
  picture.shadow(unite(lid, loops), {0, 5}, 8, kShadow);
  paint(picture, loops, kGold, 28, 80);
  picture.fill(outline(loops, 3), rgb(kGold.rim));
  picture.fill(intersect(loops, unite(circle({92, 48}, 12), circle({188, 48}, 12))), rgb(kGold.rim, 0.6f));
  picture.fill(tails, rgb(kGold.rim));
  paint(picture, lid, {0xffa396, 0xf05a4c, 0xb02a2a}, 82, 142);
  picture.fill(outline(grown(lid, -1.5f), 3), rgb(kRed.rim, 0.8f));
  paint(picture, intersect(lid, roundedRect({140, 112}, {22, 40}, 0)), kGold, 82, 142);
  picture.fill(circle({140, 74}, 16), vertical(rgb(kGold.top), 58, rgb(kGold.bottom), 90));
  picture.fill(intersect(lid, roundedRect({140, 92}, {112, 6}, 6)), kGloss);
  return picture;
}

}  // namespace

std::vector<NamedPicture> drawRewardSprites() {
  std::vector<NamedPicture> sprites;
  sprites.push_back({"award_panel", creamBody(620, 560)});
  sprites.push_back({"award_tray", awardTray()});
  sprites.push_back({"sign_panel", creamBody(640, 1000)});
  sprites.push_back({"award_rays", awardRays()});
  sprites.push_back({"title_ribbon", titleRibbon()});
  sprites.push_back({"sign_card", signCard(180, 216, kGold)});
  sprites.push_back({"sign_card_wide", signCard(576, 216, kOrange)});
  sprites.push_back({"sign_glow", signGlow(180, 216)});
  sprites.push_back({"sign_glow_wide", signGlow(576, 216)});
  sprites.push_back({"sign_veil", signVeil(180, 216)});
  sprites.push_back({"sign_veil_wide", signVeil(576, 216)});
  sprites.push_back({"turntable_wheel", turntableWheel()});
  sprites.push_back({"turntable_pointer", turntablePointer()});
  sprites.push_back({"turntable_hub", turntableHub()});
  sprites.push_back({"giftbox_body", giftBoxBody()});
  sprites.push_back({"giftbox_lid", giftBoxLid()});
  return sprites;
}

}  // namespace assetgen
