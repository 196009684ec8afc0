#include "engine/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Font.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// A texture not drawn in this many drawn frames is let go.
constexpr uint64_t kKeepUnusedFrames = 120;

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

uint32_t packArgb(float a, float r, float g, float b) {
  auto channel = [](float value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 255.0f))); };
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
  // Rows first, in premultiplied light: fromHeight rows of `width` pixels.
  std::vector<float> rows(static_cast<size_t>(width) * static_cast<size_t>(fromHeight) * 4);
  for (int y = 0; y < fromHeight; ++y) {
    const uint8_t* source = rgba + static_cast<size_t>(y) * static_cast<size_t>(fromWidth) * 4;
    float* row = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int t = across.starts[x]; t < across.starts[x + 1]; ++t) {
        const uint8_t* p = source + static_cast<size_t>(across.taps[t].index) * 4;
        const float alpha = across.taps[t].weight * p[3];
        sum[0] += p[0] * alpha / 255;
        sum[1] += p[1] * alpha / 255;
        sum[2] += p[2] * alpha / 255;
        sum[3] += alpha;
      }
      std::memcpy(row + static_cast<size_t>(x) * 4, sum, sizeof sum);
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int t = down.starts[y]; t < down.starts[y + 1]; ++t) {
        const float* p =
            rows.data() +
            (static_cast<size_t>(down.taps[t].index) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += p[c] * down.taps[t].weight;
      }
      argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          pack(sum[0], sum[1], sum[2], sum[3]);
    }
  }
  return argb;
}

TexelRuns TexelRuns::of(const std::vector<uint32_t>& argb, int width, int height) {
  TexelRuns result;
  result.rowStart.reserve(static_cast<size_t>(height) + 1);
  for (int y = 0; y < height; ++y) {
    result.rowStart.push_back(static_cast<uint32_t>(result.runs.size()));
    const uint32_t* row = argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width;) {
      const uint32_t alpha = row[x] >> 24;
      int end = x + 1;
      if (alpha == 255) {
        while (end < width && row[end] >> 24 == 255) ++end;
      } else if (alpha != 0) {
        while (end < width && row[end] >> 24 != 255 && row[end] >> 24 != 0) ++end;
      }
      if (alpha != 0) result.runs.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(end - x), alpha == 255});
      x = end;
    }
  }
  result.rowStart.push_back(static_cast<uint32_t>(result.runs.size()));
  return result;
}

Textures::~Textures() {
  for (auto& [key, entry] : sprites_) release(entry);
  for (auto& [key, entry] : texts_) release(entry);
}

void Textures::make(Entry& entry, const uint8_t* rgba, int fromWidth, int fromHeight, int width, int height) {
  entry.pixels = resampleToArgb(rgba, fromWidth, fromHeight, width, height, renderer_ == nullptr);
  entry.ref = {nullptr, nullptr, nullptr, nextId_++, width, height};
  if (!renderer_) {
    entry.runs = TexelRuns::of(entry.pixels, width, height);
    entry.ref.pixels = entry.pixels.data();
    entry.ref.runs = &entry.runs;
    return;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) {
    Log::error(std::string("cannot make a texture: ") + SDL_GetError());
    entry.ref = {};
  } else {
    SDL_UpdateTexture(texture, nullptr, entry.pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Copied at their own size, pictures need no filtering; where a turn maps them off the
    // pixel grid, neighbouring texels are blended.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    entry.ref.texture = texture;
  }
  entry.pixels = {};  // the renderer holds its own copy
}

void Textures::release(Entry& entry) {
  if (entry.ref.texture) SDL_DestroyTexture(entry.ref.texture);
  entry.ref = {};
  entry.pixels = {};
  entry.runs = {};
}

TextureRef Textures::use(Entry& entry) {
  entry.lastUsed = frame_;
  return entry.ref;
}

TextureRef Textures::sprite(const std::shared_ptr<Sprite>& sprite, int width, int height) {
  if (!sprite || width <= 0 || height <= 0 || sprite->width() <= 0 || sprite->height() <= 0) return {};
  auto [found, made] = sprites_.try_emplace(SpriteKey{sprite.get(), width, height});
  Entry& entry = found->second;
  if (!made && entry.sprite.lock() == sprite) return use(entry);
  // A new picture, or another one at the address of one that has gone.
  release(entry);
  entry.sprite = sprite;
  make(entry, sprite->pixels().data(), sprite->width(), sprite->height(), width, height);
  return use(entry);
}

TextureRef Textures::text(const Font& font, int pixelSize, const std::string& line) {
  auto [found, made] = texts_.try_emplace(TextKey{&font, pixelSize, line});
  Entry& entry = found->second;
  if (made) {
    TextImage image = font.renderLine(line, pixelSize);
    if (image.width > 0 && image.height > 0) {
      make(entry, image.rgba.data(), image.width, image.height, image.width, image.height);
    }
  }
  return use(entry);
}

void Textures::beginFrame() {
  ++frame_;
  // Sprite textures also go with their picture.
  auto dropUnused = [this](auto& entries, bool withSprite) {
    for (auto it = entries.begin(); it != entries.end();) {
      Entry& entry = it->second;
      if (entry.lastUsed + kKeepUnusedFrames < frame_ || (withSprite && entry.sprite.expired())) {
        release(entry);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  };
  dropUnused(sprites_, true);
  dropUnused(texts_, false);
}

}  // namespace eng
