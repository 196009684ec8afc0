// The game as a player starts it: the built player from its first frame, the loading screen,
// through to the home screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/PlayerProcess.h"
#include "support/TempDir.h"

namespace {

using testing::HasSubstr;

const PlayerProcess::Environment kQuietMachine = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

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
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  auto at = [picture](int x, int y) {
    return static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
  };
  const uint8_t* plaque = at(200, 300);
  EXPECT_TRUE(plaque[0] > 235 && plaque[1] > 220 && plaque[2] > 190) << "cream at the title";
  const uint8_t* play = at(200, 840);
  EXPECT_GT(play[1], play[0] + 40) << "green at the play button";
  SDL_FreeSurface(picture);
}

}  // namespace
