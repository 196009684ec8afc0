// One frame of a board-sized scene: 100 tile pictures and 200 other nodes (panels, labels,
// plain boxes), drawn by the software renderer into a 720 × 1280 picture.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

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

void renderFrames(benchmark::State& state, eng::RenderTarget target) {
  if (std::string reason = eng::Renderer::noDisplayReason(); target == eng::RenderTarget::Window && !reason.empty()) {
    state.SkipWithError(("no display (" + reason + "); run under a desktop or xvfb-run").c_str());
    return;
  }
  eng::World world;
  if (!world.service<eng::Renderer>().open({.target = target, .width = 720, .height = 1280, .vsync = false})) {
    state.SkipWithError("no such renderer here");
    return;
  }
  buildScene(world);
  world.step(1.0f / 60);
  for (auto _ : state) world.service<eng::Renderer>().render();
}

void BM_RenderSoftware(benchmark::State& state) { renderFrames(state, eng::RenderTarget::Offscreen); }
BENCHMARK(BM_RenderSoftware)->Unit(benchmark::kMillisecond);

// The window's renderer: accelerated when the display offers it (run under a desktop or Xvfb).
void BM_RenderWindow(benchmark::State& state) { renderFrames(state, eng::RenderTarget::Window); }
BENCHMARK(BM_RenderWindow)->Unit(benchmark::kMillisecond);

}  // namespace
