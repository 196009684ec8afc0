#include "tools/assetgen/UiSprites.h"

#include "tools/assetgen/Kit.h"
#include "tools/assetgen/Tiles.h"

namespace assetgen {
namespace {

// Icons stand on a white border with a soft shadow, so that they read on any background.
void sticker(Raster& picture, const Shape& silhouette) {
  // Call this before filling the icon's own parts, because the border is a solid white shape that
  // would cover them. The silhouette has to be the union of all the parts, or those left out get
  // no border.
  const Shape border = grown(silhouette, 4);
  picture.shadow(border, {0, 3}, 6, kShadow);
  picture.fill(border, kWhite);
}

Raster panel() {
  Raster picture(256, 256);
  const Shape body = roundedRect({128, 124}, {116, 114}, 36);
  picture.shadow(body, {0, 6}, 12, kShadow);
  picture.fill(body, vertical(rgb(0xfffaf0), 10, rgb(0xfde8c8), 238));
  // Shrinking the shape by 3, half the outline's width, keeps the whole rim within the body.
  picture.fill(outline(grown(body, -3), 6), rgb(0xe3b47a));
  picture.fill(outline(grown(body, -11), 2), rgb(0xffffff, 0.7f));
  return picture;
}

// The base is the face moved down by 6 pixels in the rim colour. Once the face is painted over it,
// only a strip along the bottom still shows, which gives the button its thickness. The limits 8
// and 76 are the face's top and bottom, 42 - 34 and 42 + 34.
Raster button(Material material) {
  Raster picture(240, 96);
  const Shape face = roundedRect({120, 42}, {112, 34}, 34);
  const Shape base = moved(face, {0, 6});
  picture.shadow(base, {0, 3}, 6, kShadow);
  picture.fill(base, rgb(material.rim));
  paint(picture, face, material, 8, 76);
  picture.fill(roundedRect({120, 24}, {92, 10}, 10), kGloss);
  picture.fill(outline(grown(face, -1), 2), rgb(material.rim, 0.6f));
  return picture;
}

// The bar's track; the fill is drawn to sit inside it when both are stretched over one rect.
Raster barFrame() {
  Raster picture(400, 40);
  const Shape track = roundedRect({200, 20}, {196, 16}, 16);
  picture.fill(track, vertical(rgb(0x6b4526, 0.75f), 4, rgb(0x8a5d36, 0.6f), 36));
  picture.fill(outline(grown(track, -2), 4), rgb(0xfff1da));
  return picture;
}

// The fill of a bar: green, or warm red for a level clock that runs low.
Raster barFill(Material material) {
  Raster picture(400, 40);
  const Shape fill = roundedRect({200, 20}, {190, 11}, 11);
  paint(picture, fill, material, 9, 31);
  picture.fill(roundedRect({200, 15}, {180, 3}, 3), kGloss);
  return picture;
}

// A round knob of cream with a tan rim, as the panels are: a switch's knob, a slider's handle.
void knob(Raster& picture, Vec2 centre, float radius) {
  const Shape body = circle(centre, radius);
  picture.shadow(body, {0, 2}, 4, kShadow);
  picture.fill(body, vertical(rgb(0xffffff), centre.y - radius, rgb(0xf6e6cc), centre.y + radius));
  picture.fill(outline(grown(body, -1), 2), rgb(0xe3b47a));
  // The shine's place and size follow the radius, so it looks alike on knobs of 20 and of 24.
  picture.fill(circle(centre + Vec2{-radius * 0.3f, -radius * 0.4f}, radius * 0.25f), rgb(0xffffff, 0.7f));
}

// A switch as two pictures: a green track with the knob at the right when on, a sand-coloured
// one with the knob at the left when off.
Raster switchLook(bool on) {
  // Both states share the picture size and the track's outline, so swapping them moves nothing but
  // the knob.
  Raster picture(128, 64);
  const Shape track = roundedRect({64, 32}, {58, 25}, 25);
  picture.shadow(track, {0, 3}, 5, kShadow);
  if (on) {
    paint(picture, track, kGreen, 7, 57);
    picture.fill(outline(grown(track, -1), 2), rgb(kGreen.rim));
  } else {
    picture.fill(track, vertical(rgb(0xe6d6bd), 7, rgb(0xd3bb97), 57));
    picture.fill(outline(grown(track, -1), 2), rgb(0xb98f5e));
  }
  picture.fill(intersect(track, roundedRect({64, 16}, {44, 6}, 6)), kGloss);
  // 32 and 96 lie equally far from the middle at 64, close to the centres of the track's round
  // ends at 31 and 97, so the knob sits evenly in either end.
  knob(picture, {on ? 96.0f : 32.0f, 31}, 20);
  return picture;
}

// A slider's groove; the fill is drawn to sit inside it when both cover the same rect.
Raster sliderTrack() {
  Raster picture(400, 32);
  const Shape groove = roundedRect({200, 16}, {196, 12}, 12);
  picture.fill(groove, vertical(rgb(0x6b4526, 0.7f), 4, rgb(0x8a5d36, 0.55f), 28));
  picture.fill(outline(grown(groove, -1.5f), 3), rgb(0xfff1da));
  return picture;
}

// Meant for an Image of type filled, which crops it instead of squeezing its round ends.
Raster sliderFill() {
  // The groove's 3-pixel rim leaves 193 by 9 from the centre, and 191 by 8 keeps the same gaps as
  // the bar: 2 at the ends, 1 above and below.
  Raster picture(400, 32);
  const Shape fill = roundedRect({200, 16}, {191, 8}, 8);
  paint(picture, fill, kGreen, 8, 24);
  picture.fill(roundedRect({200, 12}, {182, 2}, 2), kGloss);
  return picture;
}

Raster sliderHandle() {
  Raster picture(64, 64);
  knob(picture, {32, 31}, 24);
  picture.fill(circle({32, 31}, 8), vertical(rgb(kGreen.top), 23, rgb(kGreen.bottom), 39));
  return picture;
}

Raster checkBox() {
  Raster picture(64, 64);
  const Shape box = roundedRect({32, 31}, {25, 25}, 10);
  picture.shadow(box, {0, 3}, 5, kShadow);
  picture.fill(box, vertical(rgb(0xfffaf0), 6, rgb(0xfde8c8), 56));
  picture.fill(outline(grown(box, -2), 4), rgb(0xe3b47a));
  return picture;
}

// Drawn to sit on the check box, reaching a little past its corner as a hand-made tick does.
Raster checkMark() {
  // The same size as the check box's picture, so the two line up when stretched over one rect.
  Raster picture(64, 64);
  const Shape mark = polyline({{15, 32}, {27, 44}, {50, 16}}, 5);
  sticker(picture, mark);
  picture.fill(mark, vertical(rgb(kGreen.top), 14, rgb(kGreen.rim), 48));
  return picture;
}

// The star is built 6 pixels short and then grown by 6, which rounds its tips while they still
// reach `radius`: 42 gives 36, then 42 again. The radius must be greater than 6.
Shape starShape(Vec2 centre, float radius) {
  // A slightly plump star with rounded tips reads friendlier than a sharp one.
  return grown(star(centre, radius - 6, radius * 0.48f, 5), 6);
}

Raster starSprite() {
  Raster picture(96, 96);
  const Shape body = starShape({48, 50}, 42);
  picture.shadow(body, {0, 3}, 5, kShadow);
  paint(picture, body, kGold, 10, 88);
  picture.fill(outline(grown(body, -1.5f), 3), rgb(kGold.rim));
  picture.fill(circle({36, 36}, 5), rgb(0xffffff, 0.6f));
  return picture;
}

Raster coin() {
  Raster picture(96, 96);
  const Vec2 centre{48, 48};
  picture.shadow(circle(centre, 42), {0, 3}, 5, kShadow);
  picture.fill(circle(centre, 42), vertical(rgb(0xffd34d), 6, rgb(kGold.rim), 90));
  // The face is 33 in radius on a disc of 42, so 9 pixels of the disc remain as a rim.
  paint(picture, circle(centre, 33), kGold, 15, 81);
  picture.fill(starShape(centre, 20), rgb(kGold.rim, 0.55f));
  // The ring covers 35.5 to 38.5 from the centre, within the rim, and the circle set up and to the
  // left cuts it down to an arc of light on that side.
  picture.fill(intersect(outline(circle(centre, 37), 3), circle({34, 30}, 30)), rgb(0xffffff, 0.55f));
  return picture;
}

Raster hintIcon() {
  Raster picture(96, 96);
  const Shape glass = unite(circle({48, 40}, 24), roundedRect({48, 60}, {12, 10}, 4));
  const Shape socket = roundedRect({48, 74}, {13, 8}, 5);
  // The top ray is drawn apart from the others and shorter. By the loop's distances it would end
  // at y 2, and its radius of 3 would carry it over the picture's edge.
  Shape rays = capsule({48, 6}, {48, 4}, 3);
  for (float degrees : {-90.0f, -50.0f, 50.0f, 90.0f}) {
    rays = unite(rays, capsule(Vec2{48, 40} + direction(degrees) * 32, Vec2{48, 40} + direction(degrees) * 38, 3));
  }
  sticker(picture, unite(unite(glass, socket), rays));
  picture.fill(rays, rgb(0xffc21c));
  picture.fill(glass, radial({42, 32}, 34, rgb(0xfff6a8), rgb(0xffc21c)));
  // Filled after the glass, since it covers the last 4 pixels of the glass's neck, from 66 to 70.
  picture.fill(socket, vertical(rgb(0xb9c2cf), 66, rgb(0x7a8596), 82));
  picture.fill(capsule({37, 73}, {59, 73}, 1.2f), rgb(0x5d6675));
  picture.fill(circle({39, 31}, 6), rgb(0xffffff, 0.75f));
  return picture;
}

// Shuffle: two arrows that cross on their way to the right.
Raster shuffleIcon() {
  Raster picture(96, 96);
  auto arrow = [](float fromY, float toY) {
    return unite(polyline({{14, fromY}, {32, fromY}, {58, toY}, {68, toY}}, 6),
                 grown(polygon({{66, toY - 13}, {82, toY}, {66, toY + 13}}), 2));
  };
  const Shape rising = arrow(68, 28), falling = arrow(28, 68);
  sticker(picture, unite(rising, falling));
  picture.fill(falling, vertical(rgb(kOrange.top), 16, rgb(kOrange.bottom), 80));
  // The white edge goes over the falling arrow but under the rising one, so the rising arrow
  // passes in front with a thin gap where they cross.
  picture.fill(outline(rising, 4), kWhite);
  picture.fill(rising, vertical(rgb(kBlue.top), 16, rgb(kBlue.bottom), 80));
  return picture;
}

Raster bombIcon() {
  Raster picture(96, 96);
  const Shape body = circle({44, 56}, 30);
  const Shape cap = rotated(roundedRect({64, 32}, {9, 7}, 2), {64, 32}, 45);
  const Shape fuse = polyline({{67, 27}, {72, 18}, {80, 15}}, 2.5f);
  const Shape spark = grown(star({82, 13}, 9, 4, 8), 1);
  sticker(picture, unite(unite(body, cap), unite(fuse, spark)));
  picture.fill(fuse, rgb(0x8a5a2b));
  picture.fill(cap, vertical(rgb(0xa7b0c0), 24, rgb(0x6a7384), 40));
  // The order fuse, cap, body hides the joints. The cap's centre is about 31 from the body's,
  // whose radius is 30, so the body covers the cap's lower half and the cap covers the fuse's
  // start.
  picture.fill(body, radial({36, 46}, 40, rgb(0x5a6284), rgb(0x1d2032)));
  picture.fill(circle({33, 44}, 7), rgb(0xffffff, 0.45f));
  picture.fill(spark, radial({82, 13}, 10, rgb(0xfff4a0), rgb(0xff8a1c)));
  return picture;
}

Raster lockIcon() {
  Raster picture(96, 96);
  // An outlined rounded rect is a closed ring. Intersecting it with a rect that ends at y 52
  // removes its bottom, and the cut ends disappear behind the body, which starts at y 40 and is
  // painted later.
  const Shape shackle = intersect(outline(roundedRect({48, 38}, {17, 22}, 17), 8), roundedRect({48, 30}, {30, 22}, 0));
  const Shape body = roundedRect({48, 62}, {28, 22}, 8);
  sticker(picture, unite(shackle, body));
  picture.fill(shackle, vertical(rgb(0xd3dae4), 12, rgb(0x8993a3), 52));
  paint(picture, body, kGold, 40, 84);
  picture.fill(outline(grown(body, -1), 2), rgb(kGold.rim));
  picture.fill(unite(circle({48, 58}, 6), capsule({48, 60}, {48, 72}, 3)), rgb(0x6b3f12));
  return picture;
}

// A round badge of one material with a white symbol on it.
Raster badge(Material material, const Shape& symbol) {
  Raster picture(96, 96);
  const Shape disc = circle({48, 48}, 40);
  picture.shadow(disc, {0, 3}, 5, kShadow);
  picture.fill(grown(disc, 4), kWhite);
  paint(picture, disc, material, 8, 88);
  picture.fill(intersect(disc, roundedRect({48, 26}, {28, 12}, 12)), kGloss);
  // Filled after the gloss, so that it stays plain white. A symbol must keep within the disc's
  // radius of 40, as it would merge with the white border beyond.
  picture.fill(symbol, kWhite);
  return picture;
}

Raster tick() { return badge(kGreen, polyline({{29, 50}, {42, 63}, {67, 35}}, 6)); }

Raster closeCross() { return badge(kRed, unite(capsule({34, 34}, {62, 62}, 6), capsule({62, 34}, {34, 62}, 6))); }

Raster clock() {
  Raster picture(96, 96);
  const Vec2 centre{48, 50};
  picture.shadow(circle(centre, 40), {0, 3}, 5, kShadow);
  paint(picture, circle(centre, 40), kBlue, 10, 90);
  picture.fill(circle(centre, 31), vertical(rgb(0xffffff), 19, rgb(0xe6f1fb), 81));
  for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f}) {
    // With their rounded ends the marks span 23 to 30 from the centre, just inside the white
    // face's radius of 31.
    picture.fill(capsule(centre + direction(degrees) * 25, centre + direction(degrees) * 28, 2), rgb(0x5a6b80));
  }
  picture.fill(capsule(centre, centre + direction(0) * 20, 3), rgb(0x34404f));
  picture.fill(capsule(centre, centre + direction(120) * 15, 3), rgb(0x34404f));
  // Covers the point where the two hands meet, so it comes after them.
  picture.fill(circle(centre, 4), rgb(kRed.bottom));
  return picture;
}

