#include "engine/assets/SpriteDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/assets/Background.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// No screen needs a larger picture, and one side more takes its square in memory: a small file
// can declare a picture of gigabytes.
constexpr uint32_t kMaxSide = 4096;
// A picture decodes to at most this many pixels, more than a screen of 720 x 1560 shows of any one
// picture: a larger one is scaled down as it is decoded.
constexpr uint64_t kMaxPicturePixels = uint64_t{1024} * 1024;
// Pictures decoded ahead of their first draw, and pictures scaled down at decode, hold at most
// this many bytes of pixels together. A picture beyond it decodes when it is drawn, and lets its
// pixels go once its texture is made: a scene of many large pictures costs the memory of its
// textures, not of its files.
constexpr uint64_t kMaxAheadBytes = uint64_t{256} << 20;

std::atomic<uint64_t> aheadBytes{0};

// A share of the pictures' budget, given back when it goes.
class AheadShare {
 public:
  explicit AheadShare(uint64_t bytes) : bytes_(bytes) {}
  ~AheadShare() { aheadBytes -= bytes_; }
  AheadShare(const AheadShare&) = delete;
  AheadShare& operator=(const AheadShare&) = delete;

 private:
  uint64_t bytes_;
};

std::shared_ptr<const void> reserveAhead(uint64_t bytes) {
  uint64_t held = aheadBytes.load();
  do {
    if (held + bytes > kMaxAheadBytes) return nullptr;
  } while (!aheadBytes.compare_exchange_weak(held, held + bytes));
  return std::make_shared<const AheadShare>(bytes);
}

// The size a picture of width x height decodes to: its own, or scaled down to the most pixels
// a picture may have.
std::pair<int, int> decodedSize(uint32_t width, uint32_t height) {
  const uint64_t area = uint64_t{width} * height;
  if (area <= kMaxPicturePixels) return {static_cast<int>(width), static_cast<int>(height)};
  const double scale = std::sqrt(static_cast<double>(kMaxPicturePixels) / static_cast<double>(area));
  return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

struct Header {
  const char* kind;  // as SDL_image names its decoders
  uint32_t width;
  uint32_t height;
};

// Reads without a bounds check, so the caller makes sure that at + count lies within the bytes.
// The two bytes 0x01 0x40 give 1 << 8 | 0x40 = 320.
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = at; i < at + count; ++i) value = value << 8 | bytes[i];
  return value;
}

std::optional<Header> pngHeader(const std::vector<uint8_t>& bytes) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // 16 bytes of signature and chunk start, then 4 of width and 4 of height: with 24 bytes present,
  // both reads below stay in range.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
  return Header{"PNG", bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// The size from the first start-of-frame segment, walking the segments before it.
std::optional<Header> jpegHeader(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) return std::nullopt;
  size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xff) return std::nullopt;
    uint8_t marker = bytes[at + 1];
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // markers without a segment
    size_t length = bigEndian(bytes, at, 2);
    // 0xc4, 0xc8 and 0xcc lie among the frame markers but bring no frame header, so a size read
    // from them would be meaningless.
    bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      // The 7 bytes from here are 2 of length, 1 of sample precision, 2 of height and 2 of width.
      // The height comes first, so the width is at + 5.
      if (length < 7 || at + 7 > bytes.size()) return std::nullopt;
      return Header{"JPG", bigEndian(bytes, at + 5, 2), bigEndian(bytes, at + 3, 2)};
    }
    if (length < 2) return std::nullopt;
    at += length;
  }
  return std::nullopt;
}

