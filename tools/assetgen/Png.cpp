/*
 * Turns a finished picture into a PNG on disk. The pixels go from the raster as straight 8-bit
 * RGBA into an SDL surface, which SDL_image then encodes.
 */
#include "tools/assetgen/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"
#include "tools/assetgen/Raster.h"

namespace assetgen {

bool savePng(const Raster& picture, const std::filesystem::path& file) {
  std::error_code error;
  // This form reports through the error code instead of throwing; a folder that could not be made
  // shows up as a failed save below.
  std::filesystem::create_directories(file.parent_path(), error);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, picture.width(), picture.height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    eng::Log::error("assetgen: cannot make a surface for " + file.string() + " (" + SDL_GetError() + ")");
    return false;
  }
  const std::vector<uint8_t> bytes = picture.rgba8();
  const size_t rowBytes = static_cast<size_t>(picture.width()) * 4;
  for (int y = 0; y < picture.height(); ++y) {
    // A surface's pitch may exceed width * 4 bytes, so each row is copied to its own start.
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                bytes.data() + rowBytes * static_cast<size_t>(y), rowBytes);
  }
  const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!saved) eng::Log::error("assetgen: cannot write " + file.string() + " (" + IMG_GetError() + ")");
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace assetgen
