#include "engine/render/Textures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Font.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/render/Resample.h"

namespace eng {
namespace {

// A texture not drawn in this many drawn frames is let go.
constexpr uint64_t kKeepUnusedFrames = 120;
// A sprite that made no new size in this many drawn frames lets its decoded pixels go: each new
// size then costs a resample, not a decode of its file.
constexpr uint64_t kKeepPixelsFrames = 120;

}  // namespace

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
  const std::vector<uint8_t>& pixels = sprite->pixels();
  if (pixels.size() != static_cast<size_t>(sprite->width()) * static_cast<size_t>(sprite->height()) * 4) {
    return use(entry);  // a picture whose pixels could not be decoded shows nothing
  }
  make(entry, pixels.data(), sprite->width(), sprite->height(), width, height);
  heldPixels_[sprite.get()] = {sprite, frame_};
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
  dropSettledPixels();
}

void Textures::dropSettledPixels() {
  for (auto it = heldPixels_.begin(); it != heldPixels_.end();) {
    if (it->second.lastMade + kKeepPixelsFrames >= frame_ && !it->second.sprite.expired()) {
      ++it;
      continue;
    }
    // The texture holds what is drawn; another size later decodes the file again.
    if (auto sprite = it->second.sprite.lock()) sprite->dropPixels();
    it = heldPixels_.erase(it);
  }
}

}  // namespace eng