// A PNG picture as an RGBA surface, through libpng's own reader: it keeps its warnings and errors
// in the image's message instead of printing them, so a broken file gets one line of ours.
SDL_Surface* decodePng(const std::vector<uint8_t>& bytes, std::string& problem) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    problem = std::string("not a picture (") + image.message + ")";
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height),
                                                     32, SDL_PIXELFORMAT_RGBA32);
  if (!rgba) {
    png_image_free(&image);
    problem = std::string("cannot hold its pixels (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Rows are counted in components, a byte each here; the image is let go either way.
  if (!png_image_finish_read(&image, nullptr, rgba->pixels, rgba->pitch, nullptr)) {
    problem = std::string("not a picture (") + image.message + ")";
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  return rgba;
}

// Any other picture SDL_image knows by `kind`, as an RGBA surface.
SDL_Surface* decodeOther(const std::vector<uint8_t>& bytes, const char* kind, std::string& problem) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = stream ? IMG_LoadTyped_RW(stream, 1, kind) : nullptr;
  if (!decoded) {
    problem = std::string("not a picture (") + IMG_GetError() + ")";
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) problem = std::string("cannot convert its pixels (") + SDL_GetError() + ")";
  return rgba;
}

// The pixels of a picture of `kind` at width x height, on a worker thread: only the bytes and
// SDL, whose error text is kept per thread, are touched.
Sprite::Decoded decodePixels(const std::vector<uint8_t>& bytes, const char* kind, int width, int height) {
  std::string problem;
  SDL_Surface* rgba = std::strcmp(kind, "PNG") == 0 ? decodePng(bytes, problem) : decodeOther(bytes, kind, problem);
  if (!rgba) return {{}, problem};
  if (rgba->w != width || rgba->h != height) {
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!scaled || SDL_SoftStretchLinear(rgba, nullptr, scaled, nullptr) != 0) {
      problem = std::string("cannot scale its pixels (") + SDL_GetError() + ")";
      SDL_FreeSurface(scaled);
      SDL_FreeSurface(rgba);
      return {{}, problem};
    }
    SDL_FreeSurface(rgba);
    rgba = scaled;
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
  SDL_FreeSurface(rgba);
  return {std::move(pixels), {}};
}

}  // namespace

Sprite::~Sprite() {
  if (decoding_.valid()) decoding_.wait();
}

// get() leaves decoding_ invalid, so the background result is taken once; after dropPixels() the
// decode runs again on the calling thread. undecodable_ keeps a broken picture from being decoded
// and logged at every look.
const std::vector<uint8_t>& Sprite::pixels() const {
  if (decoding_.valid()) {
    take(decoding_.get());
  } else if (rgba_.empty() && decodeAgain_ && !undecodable_) {
    take(decodeAgain_());
  }
  return rgba_;
}

void Sprite::take(Decoded decoded) const {
  // A 2 x 3 picture must give 24 bytes; whoever reads the pixels by width() and height() relies on
  // this.
  const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
  if (decoded.problem.empty() && decoded.rgba.size() != expected) decoded.problem = "its size is not its header's";
  if (!decoded.problem.empty()) {
    Log::error("sprite " + path() + ": " + decoded.problem + "; it shows nothing");
    decoded.rgba.clear();
    undecodable_ = true;
  }
  rgba_ = std::move(decoded.rgba);
}

void Sprite::dropPixels() const {
  if (!decodeAgain_ || decoding_.valid() || keepPixels_) return;
  std::vector<uint8_t>().swap(rgba_);
  aheadShare_.reset();
}

uint64_t pictureBytesDecodedAhead() { return aheadBytes.load(); }

std::shared_ptr<Asset> decodeSprite(const std::string& path, std::vector<uint8_t> bytes) {
  std::optional<Header> header = pngHeader(bytes);
  if (!header) header = jpegHeader(bytes);
  if (!header || bytes.size() > INT_MAX) {
    Log::error("sprite " + path + ": not a picture (neither PNG nor JPEG)");
    return nullptr;
  }
  if (header->width == 0 || header->height == 0) {
    Log::error("sprite " + path + ": " + std::to_string(header->width) + " x " + std::to_string(header->height) +
               " pixels, no picture; refused");
    return nullptr;
  }
  if (header->width > kMaxSide || header->height > kMaxSide) {
    Log::error("sprite " + path + ": " + std::to_string(header->width) + " x " + std::to_string(header->height) +
               " pixels, more than the " + std::to_string(kMaxSide) + " a side a picture may have; refused");
    return nullptr;
  }
  // SDL_image readies its decoders on first use, which is no work for several threads at once.
  static const bool decodersReady = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)decodersReady;
  auto [width, height] = decodedSize(header->width, header->height);
  auto encoded = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  auto decode = [encoded, kind = header->kind, width = width, height = height] {
    return decodePixels(*encoded, kind, width, height);
  };
  std::shared_ptr<const void> share = reserveAhead(uint64_t{4} * static_cast<uint64_t>(width) * height);
  if (!share) return std::make_shared<Sprite>(path, width, height, std::future<Sprite::Decoded>{}, decode);
  auto sprite = std::make_shared<Sprite>(path, width, height, runInBackground(decode), decode);
  // Decoding a file larger than its picture again, for each size it is drawn at, costs far more
  // than keeping the smaller pixels.
  const bool scaled = width != static_cast<int>(header->width) || height != static_cast<int>(header->height);
  sprite->holdPixelsWith(std::move(share), scaled);
  return sprite;
}

}  // namespace eng
