#pragma once

#include <cstdint>

#include "tools/assetgen/Raster.h"

namespace assetgen {

// The kit's colours, shared by every set of pictures: the soft brown shadow, white and its gloss,
// the cream of the panels and their tan rim.
inline const Color kShadow = rgb(0x4a2c12, 0.3f);
inline const Color kWhite = rgb(0xffffff);
inline const Color kGloss = rgb(0xffffff, 0.35f);
inline constexpr uint32_t kCreamTop = 0xfffaf0, kCreamBottom = 0xfde8c8, kTan = 0xe3b47a;

// The colours of one glossy material, from the lit top to the rim.
struct Material {
  uint32_t top, bottom, rim;
};
inline constexpr Material kGreen{0x9be870, 0x45b440, 0x2c8634};
inline constexpr Material kOrange{0xffcb6b, 0xff9130, 0xcc5f17};
inline constexpr Material kBlue{0x8fd3ff, 0x3e92ee, 0x2261bb};
inline constexpr Material kGold{0xffeb80, 0xffb41c, 0xd9850b};
inline constexpr Material kRed{0xff8a7a, 0xe8453c, 0xb02a2a};

// `shape` in `material`, lit from `top` down to `bottom` (picture rows).
inline void paint(Raster& picture, const Shape& shape, Material material, float top, float bottom) {
  picture.fill(shape, vertical(rgb(material.top), top, rgb(material.bottom), bottom));
}

}  // namespace assetgen
