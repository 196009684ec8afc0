#include "tools/assetgen/ScreenSprites.h"

#include "tools/assetgen/Kit.h"

namespace assetgen {
namespace {

// The screens' ground, meant to be stretched over the whole screen: the sage of the kit, lit
// from the top, with a few large soft spots of light so that it reads as a place, not a fill.
Raster background() {
  Raster picture(360, 780);
  picture.fill(everywhere(), vertical(rgb(0xb7e2c2), 0, rgb(0x7cbd93), 780));
  struct Spot {
    Vec2 centre;
    float radius, alpha;
  };
  for (Spot spot : {Spot{{60, 110}, 120, 0.22f}, Spot{{310, 250}, 90, 0.16f}, Spot{{40, 560}, 80, 0.12f},
                    Spot{{300, 690}, 130, 0.14f}, Spot{{190, 420}, 170, 0.10f}}) {
    picture.fill(circle(spot.centre, spot.radius),
                 radial(spot.centre, spot.radius, rgb(0xffffff, spot.alpha), rgb(0xffffff, 0)));
  }
  return picture;
}

// A cream plaque with the panels' tan rim, drawn at its size so that its corners stay round.
Raster plaque(int width, int height, float radius) {
  Raster picture(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Shape body = roundedRect({w / 2, h / 2 - 3}, {w / 2 - 10, h / 2 - 12}, radius);
  picture.shadow(body, {0, 6}, 10, kShadow);
  picture.fill(body, vertical(rgb(kCreamTop), 10, rgb(kCreamBottom), h - 10));
  picture.fill(outline(grown(body, -3), 6), rgb(kTan));
  picture.fill(outline(grown(body, -10), 2), rgb(0xffffff, 0.7f));
  return picture;
}

// The title's plaque on a gold ribbon whose swallow-tailed ends show at both sides.
Raster titlePlaque() {
  Raster picture(700, 220);
  for (bool left : {true, false}) {
    auto x = [left](float offset) { return left ? offset : 700 - offset; };
    const Shape tail = polygon({{x(86), 132}, {x(4), 132}, {x(30), 164}, {x(4), 196}, {x(86), 196}});
    picture.shadow(tail, {0, 3}, 5, kShadow);
    paint(picture, tail, {kGold.bottom, kGold.rim, kGold.rim}, 132, 196);
    picture.fill(polygon({{x(86), 184}, {x(60), 196}, {x(86), 196}}), rgb(0x9c5a06));  // the fold
  }
  const Shape band = roundedRect({350, 160}, {290, 24}, 6);
  paint(picture, band, kGold, 136, 184);
  picture.fill(outline(grown(band, -1), 2), rgb(kGold.rim));
  picture.draw(plaque(620, 196, 52), 40, 0);
  return picture;
}

// A glossy button of one material, drawn at its size, as the kit's buttons are.
Raster bigButton(Material material, int width, int height) {
  Raster picture(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float radius = h / 2 - 14;
  const Shape face = roundedRect({w / 2, h / 2 - 6}, {w / 2 - 10, radius}, radius);
  const Shape base = moved(face, {0, 9});
  picture.shadow(base, {0, 4}, 8, kShadow);
  picture.fill(base, rgb(material.rim));
  paint(picture, face, material, 14, h - 20);
  picture.fill(roundedRect({w / 2, h * 0.27f}, {w / 2 - 44, h * 0.11f}, h * 0.11f), kGloss);
  picture.fill(outline(grown(face, -1), 3), rgb(material.rim, 0.6f));
  return picture;
}

// A round button of one material with a white border and a symbol drawn by `symbol`.
template <class DrawSymbol>
Raster roundButton(Material material, DrawSymbol symbol) {
  Raster picture(128, 128);
  const Shape disc = circle({64, 62}, 52);
  picture.shadow(disc, {0, 4}, 6, kShadow);
  picture.fill(grown(disc, 5), kWhite);
  paint(picture, disc, material, 10, 114);
  picture.fill(intersect(disc, roundedRect({64, 34}, {36, 16}, 16)), kGloss);
  symbol(picture);
  return picture;
}

Shape gear(Vec2 centre, float outer, float inner, int teeth) {
  Shape shape = circle(centre, inner);
  for (int i = 0; i < teeth; ++i) {
    const float degrees = 360.0f * static_cast<float>(i) / static_cast<float>(teeth);
    shape = unite(shape, rotated(roundedRect(centre + Vec2{0, -(outer + inner) / 2}, {6, (outer - inner) / 2 + 3}, 3),
                                 centre, degrees));
  }
  return subtract(shape, circle(centre, inner * 0.42f));
}

Raster settingButton() {
  return roundButton(kBlue, [](Raster& picture) { picture.fill(gear({64, 62}, 34, 24, 8), kWhite); });
}

// The prize wheel in small: four coloured quarters under a white pointer.
Raster wheelButton() {
  return roundButton(kOrange, [](Raster& picture) {
    const Vec2 centre{64, 66};
    constexpr uint32_t kQuarters[] = {0xffd66b, 0xff9eb0, 0x8fd3ff, 0xa8e680};
    picture.fill(circle(centre, 33), kWhite);
    for (int i = 0; i < 8; ++i) {
      const float from = 45.0f * static_cast<float>(i);
      picture.fill(sector(centre, 28, from, from + 45), rgb(kQuarters[i % 4]));
    }
    picture.fill(circle(centre, 7), rgb(kGold.bottom));
    const Shape pointer = polygon({{54, 26}, {74, 26}, {64, 42}});
    picture.fill(grown(pointer, 3), kWhite);
    picture.fill(pointer, rgb(kRed.bottom));
  });
}

// A shopping bag with a coin on it.
Raster storeButton() {
  return roundButton(kGreen, [](Raster& picture) {
    const Shape handle = intersect(outline(roundedRect({64, 46}, {15, 16}, 15), 6), roundedRect({64, 40}, {26, 16}, 0));
    const Shape bag = polygon({{38, 50}, {90, 50}, {94, 94}, {34, 94}});
    picture.fill(handle, kWhite);
    picture.fill(grown(bag, 3), kWhite);
    picture.fill(bag, vertical(rgb(kCreamTop), 50, rgb(kCreamBottom), 94));
    picture.fill(circle({64, 73}, 13), vertical(rgb(kGold.top), 60, rgb(kGold.bottom), 86));
    picture.fill(outline(circle({64, 73}, 13), 2), rgb(kGold.rim));
  });
}

// A ring of twelve dots that grow and fade in round the circle: turned, it reads as a spinner.
Raster spinner() {
  Raster picture(96, 96);
  const Vec2 centre{48, 48};
  constexpr int kDots = 12;
  for (int i = 0; i < kDots; ++i) {
    const float share = static_cast<float>(i) / (kDots - 1);  // the head dot, last, is solid
    const Vec2 at = centre + direction(360.0f * static_cast<float>(i) / kDots) * 34;
    const float radius = 4.0f + 4.0f * share;
    picture.fill(circle(at, radius + 1.5f), rgb(0x4a2c12, 0.25f + 0.5f * share));
    picture.fill(circle(at, radius), rgb(0xfff1da, 0.35f + 0.65f * share));
  }
  return picture;
}

}  // namespace

std::vector<NamedPicture> drawScreenSprites() {
  std::vector<NamedPicture> sprites;
  sprites.push_back({"screen_bg", background()});
  sprites.push_back({"title_plaque", titlePlaque()});
  sprites.push_back({"level_plaque", plaque(320, 132, 40)});
  sprites.push_back({"dialog_small", plaque(580, 400, 44)});
  sprites.push_back({"btn_play", bigButton(kGreen, 440, 150)});
  sprites.push_back({"btn_setting", settingButton()});
  sprites.push_back({"btn_wheel", wheelButton()});
  sprites.push_back({"btn_store", storeButton()});
  sprites.push_back({"loading_icon", spinner()});
  return sprites;
}

}  // namespace assetgen
