// assetgen: draws the game's pictures, synthesises its sounds and copies its fonts into a
// resource tree. The build runs it into its own copy of the tree, so nothing generated is
// ever committed and a fresh clone plays without extra steps.
//
//   assetgen --out DIR [--emoji-font FILE] [--ui-font FILE] [--sheet FILE]
//
// The fonts default to their Debian packages' files (fonts-noto-color-emoji, fonts-wqy-microhei).
// --sheet also writes every tile on one picture, for looking at them side by side.
// Exit status: 0 when everything was written, 1 when an input or a write failed, 2 on bad
// arguments.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "tools/assetgen/AgeIcons.h"
#include "tools/assetgen/BoardSprites.h"
#include "tools/assetgen/DialogSprites.h"
#include "tools/assetgen/EmojiFont.h"
#include "tools/assetgen/MetaSprites.h"
#include "tools/assetgen/RewardSprites.h"
#include "tools/assetgen/Placeholder.h"
#include "tools/assetgen/Png.h"
#include "tools/assetgen/PrivacyIcon.h"
#include "tools/assetgen/ScreenSprites.h"
#include "tools/assetgen/Sounds.h"
#include "tools/assetgen/Synth.h"
#include "tools/assetgen/Tiles.h"
#include "tools/assetgen/UiSprites.h"
#include "tools/assetgen/Wav.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path out;
  fs::path emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
  fs::path uiFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  fs::path sheet;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    fs::path Options::*const field = flag == "--out"          ? &Options::out
                                     : flag == "--emoji-font" ? &Options::emojiFont
                                     : flag == "--ui-font"    ? &Options::uiFont
                                     : flag == "--sheet"      ? &Options::sheet
                                                              : nullptr;
    if (!field) {
      eng::Log::error("assetgen: unknown flag " + flag);
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      eng::Log::error("assetgen: " + flag + " needs a value");
      return std::nullopt;
    }
    options.*field = argv[++i];
  }
  if (options.out.empty()) {
    eng::Log::error("assetgen: --out DIR is required");
    return std::nullopt;
  }
  return options;
}

// SDL_ttf and SDL_image for the length of the run.
class Libraries {
 public:
  Libraries() : ready_(TTF_Init() == 0) {
    if (!ready_) eng::Log::error(std::string("assetgen: cannot start SDL_ttf (") + TTF_GetError() + ")");
    IMG_Init(IMG_INIT_PNG);
  }
  ~Libraries() {
    IMG_Quit();
    if (ready_) TTF_Quit();
    SDL_Quit();
  }
  Libraries(const Libraries&) = delete;
  Libraries& operator=(const Libraries&) = delete;
  bool ready() const { return ready_; }

 private:
  bool ready_;
};

bool writeTiles(const Options& options) {
  const auto font = assetgen::EmojiFont::open(options.emojiFont);
  if (!font) return false;
  const auto tiles = assetgen::drawTiles(*font);
  if (!tiles) return false;
  const fs::path folder = options.out / "G1_Pondro/res/link";
  for (size_t i = 0; i < tiles->size(); ++i) {
    const std::string file = std::to_string(i + 1) + ".png";
    if (!assetgen::savePng((*tiles)[i], folder / file)) return false;
    if (!assetgen::savePng(assetgen::greyedTile((*tiles)[i]), folder / "grey" / file)) return false;
  }
  if (!assetgen::savePng(assetgen::drawUnknownTile(), folder / "unknown.png")) return false;
  return options.sheet.empty() || assetgen::savePng(assetgen::contactSheet(*tiles, 8), options.sheet);
}

bool writeUiSprites(const Options& options) {
  const fs::path folder = options.out / "G1_Pondro/res/ui";
  for (const auto& sprites : {assetgen::drawUiSprites(), assetgen::drawDialogSprites(), assetgen::drawBoardSprites(), assetgen::drawMetaSprites(), assetgen::drawRewardSprites(),
        assetgen::drawScreenSprites()}) {
    for (const auto& sprite : sprites) {
      if (!assetgen::savePng(sprite.picture, folder / (sprite.name + ".png"))) return false;
    }
  }
  return true;
}

bool writeAgeIcons(const Options& options) {
  const auto icons = assetgen::drawAgeIcons(options.uiFont);
  if (!icons) return false;
  const fs::path folder = options.out / "TesmerSDK/image/ageAppropriate";
  for (const auto& icon : *icons) {
    if (!assetgen::savePng(icon.picture, folder / (icon.name + ".png"))) return false;
  }
  return true;
}

bool writeSounds(const Options& options) {
  const fs::path folder = options.out / "G1_Pondro/audio";
  for (const auto& sound : assetgen::synthesiseSounds()) {
    if (!assetgen::saveWav(sound.pcm, assetgen::kSampleRate, folder / (sound.name + ".wav"))) return false;
  }
  return true;
}

// The UI font comes from its Debian package as it stands, under the name the game asks for.
bool copyUiFont(const Options& options) {
  const fs::path target = options.out / "TesmerSDK/fonts/wqy-microhei.ttc";
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  fs::copy_file(options.uiFont, target, fs::copy_options::overwrite_existing, error);
  if (error) {
    eng::Log::error("assetgen: cannot copy the UI font " + options.uiFont.string() + " (" + error.message() + ")");
  }
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) return 2;
  Libraries libraries;
  if (!libraries.ready()) return 1;
  const bool written = writeTiles(*options) && writeUiSprites(*options) && writeSounds(*options) &&
                       copyUiFont(*options) && writeAgeIcons(*options) && assetgen::writePrivacyIcon(options->out);
  return written ? 0 : 1;
}
