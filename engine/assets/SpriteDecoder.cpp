#include "engine/assets/SpriteDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<Asset> decodeSprite(const std::string& path, std::vector<uint8_t> bytes) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
  if (!decoded) {
    Log::error("sprite " + path + ": not a picture (" + IMG_GetError() + ")");
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    Log::error("sprite " + path + ": cannot convert its pixels (" + SDL_GetError() + ")");
    return nullptr;
  }
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                rowBytes);
  }
  SDL_UnlockSurface(rgba);
  auto sprite = std::make_shared<Sprite>(path, rgba->w, rgba->h, std::move(pixels));
  SDL_FreeSurface(rgba);
  return sprite;
}

}  // namespace eng