Raster giftBox() {
  Raster picture(128, 128);
  const Shape box = roundedRect({64, 86}, {40, 32}, 6);
  const Shape lid = roundedRect({64, 52}, {47, 12}, 6);
  const Shape bow = unite(rotated(roundedRect({47, 29}, {18, 11}, 11), {47, 29}, 30),
                          rotated(roundedRect({81, 29}, {18, 11}, 11), {81, 29}, -30));
  picture.shadow(unite(unite(box, lid), bow), {0, 4}, 6, kShadow);
  paint(picture, box, kRed, 54, 118);
  // The lid reaches down to y 64 and the box starts at 54, so painting the lid second hides the
  // box's top edge.
  paint(picture, lid, {0xffa396, 0xf05a4c, 0xb02a2a}, 40, 64);
  const Shape ribbon = roundedRect({64, 84}, {8, 46}, 0);
  // The ribbon's rect runs from 38 to 130, past the box's bottom at 118. The intersection trims it
  // to the box and lid.
  picture.fill(intersect(ribbon, unite(box, lid)), vertical(rgb(kGold.top), 40, rgb(kGold.bottom), 118));
  picture.fill(bow, vertical(rgb(kGold.top), 18, rgb(kGold.bottom), 42));
  picture.fill(outline(bow, 2), rgb(kGold.rim));
  picture.fill(circle({64, 36}, 8), rgb(kGold.bottom));
  picture.fill(roundedRect({64, 46}, {40, 3}, 3), kGloss);
  return picture;
}

