#include "tools/assetgen/DialogSprites.h"

#include "tools/assetgen/Kit.h"

namespace assetgen {
namespace {

// A dialog's body at 600 × 800: the small panel's look, with its rim and corners at their own
// size instead of stretched.
Raster dialogPanel() {
  Raster picture(620, 820);
  const Shape body = roundedRect({310, 404}, {298, 396}, 44);
  picture.shadow(body, {0, 8}, 14, kShadow);
  picture.fill(body, vertical(rgb(kCreamTop), 12, rgb(kCreamBottom), 796));
  picture.fill(outline(grown(body, -4), 8), rgb(kTan));
  picture.fill(outline(grown(body, -14), 2), rgb(0xffffff, 0.7f));
  return picture;
}

// A row of a list on the body: a shallow tray, a shade darker than the cream, with a soft rim.
Raster dialogRow() {
  Raster picture(540, 160);
  const Shape tray = roundedRect({270, 80}, {266, 76}, 28);
  picture.fill(tray, vertical(rgb(0xf6dfbb), 4, rgb(0xf9e7c9), 156));
  picture.fill(outline(grown(tray, -1.5f), 3), rgb(kTan, 0.8f));
  return picture;
}

// The coin counter's pill: deep cocoa, a little see-through, with a cream rim, so that its white
// number reads over any background.
Raster coinBar() {
  Raster picture(240, 72);
  const Shape pill = roundedRect({120, 34}, {114, 28}, 28);
  picture.shadow(pill, {0, 3}, 5, kShadow);
  picture.fill(pill, vertical(rgb(0x6e4a2c, 0.9f), 6, rgb(0x4a2c12, 0.9f), 62));
  picture.fill(outline(grown(pill, -2), 3), rgb(0xfff1da));
  picture.fill(intersect(pill, roundedRect({120, 18}, {96, 6}, 6)), rgb(0xffffff, 0.12f));
  return picture;
}

// The plus of the coin counter: a glossy green badge with a white cross, drawn to fill an
// 88-unit button.
Raster plusButton() {
  Raster picture(88, 88);
  const Shape disc = circle({44, 43}, 34);
  picture.shadow(disc, {0, 3}, 5, kShadow);
  picture.fill(grown(disc, 4), rgb(0xffffff));
  paint(picture, disc, kGreen, 9, 77);
  picture.fill(outline(grown(disc, -1), 2), rgb(kGreen.rim, 0.6f));
  picture.fill(intersect(disc, roundedRect({44, 24}, {24, 10}, 10)), kGloss);
  picture.fill(unite(capsule({30, 44}, {58, 44}, 6), capsule({44, 30}, {44, 58}, 6)), rgb(0xffffff));
  return picture;
}

}  // namespace

std::vector<NamedPicture> drawDialogSprites() {
  std::vector<NamedPicture> sprites;
  sprites.push_back({"dialog_panel", dialogPanel()});
  sprites.push_back({"dialog_row", dialogRow()});
  sprites.push_back({"coin_bar", coinBar()});
  sprites.push_back({"btn_plus", plusButton()});
  return sprites;
}

}  // namespace assetgen
