#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// Resamples straight-alpha RGBA pixels to width × height packed ARGB ones, premultiplied or with
// straight alpha (SDL's ARGB8888): a triangle filter as wide as a source pixel or, when
// shrinking, as an output pixel, in premultiplied light so that transparent edges do not darken.
std::vector<uint32_t> resampleToArgb(const uint8_t* rgba, int fromWidth, int fromHeight, int width, int height,
                                     bool premultiply);

}  // namespace eng
