// The game as a player starts it: the built player from its first frame, the loading screen,
// through to the home screen, and on through play to the board, with the back key on the way.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "app/PlayerProcess.h"
#include "support/TempDir.h"

namespace {

using testing::HasSubstr;

const PlayerProcess::Environment kQuietMachine = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

// A screenshot of the player, as RGBA pixels.
class Picture {
 public:
  explicit Picture(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool loaded() const { return surface_ != nullptr; }
  const uint8_t* at(int x, int y) const {
    return static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  }
  // The pixels of row `y` that are clearly green: the length of a green bar drawn across it.
  int greenOnRow(int y) const {
    int green = 0;
    for (int x = 0; x < surface_->w; ++x) {
      const uint8_t* p = at(x, y);
      green += p[1] > p[0] + 40 && p[1] > p[2] + 40;
    }
    return green;
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

TEST(StartUp, ThePlayerDrawsTheLoadingScreenFirstAndReachesTheHomeScreenByItself) {
  TempDir dir;
  const std::string log = (dir.path() / "run.log").string();
  const std::string shot = (dir.path() / "home.png").string();
  auto exit = runPlayer(dir.path(), {"--headless", "--frames", "90", "--seed", "1", "--log", log, "--screenshot", shot},
                        kQuietMachine);
  ASSERT_EQ(exit.status, 0) << exit.err;
  EXPECT_THAT(exit.err, testing::Not(HasSubstr("could not be loaded")));
  const std::string lines = readFile(log);
  const size_t firstFrame = lines.find("pondro: first frame drawn");
  const size_t sdk = lines.find("TesmerSDKManager:");
  const size_t home = lines.find("G1_Pondro_Home: on level 1");
  ASSERT_NE(firstFrame, std::string::npos) << lines;
  ASSERT_NE(home, std::string::npos) << lines;
  EXPECT_LT(firstFrame, sdk) << "the SDK starts behind the first frame";
  EXPECT_LT(sdk, home);

  // The last frame is the home screen at 720 × 1560: the cream title plaque high up, the green
  // play button below the centre.
  Picture picture(shot);
  ASSERT_TRUE(picture.loaded()) << IMG_GetError();
  const uint8_t* plaque = picture.at(200, 300);
  EXPECT_TRUE(plaque[0] > 235 && plaque[1] > 220 && plaque[2] > 190) << "cream at the title";
  const uint8_t* play = picture.at(200, 840);
  EXPECT_GT(play[1], play[0] + 40) << "green at the play button";
}

// Played through the real input at 720 × 1280 on a first day: the sign-in opens by itself and the
// back key closes it; the back key then asks before quitting, and "no" stays; play opens the board,
// whose clock (the green bar of the top bar) stands until a tile is tapped; there the back key
// pauses in the settings.
TEST(StartUp, FromTheLoadingScreenThroughTheHomeScreenToTheBoardAsAPlayerGoes) {
  TempDir dir;
  const auto shot = [&](const char* name) { return (dir.path() / name).string(); };
  const std::string script = (dir.path() / "play.txt").string();
  std::string steps = R"(wait-for Canvas/signPage/panel/btnGet
wait 30
key back
wait 30
key back
wait-for Canvas/quitDia/panel/cancel
wait 30
tap Canvas/quitDia/panel/cancel
wait 30
press enterGame
wait-for Canvas/topUI
wait 90
shot DIR/dealt.png
wait 180
shot DIR/untouched.png
tap 130 200
wait 1200
shot DIR/played.png
key back
wait-for Canvas/setting/panel/continue
)";
  for (size_t at; (at = steps.find("DIR")) != std::string::npos;) steps.replace(at, 3, dir.path().string());
  std::ofstream(script) << steps;
  const std::string log = (dir.path() / "run.log").string();
  // Some 1800 frames drawn at 720 × 1280: time enough for a slow (sanitizer) build.
  auto exit = PlayerProcess(dir.path(),
                            {"--headless", "--size", "720x1280", "--seed", "1", "--lang", "en", "--now",
                             "2026-03-01T12:00", "--log", log, "--script", script},
                            kQuietMachine)
                  .wait(std::chrono::minutes(3));
  const std::string lines = readFile(log);
  ASSERT_EQ(exit.status, 0) << exit.err << lines;
  EXPECT_THAT(lines, HasSubstr("===btnCall:enterGame"));
  EXPECT_THAT(lines, HasSubstr("跳转场景完成"));
  EXPECT_THAT(lines, HasSubstr("G1_Pondro_Game: level 1 dealt with 96 tiles"));

  constexpr int kClockRow = 95;
  Picture dealt(shot("dealt.png")), untouched(shot("untouched.png")), played(shot("played.png"));
  ASSERT_TRUE(dealt.loaded() && untouched.loaded() && played.loaded()) << IMG_GetError();
  const int full = dealt.greenOnRow(kClockRow);
  EXPECT_GT(full, 250) << "the clock's bar runs across the top bar, beside the time left";
  EXPECT_EQ(untouched.greenOnRow(kClockRow), full) << "three seconds without a tap: the clock stands";
  EXPECT_LT(played.greenOnRow(kClockRow), full - 3) << "twenty seconds after the first tap: the bar has shrunk";
}

}  // namespace
