// Frames of the software renderer into a 720 × 1280 picture:
// - the board (bench/assets' still board scene: 96 tile pictures, a link line, 20 stars, the
//   clock bar, labels and prop buttons), drawn whole; a frame in which nothing changed (the whole
//   world step); a frame in which only the clock bar moves, as while the level clock runs; a
//   frame in which a button pulses over it;
// - a tile picture resampled to the size it is drawn at;
// - a scene of 300 nodes (100 tile pictures, 200 labels and boxes) drawn whole;
// - the same scene in a window, with the renderer the machine gets (run under a desktop or Xvfb).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resample.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60;

std::shared_ptr<eng::Sprite> tileSprite() {
  std::vector<uint8_t> pixels(128 * 128 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = static_cast<uint8_t>(i % 251);
    pixels[i + 1] = 180;
    pixels[i + 2] = 90;
    pixels[i + 3] = 255;
  }
  return std::make_shared<eng::Sprite>("bench/tile", 128, 128, std::move(pixels));
}

void buildScene(eng::World& world) {
  eng::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  auto sprite = tileSprite();
  for (int i = 0; i < 100; ++i) {
    eng::Node* tile = world.createNode("tile", canvas);
    tile->rect().sizeDelta = {80, 88};
    tile->setAnchoredPosition({static_cast<float>(i % 8) * 82 - 290, static_cast<float>(i / 8) * 90 - 520});
    tile->addComponent<eng::Image>().setSprite(sprite);
  }
  for (int i = 0; i < 200; ++i) {
    eng::Node* node = world.createNode("other", canvas);
    node->rect().sizeDelta = {60, 30};
    node->setAnchoredPosition({static_cast<float>(i % 10) * 70 - 320, static_cast<float>(i / 10) * 60 - 600});
    if (i % 4 == 0) {
      auto& label = node->addComponent<eng::Text>();
      label.setText(std::to_string(i));
      label.setFontSize(20);
    } else if (i % 4 == 1) {
      node->addComponent<eng::Image>().setColor(eng::Color::hex(0x33669980));
    }
  }
}

bool openRenderer(benchmark::State& state, eng::World& world, eng::RenderTarget target) {
  if (std::string reason = eng::Renderer::noDisplayReason(); target == eng::RenderTarget::Window && !reason.empty()) {
    state.SkipWithError(("no display (" + reason + "); run under a desktop or xvfb-run").c_str());
    return false;
  }
  if (!world.service<eng::Renderer>().open({.target = target, .width = 720, .height = 1280, .vsync = false})) {
    state.SkipWithError("no such renderer here");
    return false;
  }
  return true;
}

// The board scene, loaded and drawn once; null (with the benchmark skipped) when it cannot be.
eng::Node* openBoard(benchmark::State& state, eng::World& world) {
  eng::registerEngineTypes();
  auto& resources = world.service<eng::Resources>();
  resources.setRoots({PONDRO_SOURCE_ASSETS, PONDRO_GENERATED_ASSETS, PONDRO_BENCH_ASSETS});
  world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes"}));
  if (!openRenderer(state, world, eng::RenderTarget::Offscreen)) return nullptr;
  world.scenes().loadScene("BenchBoard");
  world.step(kFrame);
  world.step(kFrame);
  eng::Node* fill = world.find("Canvas/top/bar/fill");
  if (!fill) state.SkipWithError("the board scene did not load");
  return fill;
}

void BM_BoardFrameDrawnWhole(benchmark::State& state) {
  eng::World world;
  if (!openBoard(state, world)) return;
  auto& renderer = world.service<eng::Renderer>();
  for (auto _ : state) {
    renderer.redrawAll();
    renderer.render();
  }
}
BENCHMARK(BM_BoardFrameDrawnWhole)->Unit(benchmark::kMillisecond);

// The whole frame of a world in which nothing moves: the steps, the layout pass and the
// renderer finding that nothing changed.
void BM_BoardFrameUnchanged(benchmark::State& state) {
  eng::World world;
  if (!openBoard(state, world)) return;
  uint64_t drawn = world.service<eng::Renderer>().framesDrawn();
  for (auto _ : state) world.step(kFrame);
  if (world.service<eng::Renderer>().framesDrawn() != drawn) state.SkipWithError("a still frame was drawn");
}
BENCHMARK(BM_BoardFrameUnchanged)->Unit(benchmark::kMicrosecond);

// The clock bar shrinking a little each frame: the frame redraws the bar's box alone.
void BM_BoardFrameClockBarMoves(benchmark::State& state) {
  eng::World world;
  eng::Node* fill = openBoard(state, world);
  if (!fill) return;
  auto* bar = fill->getComponent<eng::Image>();
  float amount = 1;
  for (auto _ : state) {
    amount = amount > 0.01f ? amount - 0.001f : 1;
    bar->setFillAmount(amount);
    world.step(kFrame);
  }
}
BENCHMARK(BM_BoardFrameClockBarMoves)->Unit(benchmark::kMicrosecond);

// A button of 300 × 120 over the board pulsing to 1.05 and back, as the home's Play button
// does: each frame repaints the button's box alone (the pixels painted a frame are counted).
void BM_BoardFrameButtonPulses(benchmark::State& state) {
  eng::World world;
  if (!openBoard(state, world)) return;
  eng::Node* button = world.createNode("button", world.find("Canvas"));
  button->rect().sizeDelta = {300, 120};
  button->addComponent<eng::Image>().setSprite(tileSprite());
  world.step(kFrame);
  auto& renderer = world.service<eng::Renderer>();
  int64_t painted = 0;
  int frame = 0;
  for (auto _ : state) {
    const float phase = static_cast<float>(frame++ % 60) / 30;
    button->setLocalScale(eng::Vec3{1, 1, 1} * (1 + 0.05f * (phase < 1 ? phase : 2 - phase)));
    world.step(kFrame);
    for (const eng::PixelBox& box : renderer.lastRepaint()) painted += box.area();
  }
  state.counters["painted px/frame"] =
      benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoardFrameButtonPulses)->Unit(benchmark::kMicrosecond);

// A tile picture of 128 × 128 made into the texture of a tile drawn at 78 × 84, as the first
// frame of the board does for every picture.
void BM_TilePictureToTexture(benchmark::State& state) {
  auto sprite = tileSprite();
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::resampleToArgb(sprite->pixels().data(), 128, 128, 78, 84, true));
  }
}
BENCHMARK(BM_TilePictureToTexture)->Unit(benchmark::kMicrosecond);

void renderWhole(benchmark::State& state, eng::RenderTarget target) {
  eng::World world;
  if (!openRenderer(state, world, target)) return;
  buildScene(world);
  world.step(kFrame);
  auto& renderer = world.service<eng::Renderer>();
  for (auto _ : state) {
    renderer.redrawAll();
    renderer.render();
  }
}

void BM_RenderSoftware(benchmark::State& state) { renderWhole(state, eng::RenderTarget::Offscreen); }
BENCHMARK(BM_RenderSoftware)->Unit(benchmark::kMillisecond);

void BM_RenderWindow(benchmark::State& state) { renderWhole(state, eng::RenderTarget::Window); }
BENCHMARK(BM_RenderWindow)->Unit(benchmark::kMillisecond);

}  // namespace
