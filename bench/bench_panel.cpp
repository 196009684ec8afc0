// A panel opened by name, as every panel of the game is opened: from showUiPrefab until the
// frame that first shows it. The panel is a sign-in page of 45 nodes (pictures, labels in the
// current language, buttons, a nested close button); its template has been loaded before, as it
// has after a panel's first opening.
//
// The template arrives two frames after the call. Without pixels, the figure is the work of the
// game and the engine: the frames, the copy of the template, its components' wake and start,
// the labels and the layout. With the software renderer it also holds the drawing of both frames
// into a 720 × 1280 picture, which is nearly all of it (the SDL software blitter fills every
// pixel, the full-screen dimming mask included) and the same for any screen of that size; on a
// device that drawing is the graphics processor's.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "game/GameTypes.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// Opens the panel and steps the world until the frame in which it was made, and so drawn; the
// frames it took.
int openPanel(eng::World& world, eng::Node*& panel) {
  panel = nullptr;
  G1_Pondro_Global::showUiPrefab("benchPanel", true, [&panel](eng::Node* node) { panel = node; });
  int frames = 0;
  while (!panel) {
    world.step(kFrame);
    ++frames;
  }
  return frames;
}

void showUiPrefabToFirstFrame(benchmark::State& state, eng::RenderTarget target) {
  eng::World world;
  eng::registerEngineTypes();
  registerGameTypes();
  world.service<eng::Resources>().setRoots({PONDRO_SOURCE_ASSETS, PONDRO_GENERATED_ASSETS, PONDRO_BENCH_ASSETS});
  if (!world.service<eng::Renderer>().open({.target = target, .width = 720, .height = 1280})) {
    state.SkipWithError("no such renderer here");
    return;
  }
  TesmerSDK_GlobalValue::GameName = "G1_Pondro";
  G1_Pondro_i18nMgr::setLanguage("zh");
  eng::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  canvas->addComponent<eng::CanvasScaler>();

  eng::Node* panel = nullptr;
  openPanel(world, panel);  // loads the template, its pictures and the font
  panel->destroy();
  world.step(kFrame);

  int frames = 0;
  for (auto _ : state) {
    frames += openPanel(world, panel);
    state.PauseTiming();
    panel->destroy();
    world.step(kFrame);
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}

void BM_ShowUiPrefabToFirstFrame(benchmark::State& state) { showUiPrefabToFirstFrame(state, eng::RenderTarget::None); }
BENCHMARK(BM_ShowUiPrefabToFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_ShowUiPrefabToFirstFrameDrawnInSoftware(benchmark::State& state) {
  showUiPrefabToFirstFrame(state, eng::RenderTarget::Offscreen);
}
BENCHMARK(BM_ShowUiPrefabToFirstFrameDrawnInSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