// The prize wheel: eight segments with a divider straight up, so a segment's middle rests
// under the pointer at 22.5 degrees plus a multiple of 45.
Raster wheel() {
  Raster picture(512, 512);
  const Vec2 centre{256, 256};
  constexpr uint32_t kSegments[] = {0xffd66b, 0xff9eb0, 0x8fd3ff, 0xa8e680};
  picture.shadow(circle(centre, 248), {0, 6}, 12, kShadow);
  for (int i = 0; i < 8; ++i) {
    const float from = 45.0f * static_cast<float>(i);
    // Four colours over eight segments put equal colours opposite each other and never side by
    // side, even where segment 7 meets segment 0.
    picture.fill(sector(centre, 226, from, from + 45), radial(centre, 226, rgb(0xffffff), rgb(kSegments[i % 4])));
  }
  for (int i = 0; i < 8; ++i) {
    picture.fill(capsule(centre, centre + direction(45.0f * static_cast<float>(i)) * 226, 2.5f), kWhite);
  }
  // The rim spans 225 to 247 from the centre, so it covers the outer edge of the segments at 226
  // and the rounded ends of the dividers. It has to follow both.
  picture.fill(outline(circle(centre, 236), 22), vertical(rgb(0xff8a5c), 8, rgb(0xd94c3a), 504));
  for (int i = 0; i < 16; ++i) {
    // The bulbs sit on the rim's middle line. The offset of 11.25 degrees keeps them off the
    // dividers: they fall at 11.25, 33.75, 56.25 and so on, two to a segment.
    const Vec2 bulb = centre + direction(22.5f * static_cast<float>(i) + 11.25f) * 236;
    picture.fill(circle(bulb, 6), i % 2 == 0 ? rgb(0xfff6b0) : kWhite);
  }
  // The hub hides the crowded middle where the eight dividers run together.
  picture.fill(circle(centre, 40), kWhite);
  picture.fill(circle(centre, 34), radial({248, 246}, 40, rgb(kGold.top), rgb(kGold.bottom)));
  return picture;
}

