/*
 * Loads two text files at construction and draws pages of the second as JPEG pictures on request.
 * agreementPage() lays a section out into positioned lines first, which settles the page height,
 * then paints background, bands and text on a surface and encodes it in memory. The finished bytes
 * stay in drawn_, so a page is laid out once. One mutex covers both this cache and the font
 * library, and failures leave as DocumentError.
 */
#include "tools/server/Documents.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";  // fonts-wqy-microhei
constexpr int kMargin = 48;
constexpr int kBandHeight = 72;
constexpr SDL_Color kPaper = {251, 244, 228, 255};
constexpr SDL_Color kBand = {214, 186, 140, 255};
constexpr SDL_Color kInk = {84, 64, 44, 255};
constexpr SDL_Color kFaint = {140, 116, 88, 255};

// Binary mode keeps the bytes as they are, so a line ending in "\r\n" keeps its "\r".
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DocumentError("cannot read '" + file.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only a line that is exactly "---" separates: "a\n---\nb" gives "a\n" and "b\n". There is at
// least one section even for empty text, and a separator on the last line adds an empty one.
std::vector<std::string> sectionsOf(const std::string& text) {
  std::vector<std::string> sections(1);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == "---") {
      sections.emplace_back();
    } else {
      sections.back() += line + '\n';
    }
  }
  return sections;
}

struct FontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Font = std::unique_ptr<TTF_Font, FontCloser>;
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

Font openFont(int size) {
  // The library is started on first use; agreementPage() calls this with its mutex held, so two
  // threads cannot both start it.
  if (!TTF_WasInit() && TTF_Init() != 0)
    throw DocumentError(std::string("cannot start the font library: ") + TTF_GetError());
  Font font(TTF_OpenFont(kFontFile, size));
  if (!font) throw DocumentError(std::string("cannot open the font ") + kFontFile + ": " + TTF_GetError());
  return font;
}

int widthOf(TTF_Font* font, const std::string& text) {
  int width = 0;
  TTF_SizeUTF8(font, text.c_str(), &width, nullptr);
  return width;
}

