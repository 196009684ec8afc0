// The resource tree the build generates: what the game loads by name must be there, tell apart,
// sound right and come out the same on every run.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The path comes from the build as a macro. The tests only read this tree; the generator runs
// below write to temporary folders.
const fs::path kTree = GENERATED_ASSETS;

// Pixels lie row after row, four bytes each in the order red, green, blue, alpha, with no padding
// between rows.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  // Does no range check, so callers compare sizes first or loop within them. In a picture 128
  // wide, (64, 74) starts at byte (74 * 128 + 64) * 4 = 38144; index 3 of the result is the alpha.
  const uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

// Empty when the file cannot be read or converted; the tests then print IMG_GetError for the
// reason.
std::optional<Picture> loadPicture(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  // RGBA32 is SDL's name for the byte order R, G, B, A on any machine, which the fixed offsets in
  // the tests depend on.
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  // The conversion made its own copy, so the loaded surface can go. SDL_FreeSurface accepts null,
  // which covers a failed load.
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  Picture picture{rgba->w, rgba->h, {}};
  for (int y = 0; y < rgba->h; ++y) {
    // A surface's pitch may be larger than width * 4, so rows are copied one at a time to leave
    // the padding out.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    picture.rgba.insert(picture.rgba.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return picture;
}

// Samples of several channels are interleaved, so the length divides by both rate and channels:
// 44100 samples at 44100 Hz in mono are one second.
struct Sound {
  SDL_AudioSpec spec{};
  std::vector<int16_t> samples;
  double seconds() const { return static_cast<double>(samples.size()) / spec.freq / spec.channels; }
};

std::optional<Sound> loadSound(const fs::path& file) {
  Sound sound;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &sound.spec, &buffer, &length)) return std::nullopt;
  // Takes two bytes per sample whatever the file says, so the values mean something only for
  // 16-bit sound. The test on sounds checks spec.format for that reason.
  sound.samples.resize(length / 2);
  std::copy_n(buffer, sound.samples.size() * 2, reinterpret_cast<Uint8*>(sound.samples.data()));
  // SDL allocated the buffer, so SDL has to free it, after the samples have been copied out.
  SDL_FreeWAV(buffer);
  return sound;
}

// A file that cannot be opened gives an empty string, so a missing copy shows up as a difference
// when contents are compared.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GeneratorRun {
  int status;
  std::string output;
};

// The arguments pass through a shell unquoted, so spaces separate them and paths must not contain
// any. Standard error is merged into the output, where the tests look for messages.
GeneratorRun runGenerator(const std::string& args) {
  const std::string command = std::string(ASSETGEN) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer;
  while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  // pclose returns a wait status, not the exit code. A generator killed by a signal counts as -1,
  // which matches none of the expected codes.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A coarse look at a tile's picture: the mean colour of each cell of an 8 × 8 grid laid over the
// middle of its face, where the picture is drawn.
using Signature = std::array<float, 8 * 8 * 3>;

// Averages over x 16 to 111 and y 13 to 108, so the picture must reach at least that far. Pixel
// (30, 40) of that area falls in column 2, row 3, cell 26, whose colours start at index 78. Each
// of a cell's 144 pixels adds 1/144 of its value, which sums to the mean.
Signature signatureOf(const Picture& tile) {
  constexpr int kLeft = 16, kTop = 13, kCell = 12;
  Signature signature{};
  for (int y = 0; y < 8 * kCell; ++y) {
    for (int x = 0; x < 8 * kCell; ++x) {
      const uint8_t* pixel = tile.at(kLeft + x, kTop + y);
      const size_t cell = static_cast<size_t>((y / kCell) * 8 + x / kCell) * 3;
      for (size_t c = 0; c < 3; ++c) signature[cell + c] += static_cast<float>(pixel[c]) / (kCell * kCell);
    }
  }
  return signature;
}

// Mean difference per colour value, from 0 (the same) to 255.
float distance(const Signature& a, const Signature& b) {
  // The sum is spread over 192 values. One cell going from black to white adds 765 / 192, about 4,
  // so passing the threshold of 6 takes a difference in more than one cell.
  float sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<float>(a.size());
}

// The standard deviation of brightness over the same 96 by 96 area that signatureOf reads. A flat
// colour gives 0; half the pixels at 0 and half at 200 give 100.
float luminanceSpread(const Picture& tile) {
  std::vector<float> values;
  for (int y = 13; y < 109; ++y) {
    for (int x = 16; x < 112; ++x) {
      const uint8_t* p = tile.at(x, y);
      // The weights add up to 1, so the brightness stays between 0 and 255.
      values.push_back(0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]);
    }
  }
  float mean = 0, square = 0;
  for (float v : values) mean += v / static_cast<float>(values.size());
  for (float v : values) square += (v - mean) * (v - mean) / static_cast<float>(values.size());
  return std::sqrt(square);
}