// Points down at the wheel from above it.
Raster wheelPointer() {
  Raster picture(96, 128);
  // The triangle's upper corners are about 29.7 from the circle's centre, just within its radius
  // of 30, so its sides leave the round head without a step.
  const Shape body = unite(circle({48, 42}, 30), polygon({{23, 58}, {73, 58}, {48, 118}}));
  sticker(picture, body);
  paint(picture, body, kRed, 12, 118);
  picture.fill(circle({48, 42}, 11), kWhite);
  picture.fill(circle({38, 28}, 6), rgb(0xffffff, 0.5f));
  return picture;
}

// The selection highlight laid over a tile: a glowing golden frame around its face.
Raster tileHighlight() {
  Raster picture(kTileSize, kTileSize);
  // Taking the face's own shape and the tile's size keeps the frame fitted to the tile if either
  // changes. The band runs from 2 pixels inside the face's edge to 4 outside.
  const Shape frame = outline(grown(tileFaceShape(), 1), 6);
  // With no offset the shadow spreads evenly on all sides and acts as the glow.
  picture.shadow(frame, {0, 0}, 8, rgb(0xffd54a, 0.9f));
  picture.fill(frame, vertical(rgb(0xfff3a0), 0, rgb(0xffb31c), kTileSize));
  return picture;
}

