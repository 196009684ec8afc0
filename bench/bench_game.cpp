// The board scene as the player runs it, drawn by the software renderer:
//
//   BM_BoardFrame       one frame of a full board (96 tiles) with a link line and 20 stars in
//                       flight, at 720 × 1280;
//   BM_IdleBoardFrame   one frame of the same board in which nothing moves: the player waiting
//                       for a tap;
//   BM_AutoplayLevel    a whole level played by the autoplay, from the scene's load through the
//                       deal to the win page, at the player's default 720 × 1560; the counter
//                       "frames" is its length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include "app/Autoplay.h"
#include "app/PlayerTypes.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "game/level/G1_Pondro_Game.h"
#include "game/meta/G1_Pondro_i18nMgr.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kStars = 20;

G1_Pondro_Game* board(eng::World& world) {
  eng::Node* canvas = world.find("Canvas");
  return canvas ? canvas->getComponent<G1_Pondro_Game>() : nullptr;
}

// The board scene loading in `world`, drawn offscreen at `width` × `height`. False when no
// software renderer can be had.
bool loadBoard(eng::World& world, int width, int height) {
  registerPlayerTypes();
  eng::Random::seed(1);
  auto& resources = world.service<eng::Resources>();
  resources.setRoots({PONDRO_SOURCE_ASSETS, PONDRO_GENERATED_ASSETS});
  world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes"}));
  if (!world.service<eng::Renderer>().open(
          {.target = eng::RenderTarget::Offscreen, .width = width, .height = height})) {
    return false;
  }
  G1_Pondro_i18nMgr::setLanguage("zh");
  world.scenes().loadScene("G1_Pondro_Game");
  return true;
}

// The same, its first level dealt and its tiles popped in.
bool openBoard(eng::World& world, int width, int height) {
  if (!loadBoard(world, width, height)) return false;
  while (!board(world) || board(world)->levelRun().serial == 0) world.step(kFrame);
  for (int frame = 0; frame < 90; ++frame) world.step(kFrame);
  return true;
}

int starsInFlight(const G1_Pondro_Game& game) {
  int flying = 0;
  for (const auto& star : game.flyStartWrap->children()) flying += star->activeSelf();
  return flying;
}

void BM_BoardFrame(benchmark::State& state) {
  eng::World world;
  if (!openBoard(world, 720, 1280)) {
    state.SkipWithError("no software renderer here");
    return;
  }
  G1_Pondro_Game& game = *board(world);
  game.drawLineOnTowPoint({0, 2}, {0, 7}, false, false);  // a line that stays
  Path cells;
  for (int m = 1; m <= kStars / 2; ++m) cells.insert(cells.end(), {Pos{6, m % 9}, Pos{7, m % 9}});
  for (auto _ : state) {
    // Stars land after about a second; new ones keep twenty in the air.
    if (const int missing = kStars - starsInFlight(game); missing > 0) {
      game.flyStar(Path(cells.begin(), cells.begin() + missing));
    }
    world.step(kFrame);
  }
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

void BM_IdleBoardFrame(benchmark::State& state) {
  eng::World world;
  if (!openBoard(world, 720, 1280)) {
    state.SkipWithError("no software renderer here");
    return;
  }
  for (auto _ : state) world.step(kFrame);
}
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMillisecond);

void BM_AutoplayLevel(benchmark::State& state) {
  int64_t frames = 0;
  int64_t levels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    eng::World world;
    if (!loadBoard(world, 720, 1560)) {
      state.SkipWithError("no software renderer here");
      return;
    }
    std::ostringstream lines;
    startAutoplay(world, 1, lines);
    state.ResumeTiming();
    while (!autoplayFinished(world)) world.step(kFrame);
    state.PauseTiming();
    frames += static_cast<int64_t>(world.time().frameCount);
    ++levels;
    world.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(levels));
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond);

void BM_LevelStartFrame(benchmark::State& state) {
  constexpr int kLevels = 3;
  constexpr uint64_t kStartFrames = 120;
  std::vector<double> frames;
  for (auto _ : state) {
    eng::World world;
    if (!loadBoard(world, 720, 1560)) {
      state.SkipWithError("no software renderer here");
      return;
    }
    std::ostringstream lines;
    startAutoplay(world, kLevels, lines);
    double longest = 0;
    int serial = 0;
    uint64_t startFrame = 0;
    while (!autoplayFinished(world)) {
      const auto begin = std::chrono::steady_clock::now();
      world.step(kFrame);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      if (G1_Pondro_Game* game = board(world); game && game->levelRun().serial != serial) {
        serial = game->levelRun().serial;
        startFrame = world.time().frameCount;
      }
      if (serial > 0 && world.time().frameCount <= startFrame + kStartFrames) {
        longest = std::max(longest, seconds);
        frames.push_back(seconds);
      }
    }
    state.SetIterationTime(longest);
    world.reset();
  }
  std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
  if (!frames.empty()) state.counters["median_ms"] = frames[frames.size() / 2] * 1000;
}
BENCHMARK(BM_LevelStartFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