TEST(GeneratedTiles, FortyFourTilePicturesThatTellApart) {
  std::vector<Signature> signatures;
  for (int n = 1; n <= 44; ++n) {
    const auto tile = loadPicture(kTree / "G1_Pondro/res/link" / (std::to_string(n) + ".png"));
    ASSERT_TRUE(tile) << "tile " << n << ": " << IMG_GetError();
    // The fixed sampling areas below read without range checks, so a wrong size has to end the
    // test here.
    ASSERT_EQ(tile->width, 128) << "tile " << n;
    ASSERT_EQ(tile->height, 128) << "tile " << n;
    // A rounded face on a transparent ground, with a picture on it rather than a blank face.
    EXPECT_EQ(tile->at(0, 0)[3], 0) << "tile " << n;
    EXPECT_EQ(tile->at(64, 64)[3], 255) << "tile " << n;
    // A blank face spreads by about 5; the sparest pictures, banana and ice cream, by 24.
    EXPECT_GT(luminanceSpread(*tile), 15) << "tile " << n;
    signatures.push_back(signatureOf(*tile));
  }
  // The same picture twice differs by 0; the two closest different ones by about 14.
  for (size_t a = 0; a < signatures.size(); ++a) {
    // Starting at a + 1 compares each pair once and no tile with itself: 946 pairs for 44 tiles.
    for (size_t b = a + 1; b < signatures.size(); ++b) {
      EXPECT_GT(distance(signatures[a], signatures[b]), 6) << "tiles " << a + 1 << " and " << b + 1 << " look alike";
    }
  }
}

// The album shows a picture not met yet greyed: the same tile drained of colour, its outline
// still there to tell what it is.
TEST(GeneratedTiles, EveryTileHasAGreyedCopyThatKeepsItsOutline) {
  for (int n = 1; n <= 44; ++n) {
    const std::string file = std::to_string(n) + ".png";
    const auto tile = loadPicture(kTree / "G1_Pondro/res/link" / file);
    const auto grey = loadPicture(kTree / "G1_Pondro/res/link/grey" / file);
    ASSERT_TRUE(tile && grey) << "tile " << n << ": " << IMG_GetError();
    ASSERT_EQ(grey->width, tile->width) << "tile " << n;
    ASSERT_EQ(grey->height, tile->height) << "tile " << n;
    int colourful = 0;
    for (int y = 0; y < grey->height; ++y) {
      for (int x = 0; x < grey->width; ++x) {
        const uint8_t* p = grey->at(x, y);
        ASSERT_EQ(p[3], tile->at(x, y)[3]) << "tile " << n << " keeps its shape";
        // Counts visible pixels whose strongest and weakest colour differ by more than 20: (120,
        // 110, 105) passes as grey, (150, 120, 100) counts. Fully transparent pixels are left out,
        // as their colour does not show.
        colourful += p[3] > 0 && std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 20;
      }
    }
    EXPECT_EQ(colourful, 0) << "tile " << n << " is grey";
    // A lower bar than the 15 asked of coloured tiles, but still above the spread of about 5 of a
    // blank face.
    EXPECT_GT(luminanceSpread(*grey), 6) << "tile " << n << " still shows its picture";
  }
}

// A code without a picture shows a tile of its own: the tile's face with a mark in colour (not a
// grey box), which no picture of the album resembles.
TEST(GeneratedTiles, TheUnknownTileIsAColouredMarkOnTheTileFace) {
  const auto unknown = loadPicture(kTree / "G1_Pondro/res/link/unknown.png");
  ASSERT_TRUE(unknown) << IMG_GetError();
  ASSERT_EQ(unknown->width, 128);
  ASSERT_EQ(unknown->height, 128);
  EXPECT_EQ(unknown->at(0, 0)[3], 0);
  EXPECT_GT(luminanceSpread(*unknown), 15) << "a mark, not a blank face";
  // This point must lie on the mark, so moving or reshaping the mark means choosing it anew. In a
  // grey the red and blue values would be equal.
  const uint8_t* stem = unknown->at(64, 74);
  EXPECT_GT(stem[0] - stem[2], 60) << "the mark is brown, not grey";
  const Signature mark = signatureOf(*unknown);
  for (int n = 1; n <= 44; ++n) {
    const auto tile = loadPicture(kTree / "G1_Pondro/res/link" / (std::to_string(n) + ".png"));
    ASSERT_TRUE(tile) << "tile " << n;
    EXPECT_GT(distance(mark, signatureOf(*tile)), 6) << "tile " << n << " looks like the unknown tile";
  }
}