// Reads the length of a UTF-8 character from its first byte: 'a' gives 1, and 0xE7, which begins
// many Chinese characters, gives 3.
size_t codePointLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Breaks a paragraph into lines no wider than `width`: between words where there are spaces,
// between any two characters in Chinese text.
std::vector<std::string> wrap(TTF_Font* font, const std::string& paragraph, int width) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t at = 0; at < paragraph.size();) {
    // substr() stops at the end of the text, so a character cut short there does not carry `at`
    // past the end.
    std::string glyph = paragraph.substr(at, codePointLength(static_cast<unsigned char>(paragraph[at])));
    at += glyph.size();
    if (line.empty() && glyph == " ") continue;
    if (widthOf(font, line + glyph) <= width) {
      line += glyph;
      continue;
    }
    // Reached when the glyph no longer fits. If "the quick br" fills the width and "o" comes next,
    // "the quick" is pushed and the new line starts as "bro", keeping the word whole.
    size_t space = line.rfind(' ');
    bool latin = static_cast<unsigned char>(glyph[0]) < 0x80 && glyph != " ";
    if (latin && space != std::string::npos && space > 0) {
      lines.push_back(line.substr(0, space));
      line = line.substr(space + 1) + glyph;
    } else {
      // Chinese characters, and words with no space before them on the line, are cut right here; a
      // space that does not fit is dropped instead of starting the next line.
      lines.push_back(line);
      line = glyph == " " ? "" : glyph;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The font is borrowed, so the Font objects in agreementPage() must outlive the lines.
struct Line {
  TTF_Font* font;
  std::string text;
  int x, y;
  SDL_Color color;
};

void draw(SDL_Surface* page, const Line& line) {
  // SDL_ttf reports an error for text of zero width, so an empty heading would otherwise fail the
  // whole page.
  if (line.text.empty()) return;
  Surface drawn(TTF_RenderUTF8_Blended(line.font, line.text.c_str(), line.color));
  if (!drawn) throw DocumentError(std::string("cannot draw a line of text: ") + TTF_GetError());
  SDL_Rect where = {line.x, line.y, drawn->w, drawn->h};
  SDL_BlitSurface(drawn.get(), nullptr, page, &where);
}

void fill(SDL_Surface* page, SDL_Rect area, SDL_Color color) {
  SDL_FillRect(page, &area, SDL_MapRGB(page->format, color.r, color.g, color.b));
}

std::string jpegOf(SDL_Surface* page) {
  // The memory stream cannot grow, so the buffer is sized for raw pixels plus a reserve: a page
  // 640 by 1000 gets 1,920,000 + 65,536 bytes.
  std::string file(static_cast<size_t>(page->w) * page->h * 3 + 65536, '\0');
  SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
  // The 0 leaves the stream open after saving, because its position is still needed below to cut
  // the buffer to the bytes written.
  if (!out || IMG_SaveJPG_RW(page, out, 0, 90) != 0) {
    if (out) SDL_RWclose(out);
    throw DocumentError(std::string("cannot write a JPEG picture: ") + IMG_GetError());
  }
  file.resize(static_cast<size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  return file;
}

}  // namespace

Documents::Documents(const std::filesystem::path& folder, int pages)
    : privacyPolicy_(readText(folder / "privacypolicy.txt")),
      sections_(sectionsOf(readText(folder / "agreement.txt"))),
      pages_(pages) {
  // All 12 sections must be there even when fewer pages are served.
  if (sections_.size() != kMaxPages) {
    throw DocumentError("'" + (folder / "agreement.txt").string() + "' holds " + std::to_string(sections_.size()) +
                        " sections instead of 12");
  }
}

std::string Documents::agreementPage(int page) {
  // Held through the whole drawing, so simultaneous requests for one page draw it once, and the
  // others find it in drawn_.
  std::lock_guard lock(mutex_);
  if (auto found = drawn_.find(page); found != drawn_.end()) return found->second;
  Font heading = openFont(30), body = openFont(22), small = openFont(18);

  // The section's lines first, so that the page is as tall as its text.
  std::vector<Line> lines;
  // Pages count from 1 and sections from 0.
  std::istringstream paragraphs(sections_[static_cast<size_t>(page - 1)]);
  std::string title;
  std::getline(paragraphs, title);
  int y = kBandHeight + 32;
  lines.push_back({heading.get(), title, kMargin, y, kInk});
  y += TTF_FontLineSkip(heading.get()) + 12;
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    // The first byte decides for the whole paragraph: ASCII means the small, faint English style.
    // An empty paragraph wraps to no lines and adds just the 18-pixel gap.
    bool english = !paragraph.empty() && static_cast<unsigned char>(paragraph[0]) < 0x80;
    TTF_Font* font = english ? small.get() : body.get();
    for (std::string& text : wrap(font, paragraph, kPageWidth - 2 * kMargin)) {
      lines.push_back({font, std::move(text), kMargin, y, english ? kFaint : kInk});
      y += TTF_FontLineSkip(font) + 6;
    }
    y += 18;
  }
  int height = y + 40;

  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, kPageWidth, height, 24, SDL_PIXELFORMAT_RGB24));
  if (!surface) throw DocumentError(std::string("cannot make a page: ") + SDL_GetError());
  SDL_Surface* canvas = surface.get();
  fill(canvas, {0, 0, kPageWidth, height}, kPaper);
  fill(canvas, {0, 0, kPageWidth, kBandHeight}, kBand);
  fill(canvas, {kMargin, height - 24, kPageWidth - 2 * kMargin, 2}, kBand);
  std::string number = std::to_string(page) + " / " + std::to_string(pages_);
  draw(canvas, {body.get(), "用户协议  User Agreement", kMargin, 22, kInk});
  // Right-aligned to the margin: a number 60 pixels wide starts at 640 - 48 - 60 = 532.
  draw(canvas, {small.get(), number, kPageWidth - kMargin - widthOf(small.get(), number), 26, kInk});
  for (const Line& line : lines) draw(canvas, line);
  // The picture is encoded before the map entry is made, so a failure leaves no empty page behind
  // and the next request draws again.
  return drawn_[page] = jpegOf(canvas);
}
