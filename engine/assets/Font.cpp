#include "engine/assets/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Utf8.h"

namespace eng {
namespace {

// TTF_Init counts its calls; asking TTF_WasInit first keeps repeated loads from raising the count.
bool ttfReady() {
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() == 0) return true;
  Log::error(std::string("Font: SDL_ttf cannot start: ") + TTF_GetError());
  return false;
}

// 0x3000, the ideographic space, also falls in the first range of isCjk(), but only its place here
// gets it trimmed at a line's ends. A no-break space (0xA0) is not listed, so no line breaks at
// it.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Scripts written without spaces between words: a line may break next to any of their characters.
bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters a line must not start with: closing brackets and quotes, and the marks that
// follow what they close or end (a comma, a full stop, an ellipsis, …), full-width and ASCII.
bool isNoLineStart(char32_t c) {
  static constexpr std::u32string_view kClosing =
      U"，。、；：？！）」』】》〉…‥"
      U"”’〕〗〟］｝．·・—～,.;:?!)]}%";
  return kClosing.find(c) != std::u32string_view::npos;
}

// Characters a line must not end with: opening brackets and quotes.
bool isNoLineEnd(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（「『【《〈“‘〔〖［｛([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

}  // namespace

bool Font::breakableBetween(char32_t before, char32_t after) {
  if (isNoLineStart(after) || isNoLineEnd(before)) return false;
  return isSpace(before) || isSpace(after) || isCjk(before) || isCjk(after);
}

// The font file (read by FreeType as it needs it) or its bytes, and one SDL_ttf face per point
// size, opened on first use.
struct Font::Faces {
  std::string path;
  std::string file;  // a font on disk; empty for one held in `bytes`
  // Faces opened from memory go on reading this buffer, so it must stay unchanged for as long as
  // one of them is open.
  std::vector<uint8_t> bytes;
  std::map<int, TTF_Font*> bySize;
  // Remembered so that an unusable size is tried and logged once, not on each measurement.
  std::set<int> failedSizes;

  // The body runs before the members are destroyed, so the faces close while `bytes` is still
  // there for them.
  ~Faces() {
    for (auto& [size, face] : bySize) TTF_CloseFont(face);
  }

  TTF_Font* open(int pointSize) {
    if (!file.empty()) return TTF_OpenFontIndex(file.c_str(), pointSize, 0);
    // The stream is a view of `bytes`, not a copy. The 1 below hands it to SDL_ttf, which closes
    // it with the face, or at once if opening fails.
    auto rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontIndexRW(rw, 1, pointSize, 0) : nullptr;
  }

  // Opening one face up front tells a font from any other file at load time.
  bool probe() {
    constexpr int kProbeSize = 16;
    TTF_Font* face = open(kProbeSize);
    // The probe's face is kept, so text at size 16 needs no second opening.
    if (face) bySize.emplace(kProbeSize, face);
    return face != nullptr;
  }

  TTF_Font* at(int pointSize) {
    // Clamped before the lookup, so that 0 and negative sizes share the entry of size 1.
    pointSize = std::max(pointSize, 1);
    if (auto found = bySize.find(pointSize); found != bySize.end()) return found->second;
    if (failedSizes.contains(pointSize)) return nullptr;
    TTF_Font* face = open(pointSize);
    if (!face) {
      Log::error("Font: cannot open " + path + " at size " + std::to_string(pointSize) + ": " + TTF_GetError());
      failedSizes.insert(pointSize);
      return nullptr;
    }
    bySize.emplace(pointSize, face);
    return face;
  }
};

Font::Font(std::string path, std::unique_ptr<Faces> faces) : Asset(std::move(path)), faces_(std::move(faces)) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& file) {
  if (!ttfReady()) return nullptr;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    Log::error("Font: cannot read " + file);
    return nullptr;
  }
  auto faces = std::make_unique<Faces>();
  faces->path = file;
  faces->file = file;
  if (!faces->probe()) {
    Log::error("Font: " + file + " is not a font: " + TTF_GetError());
    return nullptr;
  }
  // The constructor is private, which std::make_shared cannot reach.
  return std::shared_ptr<Font>(new Font(file, std::move(faces)));
}

std::shared_ptr<Font> Font::fromBytes(std::string path, std::vector<uint8_t> bytes) {
  if (!ttfReady()) return nullptr;
  auto faces = std::make_unique<Faces>();
  faces->path = path;
  // The bytes must be in place before the probe, since open() reads them from here.
  faces->bytes = std::move(bytes);
  // Empty data is turned away before SDL_ttf sees it, and the log then says so instead of quoting
  // an SDL error that belongs to some earlier call.
  if (faces->bytes.empty() || !faces->probe()) {
    Log::error("Font: " + path + " is not a font" +
               (faces->bytes.empty() ? std::string(" (empty)") : ": " + std::string(TTF_GetError())));
    return nullptr;
  }
  return std::shared_ptr<Font>(new Font(std::move(path), std::move(faces)));
}

std::shared_ptr<Font> Font::ui() {
  struct Cache {
    std::shared_ptr<Font> font;
    bool tried = false;
  };
  static Cache cache = [] {
    // Registered inside the initialiser, so the hook is added once. A reset empties the cache, and
    // the next call loads the font again.
    Statics::onReset([] { cache = Cache{}; });
    return Cache{};
  }();
  // `tried` is separate from `font` so that a failed load is remembered too.
  if (!cache.tried) {
    cache.tried = true;
    cache.font = load(kUiFontFile);
  }
  return cache.font;
}

int Font::lineHeight(int pointSize) const {
  TTF_Font* face = faces_->at(pointSize);
  return face ? TTF_FontLineSkip(face) : 0;
}

int Font::ascent(int pointSize) const {
  TTF_Font* face = faces_->at(pointSize);
  return face ? TTF_FontAscent(face) : 0;
}

int Font::textWidth(std::string_view text, int pointSize) const {
  TTF_Font* face = faces_->at(pointSize);
  if (!face || text.empty()) return 0;
  int width = 0;
  int height = 0;
  // SDL_ttf wants a terminated string, which a string_view does not promise. The text is measured
  // whole because kerning makes it differ from the sum of its characters.
  if (TTF_SizeUTF8(face, std::string(text).c_str(), &width, &height) != 0) return 0;
  return width;
}

std::vector<std::string> Font::wrap(std::string_view paragraph, int pointSize, float maxWidth) const {
  std::vector<Utf8Char> points = splitUtf8(paragraph);
  auto bytesOf = [&](size_t first, size_t last) {
    return paragraph.substr(points[first].begin, points[last - 1].end - points[first].begin);
  };
  // The most code points from `first` on that fit the width (at least one). The width grows
  // with every added character, so doubling the count until it no longer fits and then halving
  // the gap finds it while measuring only texts about as long as a line: the wrap of a long
  // paragraph costs its length, not the square of it.
  auto fitting = [&](size_t first) {
    const size_t remaining = points.size() - first;
    auto fits = [&](size_t count) {
      return static_cast<float>(textWidth(bytesOf(first, first + count), pointSize)) <= maxWidth;
    };
    size_t low = 1;  // fits, or is the one character a line always holds
    size_t high = 2;
    while (high <= remaining && fits(high)) {
      low = high;
      high *= 2;
    }
    high = std::min(high - 1, remaining);  // the most that may still fit
    while (low < high) {
      size_t middle = (low + high + 1) / 2;
      if (fits(middle)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return low;
  };
  auto breakable = [&](size_t boundary) {  // between points[boundary - 1] and points[boundary]
    return breakableBetween(points[boundary - 1].value, points[boundary].value);
  };

  std::vector<std::string> lines;
  size_t first = 0;
  while (first < points.size()) {
    size_t fit = fitting(first);
    if (first + fit == points.size()) {
      lines.emplace_back(bytesOf(first, points.size()));
      break;
    }
    size_t end = first + fit;
    while (end > first && !breakable(end)) --end;
    if (end == first) end = first + fit;  // one word wider than the line: split it
    size_t lineEnd = end;
    while (lineEnd > first && isSpace(points[lineEnd - 1].value)) --lineEnd;
    lines.emplace_back(lineEnd > first ? bytesOf(first, lineEnd) : std::string_view{});
    first = end;
    while (first < points.size() && isSpace(points[first].value)) ++first;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

TextImage Font::renderLine(std::string_view text, int pointSize) const {
  TTF_Font* face = faces_->at(pointSize);
  if (!face || text.empty()) return {};
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) return {};
  // RGBA32 means the bytes lie in the order R, G, B, A on any platform, as TextImage promises.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(glyphs);
  if (!rgba) return {};
  TextImage image{rgba->w, rgba->h, std::vector<uint8_t>(static_cast<size_t>(rgba->w) * rgba->h * 4)};
  const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
  size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) {
    // Row by row, because a surface's pitch may be larger than width * 4 while the image is
    // tightly packed.
    std::memcpy(image.rgba.data() + y * rowBytes, rows + static_cast<size_t>(y) * rgba->pitch, rowBytes);
  }
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace eng