TEST(GeneratedSprites, EverySpriteIsAShapeOnATransparentGround) {
  for (const char* name :
       {"panel",         "btn_green",   "btn_orange",   "btn_blue",     "bar_frame",    "bar_fill",
        "bar_fill_warm", "star",        "coin",         "prop_hint",    "prop_upset",   "prop_bomb",
        "lock",          "tick",        "close",        "clock",        "gift",         "wheel",
        "wheel_pointer", "tile_select", "switch_on",    "switch_off",   "slider_track", "slider_fill",
        "slider_handle", "check_box",   "check_mark",   "toast",        "dialog_panel", "dialog_row",
        "coin_bar",      "btn_plus",    "title_plaque", "level_plaque", "dialog_small", "btn_play",
        "btn_setting",   "btn_wheel",   "btn_store",    "loading_icon"}) {
    const auto sprite = loadPicture(kTree / "G1_Pondro/res/ui" / (std::string(name) + ".png"));
    ASSERT_TRUE(sprite) << name << ": " << IMG_GetError();
    size_t solid = 0, clear = 0;
    // Starts at the first alpha byte and steps from pixel to pixel. Half-transparent edge pixels
    // count as neither solid nor clear, so a fully opaque box and an empty picture both fail.
    for (size_t i = 3; i < sprite->rgba.size(); i += 4) {
      solid += sprite->rgba[i] == 255;
      clear += sprite->rgba[i] == 0;
    }
    EXPECT_GT(solid, 0u) << name;
    EXPECT_GT(clear, 0u) << name;
  }
}

// The level clock's bar turns from green to warm red in its last seconds.
TEST(GeneratedSprites, TheWarmBarFillIsRedWhereTheUsualOneIsGreen) {
  const auto usual = loadPicture(kTree / "G1_Pondro/res/ui/bar_fill.png");
  const auto warm = loadPicture(kTree / "G1_Pondro/res/ui/bar_fill_warm.png");
  ASSERT_TRUE(usual && warm) << IMG_GetError();
  ASSERT_EQ(warm->width, usual->width);
  ASSERT_EQ(warm->height, usual->height);
  // Both bars are sampled at the same point, which is why their sizes are compared first. The
  // bytes widen to int when subtracted, so a wrong colour gives a negative number and not a
  // wrapped one.
  const uint8_t* green = usual->at(200, 24);
  const uint8_t* red = warm->at(200, 24);
  EXPECT_GT(green[1] - green[0], 60);
  EXPECT_GT(red[0] - red[1], 100);
  EXPECT_EQ(red[3], 255);
}

TEST(GeneratedSprites, TheScreensBackgroundCoversEdgeToEdge) {
  const auto background = loadPicture(kTree / "G1_Pondro/res/ui/screen_bg.png");
  ASSERT_TRUE(background) << IMG_GetError();
  // Asserts instead of expecting, so a background with a hole reports its first bad pixel and not
  // thousands of them.
  for (size_t i = 3; i < background->rgba.size(); i += 4) ASSERT_EQ(background->rgba[i], 255) << "pixel " << i / 4;
}

