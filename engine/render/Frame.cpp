#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

// A drawn frame's pixels and their PNG file.
namespace eng {

uint32_t Frame::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

namespace {

// An SDL stream that appends what is written to `bytes`.
SDL_RWops* appendingStream(std::vector<uint8_t>& bytes) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  stream->hidden.unknown.data1 = &bytes;
  stream->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    const auto end = static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1)->size());
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? end : SDL_SetError("cannot seek");
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    auto* out = static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
    const auto* from = static_cast<const uint8_t*>(data);
    out->insert(out->end(), from, from + size * count);
    return count;
  };
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

// Writes all of `bytes` to the open `fd`; false, with errno set, when a write falls short.
bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

// Writes `bytes` as the whole of `file`, or says why not. A file is written beside its place and
// renamed into it once complete, so that a full disk leaves no part of a picture behind, and an
// older file stays whole until the new one replaces it. A device or a pipe in its place is
// written to as it is.
std::string writeWhole(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0) return std::strerror(errno);
    bool written = writeAll(fd, bytes);
    int saved = errno;
    if (::close(fd) != 0 && written) return std::strerror(errno);
    return written ? std::string() : std::strerror(saved);
  }
  // Through a link, to the file it names.
  fs::path target = fs::is_symlink(file, error) && fs::exists(status) ? fs::canonical(file, error) : file;
  if (error) target = file;
  const fs::path part =
      target.parent_path() / ("." + target.filename().string() + ".part-" + std::to_string(::getpid()));
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(part.c_str(), target.c_str()) != 0) {
    if (written) saved = errno;
    ::unlink(part.c_str());
    return std::strerror(saved);
  }
  return {};
}

}  // namespace

bool Frame::savePng(const std::string& file) const {
  if (rgba.empty()) {
    Log::error("no frame to write to " + file);
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  std::vector<uint8_t> png;
  SDL_RWops* stream = surface ? appendingStream(png) : nullptr;
  const bool encoded = stream && IMG_SavePNG_RW(surface, stream, 1) == 0;
  SDL_FreeSurface(surface);
  if (!encoded) {
    Log::error("cannot write " + file + ": " + IMG_GetError());
    return false;
  }
  if (std::string why = writeWhole(file, png); !why.empty()) {
    Log::error("cannot write " + file + ": " + why);
    return false;
  }
  return true;
}

}  // namespace eng
