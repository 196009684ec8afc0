// Runs the built player as a user would and checks its exit status, its output and the picture
// it draws.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

struct Run {
  int status;
  std::string output;
};

// A file or folder of this test process's own: CTest runs the cases side by side.
std::string ownPath(const std::string& name) { return ::testing::TempDir() + name + "-" + std::to_string(::getpid()); }

// The player's progress goes to a folder of the test's, never to the user's own.
Run runPlayer(const std::string& args, const std::string& environment = "") {
  std::string dataDir = ownPath("pondro-player-data");
  std::string command = environment + " " + PONDRO_PLAYER + " --data-dir " + dataDir + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer;
  while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(Player, RunsHeadlessForTheGivenFrames) {
  auto run = runPlayer("--headless --frames 30 --seed 1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("stopped after 30 frames"), std::string::npos) << run.output;
}

TEST(Player, AnswersHelpAndVersion) {
  auto help = runPlayer("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  auto version = runPlayer("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("pondro ", 0), 0u) << version.output;
}

TEST(Player, BadFlagPrintsOneLineAndExitsWithTwo) {
  auto run = runPlayer("--frames lots");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "pondro: --frames needs a whole number of 0 or more, got 'lots'\n");
}

TEST(Player, WritesTheLogFile) {
  std::string path = ownPath("pondro-log-test") + ".log";
  std::remove(path.c_str());
  auto run = runPlayer("--headless --frames 1 --log " + path);
  ASSERT_EQ(run.status, 0) << run.output;
  FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::array<char, 512> line{};
  std::string contents(line.data(), std::fread(line.data(), 1, line.size(), file));
  std::fclose(file);
  EXPECT_NE(contents.find("[debug] pondro: stopped after 1 frames"), std::string::npos) << contents;
}

TEST(Player, PlaysOnWithoutASoundDevice) {
  auto run = runPlayer("--headless --frames 10", "SDL_AUDIODRIVER=no-such-driver");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("no audio device"), std::string::npos) << run.output;
}

TEST(Player, RefusesAnUnknownOrBrokenFirstScene) {
  std::filesystem::path tree = ownPath("pondro-scenes");
  std::filesystem::remove_all(tree);
  for (const auto& [file, json] : {
           std::pair{"G1_Pondro/scenes/Home.json", R"({"children": [{"name": "Canvas"}]})"},
           std::pair{"TesmerSDK/scenes/Try.json", R"({"children": [{"components": [{"$type": "Nowhere"}]}]})"},
       }) {
    std::filesystem::create_directories((tree / file).parent_path());
    std::ofstream(tree / file) << json;
  }
  std::string assets = "PONDRO_ASSETS=" + tree.string();

  auto unknown = runPlayer("--headless --frames 1 --scene Away", assets);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.output, "pondro: no scene 'Away'; scenes: Demo, Home, Try\n");
  auto broken = runPlayer("--headless --frames 1 --scene Try", assets);
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.output.find("pondro: scene 'Try' could not be loaded: template TesmerSDK/scenes/Try: Node/Node: "
                               "unknown component 'Nowhere'\n"),
            std::string::npos)
      << broken.output;
  auto home = runPlayer("--headless --frames 1 --scene Home", assets);
  EXPECT_EQ(home.status, 0) << home.output;
  std::filesystem::remove_all(tree);
}

// The demo scene at 720 × 1560, as pondro --headless --screenshot writes it.
class DemoScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string file = ownPath("pondro-demo") + ".png";
    std::remove(file.c_str());
    auto run = runPlayer("--headless --frames 2 --screenshot " + file);
    ASSERT_EQ(run.status, 0) << run.output;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  static void TearDownTestSuite() { SDL_FreeSurface(picture); }

  struct Rgb {
    int r, g, b;
  };
  static Rgb at(int x, int y) {
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

  static inline SDL_Surface* picture = nullptr;
};

TEST_F(DemoScreenshot, ShowsTheTilesInTheirColours) {
  ASSERT_EQ(picture->w, 720);
  ASSERT_EQ(picture->h, 1560);
  // The first tile (the apple) is centred at (66, 550): a cream face around a red picture.
  int red = 0, cream = 0;
  for (int y = 515; y < 585; ++y) {
    for (int x = 31; x < 101; ++x) {
      Rgb c = at(x, y);
      red += c.r > 180 && c.g < 90 && c.b < 90;
      cream += c.r > 235 && c.g > 220 && c.b > 190;
    }
  }
  EXPECT_GT(red, 400) << "the apple";
  EXPECT_GT(cream, 300) << "the tile face";
}

TEST_F(DemoScreenshot, DrawsTheTitleText) {
  // The title's dark glyphs on the light green background, around y = 300.
  int dark = 0;
  for (int y = 260; y < 340; ++y) {
    for (int x = 60; x < 660; ++x) dark += at(x, y).g < 110;
  }
  EXPECT_GT(dark, 2000);
}

TEST_F(DemoScreenshot, FillsTheBarInProportion) {
  // The bar spans x 120 … 600 at y = 1110 and starts 60 % full: its green ends near x 408.
  int lastGreen = 0;
  for (int x = 120; x < 600; ++x) {
    Rgb c = at(x, 1110);
    if (c.g > c.r + 40 && c.g > c.b + 40) lastGreen = x;
  }
  EXPECT_NEAR(lastGreen, 120 + 0.6 * 480, 12);
}

}  // namespace