TEST(GeneratedSounds, EveryNameTheGamePlaysSoundsAndNoneClips) {
  size_t totalBytes = 0;
  for (const char* name :
       {"BGM",    "click",    "btn",         "boom_1",     "sucConnection", "connect-fail", "gift_open",  "win",
        "fail",   "dropboom", "little_star", "board_load", "hint",          "shuffle",      "timer_tick", "zhuanpan",
        "reward", "tips",     "bonus",       "box_show",   "change",        "move"}) {
    const fs::path file = kTree / "G1_Pondro/audio" / (std::string(name) + ".wav");
    const auto sound = loadSound(file);
    ASSERT_TRUE(sound) << name << ": " << SDL_GetError();
    EXPECT_EQ(sound->spec.format, AUDIO_S16LSB) << name;
    EXPECT_EQ(sound->spec.freq, 44100) << name;
    EXPECT_EQ(sound->spec.channels, 1) << name;
    if (std::string(name) == "BGM") {
      EXPECT_GE(sound->seconds(), 15) << name;
      EXPECT_LE(sound->seconds(), 30) << name;
    } else {
      EXPECT_GT(sound->seconds(), 0.03) << name;
      EXPECT_LT(sound->seconds(), 2) << name;
    }
    int peak = 0;
    // Worked out as int, because the lowest sample, -32768, has no positive counterpart in 16
    // bits.
    for (int16_t s : sound->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // 32768 / 5 is 6553, so together with the next check the loudest sample must lie between 6554
    // and 31999.
    EXPECT_GT(peak, 32768 / 5) << name << " is nearly silent";
    EXPECT_LT(peak, 32000) << name << " reaches full scale";
    totalBytes += fs::file_size(file);
  }
  // Limits all the sounds together to 4 MiB, 4194304 bytes; a longer piece of music uses up most
  // of that room first.
  EXPECT_LT(totalBytes, 4u << 20);
}

TEST(GeneratedSounds, BackgroundMusicLoopsWithoutAClick) {
  const auto music = loadSound(kTree / "G1_Pondro/audio/BGM.wav");
  ASSERT_TRUE(music) << SDL_GetError();
  const auto& s = music->samples;
  std::vector<int> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The 99th percentile of the steps between neighbouring samples: of 1000 sorted steps, the one
  // at index 990. Taking it instead of the maximum keeps a few sharp attacks from excusing an
  // audible jump at the seam.
  const int usualStep = steps[steps.size() * 99 / 100];
  // From the last sample back to the first is a step like any other of the music.
  EXPECT_LE(std::abs(s.front() - s.back()), usualStep);
}

TEST(GeneratedTree, HoldsTheUiFontFromItsPackage) {
  const std::string font = bytesOf(kTree / "TesmerSDK/fonts/wqy-microhei.ttc");
  EXPECT_GT(font.size(), 1u << 20);
  // "ttcf" is the tag that opens a TrueType collection, so a single font under this name would
  // fail.
  EXPECT_EQ(font.substr(0, 4), "ttcf");
}

TEST(Generator, WritesTheSameBytesEveryRun) {
  TempDir out;
  const GeneratorRun run = runGenerator("--out " + out.path().string());
  ASSERT_EQ(run.status, 0) << run.output;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const fs::path relative = fs::relative(entry.path(), out.path());
    // Compared inside EXPECT_TRUE so that a failure prints the file's name and not two binary
    // contents.
    EXPECT_TRUE(bytesOf(entry.path()) == bytesOf(kTree / relative)) << relative << " differs from the build's copy";
  }
  // The loop above sees only what this run wrote, so a file the run left out is caught by the
  // count, 220 in all. Whoever adds an asset has to raise its term here and keep the message in
  // step.
  EXPECT_EQ(files, 44u + 44u + 1u + 28u + 4u + 21u + 23u + 16u + 9u + 22u + 1u + 6u + 1u)
      << "tiles, their greyed copies, the unknown tile, UI sprites, dialog sprites, board sprites, "
         "settings/store/lucky-box sprites, reward "
         "sprites, screen sprites, sounds, the UI font, age icons in two languages, the privacy icon";
}

TEST(Generator, BadInputFailsWithOneClearLine) {
  TempDir scratch;
  // Begins with a space, so that each case can append further flags to it.
  const std::string out = " --out " + scratch.path().string() + "/out";
  const std::string notAFont = scratch.write("notes.ttf", "not a font").string();
  // Exit status 1 stands for a file that cannot be used, 2 for a wrong command line. The message
  // is looked for as a part of the output, so the text around it may change.
  const struct {
    std::string args;
    int status;
    std::string says;
  } kCases[] = {
      {out + " --emoji-font " + scratch.path().string() + "/missing.ttf", 1, "cannot open the emoji font"},
      {out + " --emoji-font " + notAFont, 1, "cannot open the emoji font"},
      {out + " --ui-font " + scratch.path().string() + "/missing.ttc", 1, "cannot copy the UI font"},
      {out + " --colour red", 2, "unknown flag --colour"},
      {out + " --sheet", 2, "--sheet needs a value"},
      {"", 2, "--out DIR is required"},
  };
  for (const auto& c : kCases) {
    const GeneratorRun run = runGenerator(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
}

}  // namespace