// A toast's pill: deep cocoa, a little see-through, with a cream rim, so that its white message
// reads over the sage background and the cream panels alike.
Raster toast() {
  Raster picture(560, 112);
  const Shape pill = roundedRect({280, 52}, {268, 42}, 42);
  picture.shadow(pill, {0, 5}, 8, kShadow);
  picture.fill(pill, vertical(rgb(0x6e4a2c, 0.92f), 10, rgb(0x4a2c12, 0.92f), 94));
  // Shrunk by 3 with a width of 3, the rim lies 1.5 to 4.5 pixels inside, leaving a fine line of
  // cocoa around it.
  picture.fill(outline(grown(pill, -3), 3), rgb(0xfff1da));
  picture.fill(intersect(pill, roundedRect({280, 28}, {236, 10}, 10)), rgb(0xffffff, 0.12f));
  return picture;
}

}  // namespace

std::vector<NamedPicture> drawUiSprites() {
  std::vector<NamedPicture> sprites;
  sprites.push_back({"panel", panel()});
  sprites.push_back({"btn_green", button(kGreen)});
  sprites.push_back({"btn_orange", button(kOrange)});
  sprites.push_back({"btn_blue", button(kBlue)});
  sprites.push_back({"bar_frame", barFrame()});
  sprites.push_back({"bar_fill", barFill(kGreen)});
  sprites.push_back({"bar_fill_warm", barFill(kRed)});
  sprites.push_back({"star", starSprite()});
  sprites.push_back({"coin", coin()});
  sprites.push_back({"prop_hint", hintIcon()});
  sprites.push_back({"prop_upset", shuffleIcon()});
  sprites.push_back({"prop_bomb", bombIcon()});
  sprites.push_back({"lock", lockIcon()});
  sprites.push_back({"tick", tick()});
  sprites.push_back({"close", closeCross()});
  sprites.push_back({"clock", clock()});
  sprites.push_back({"gift", giftBox()});
  sprites.push_back({"wheel", wheel()});
  sprites.push_back({"wheel_pointer", wheelPointer()});
  sprites.push_back({"tile_select", tileHighlight()});
  sprites.push_back({"switch_on", switchLook(true)});
  sprites.push_back({"switch_off", switchLook(false)});
  sprites.push_back({"slider_track", sliderTrack()});
  sprites.push_back({"slider_fill", sliderFill()});
  sprites.push_back({"slider_handle", sliderHandle()});
  sprites.push_back({"check_box", checkBox()});
  sprites.push_back({"check_mark", checkMark()});
  sprites.push_back({"toast", toast()});
  return sprites;
}

}  // namespace assetgen
