/*
 * Paints one small icon from back to front, since each fill lies over the ones before it, and
 * hands it to the PNG writer, whose result goes straight back to the caller.
 */
#include "tools/assetgen/PrivacyIcon.h"

#include "tools/assetgen/Png.h"
#include "tools/assetgen/Raster.h"
#include "tools/assetgen/Shape.h"

namespace assetgen {

namespace {

constexpr int kSize = 80;

Raster privacyIcon() {
  Raster picture(kSize, kSize);
  // The disc spans rows 5 to 73 of 80, leaving more room below it for the shadow.
  const Shape disc = circle({40, 39}, 34);
  picture.shadow(disc, {0, 2}, 4, rgb(0x4a2c12, 0.3f));
  picture.fill(disc, rgb(0xfff6e4));
  picture.fill(outline(disc, 3), rgb(0xc99a5b));
  // A shield: a flat top with rounded shoulders that narrows to a point.
  const Shape shield = grown(polygon({{22, 20}, {40, 13}, {58, 20}, {57, 40}, {40, 64}, {23, 40}}), 2);
  picture.fill(shield, vertical(rgb(0x7cc8ff), 14, rgb(0x2f78d8), 64));
  picture.fill(outline(shield, 2), rgb(0x1f4f9a));
  // Cut to the shield, so the gloss cannot spill past it.
  picture.fill(intersect(shield, roundedRect({40, 20}, {16, 5}, 5)), rgb(0xffffff, 0.35f));
  picture.fill(polyline({{30, 38}, {37, 46}, {51, 29}}, 3.5f), rgb(0xffffff));
  return picture;
}

}  // namespace

bool writePrivacyIcon(const std::filesystem::path& out) {
  return savePng(privacyIcon(), out / "TesmerSDK/image/ysxy.png");
}

}  // namespace assetgen
