#include "engine/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

struct Tap {
  int index;
  float weight;
};

// For each output pixel along an axis, the source pixels it takes and their weights (summing
// to one), flattened: pixel o owns taps[starts[o]] up to taps[starts[o + 1]].
struct Taps {
  std::vector<int> starts;
  std::vector<Tap> taps;
};

Taps tapsFor(int from, int to) {
  Taps result;
  const float scale = static_cast<float>(from) / static_cast<float>(to);
  const float support = std::max(1.0f, scale);
  result.starts.reserve(static_cast<size_t>(to) + 1);
  for (int o = 0; o < to; ++o) {
    result.starts.push_back(static_cast<int>(result.taps.size()));
    const float centre = (static_cast<float>(o) + 0.5f) * scale - 0.5f;
    const int low = static_cast<int>(std::ceil(centre - support));
    const int high = static_cast<int>(std::floor(centre + support));
    const size_t first = result.taps.size();
    float total = 0;
    for (int i = low; i <= high; ++i) {
      const float weight = 1 - std::abs(static_cast<float>(i) - centre) / support;
      if (weight <= 0) continue;
      result.taps.push_back({std::clamp(i, 0, from - 1), weight});
      total += weight;
    }
    if (total <= 0) {  // a point between pixels: take the nearest
      result.taps.push_back({std::clamp(static_cast<int>(std::lround(centre)), 0, from - 1), 1});
      total = 1;
    }
    for (size_t t = first; t < result.taps.size(); ++t) result.taps[t].weight /= total;
  }
  result.starts.push_back(static_cast<int>(result.taps.size()));
  return result;
}

// sum += row × weight, float by float; the two never overlap.
void addWeighted(float* __restrict sum, const float* __restrict row, float weight, size_t count) {
  for (size_t i = 0; i < count; ++i) sum[i] += row[i] * weight;
}

inline uint32_t packArgb(float a, float r, float g, float b) {
  // Rounded to the nearest; never below 0, so truncation after adding a half does.
  auto channel = [](float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f); };
  return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace

std::vector<uint32_t> resampleToArgb(const uint8_t* rgba, int fromWidth, int fromHeight, int width, int height,
                                     bool premultiply) {
  std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Colours in the result: premultiplied as they are summed, or divided by their alpha again.
  auto pack = [premultiply](float r, float g, float b, float alpha) {
    const float toStraight = premultiply ? 1 : alpha > 0 ? 255 / alpha : 0;
    return packArgb(alpha, r * toStraight, g * toStraight, b * toStraight);
  };
  if (width == fromWidth && height == fromHeight) {
    for (size_t i = 0; i < argb.size(); ++i) {
      const uint8_t* p = rgba + i * 4;
      const float alpha = p[3];
      argb[i] = pack(p[0] * alpha / 255, p[1] * alpha / 255, p[2] * alpha / 255, alpha);
    }
    return argb;
  }
  const Taps across = tapsFor(fromWidth, width);
  const Taps down = tapsFor(fromHeight, height);
  // Source rows in premultiplied light, resampled across to `width`, are made as the output rows
  // first need them and kept in a ring just large enough for the rows one output row takes:
  // the taps move down monotonically, so a row the ring lets go is never needed again. A screen
  // of 720 x 1560 thus needs a few rows of working memory, not a whole picture of them. The
  // working rows are kept from call to call: a frame makes many textures.
  int window = 1;
  for (int y = 0; y < height; ++y) {
    int low = fromHeight, high = 0;
    for (int t = down.starts[y]; t < down.starts[y + 1]; ++t) {
      low = std::min(low, down.taps[t].index);
      high = std::max(high, down.taps[t].index);
    }
    window = std::max(window, high - low + 1);
  }
  const size_t rowFloats = static_cast<size_t>(width) * 4;
  thread_local std::vector<float> light;
  thread_local std::vector<float> ring;
  thread_local std::vector<int> ringRow;  // the source row each slot holds, -1 for none
  light.resize(static_cast<size_t>(fromWidth) * 4);
  ring.resize(rowFloats * static_cast<size_t>(window));
  ringRow.assign(static_cast<size_t>(window), -1);
  auto acrossRow = [&](int y) -> const float* {
    float* row = ring.data() + rowFloats * static_cast<size_t>(y % window);
    if (ringRow[static_cast<size_t>(y % window)] == y) return row;
    ringRow[static_cast<size_t>(y % window)] = y;
    const uint8_t* source = rgba + static_cast<size_t>(y) * static_cast<size_t>(fromWidth) * 4;
    for (size_t i = 0; i < light.size(); i += 4) {
      const float alpha = source[i + 3];
      const float toLight = alpha / 255;
      light[i] = source[i] * toLight;
      light[i + 1] = source[i + 1] * toLight;
      light[i + 2] = source[i + 2] * toLight;
      light[i + 3] = alpha;
    }
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int t = across.starts[x]; t < across.starts[x + 1]; ++t) {
        const float* p = light.data() + static_cast<size_t>(across.taps[t].index) * 4;
        const float weight = across.taps[t].weight;
        for (int c = 0; c < 4; ++c) sum[c] += p[c] * weight;
      }
      std::memcpy(row + static_cast<size_t>(x) * 4, sum, sizeof sum);
    }
    return row;
  };
  // Down each column, tap by tap over the whole row: the sums add up in the same order as pixel
  // by pixel, and the loop over a row's floats runs in vector registers.
  thread_local std::vector<float> sums;
  sums.resize(rowFloats);
  for (int y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (int t = down.starts[y]; t < down.starts[y + 1]; ++t) {
      addWeighted(sums.data(), acrossRow(down.taps[t].index), down.taps[t].weight, rowFloats);
    }
    uint32_t* out = argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      const float* sum = sums.data() + static_cast<size_t>(x) * 4;
      out[x] = pack(sum[0], sum[1], sum[2], sum[3]);
    }
  }
  return argb;
}

}  // namespace eng
