// Labels of long texts (the privacy text the server hands out, 1,825 characters, in a label of a
// scroll view's width):
// - a frame of the software renderer in which a box changes, with and without the privacy text
//   shown (the difference is what the text adds to a frame once laid out);
// - what the layout pass and the draw list ask of a laid-out label every frame;
// - the first layout of the privacy text, and of a text of 200,000 characters (bounded by what a
//   label shows at most).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60;

std::string privacyText() {
  std::ifstream in(PONDRO_PRIVACY_TEXT, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

eng::Text& addLabel(eng::World& world, eng::Node* parent, std::string text) {
  eng::Node* node = world.createNode("label", parent);
  node->rect().sizeDelta = {640, 1200};
  auto& label = node->addComponent<eng::Text>();
  label.setFontSize(24);
  label.setVerticalOverflow(eng::VerticalWrap::Overflow);
  label.setText(std::move(text));
  return label;
}

// Arg 1: the privacy text shows; arg 0: the same frame without it.
void BM_FrameWithPrivacyText(benchmark::State& state) {
  eng::World world;
  if (!world.service<eng::Renderer>().open({.target = eng::RenderTarget::Offscreen, .width = 720, .height = 1280})) {
    state.SkipWithError("no software renderer");
    return;
  }
  eng::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  eng::Node* box = world.createNode("box", canvas);
  box->rect().sizeDelta = {40, 40};
  auto& image = box->addComponent<eng::Image>();
  if (state.range(0) == 1) addLabel(world, canvas, privacyText());
  world.step(kFrame);
  uint8_t shade = 0;
  for (auto _ : state) {
    image.setColor(eng::Color{static_cast<float>(++shade) / 255, 0.5f, 0.5f, 1});
    world.step(kFrame);
  }
}
BENCHMARK(BM_FrameWithPrivacyText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What a frame asks of a label whose lines are laid out: its height for the layout pass, its
// lines for the draw list.
void BM_LaidOutLabelPerFrame(benchmark::State& state) {
  eng::World world;
  eng::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  eng::Text& label = addLabel(world, canvas, privacyText());
  label.layoutLines();
  for (auto _ : state) {
    benchmark::DoNotOptimize(label.preferredHeight());
    benchmark::DoNotOptimize(label.layoutLines().size());
  }
}
BENCHMARK(BM_LaidOutLabelPerFrame)->Unit(benchmark::kMicrosecond);

void firstLayout(benchmark::State& state, const std::string& text) {
  eng::World world;
  eng::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  eng::Text& label = addLabel(world, canvas, "");
  bool odd = false;
  for (auto _ : state) {
    label.setText(text + ((odd = !odd) ? " " : ""));  // another text each time
    benchmark::DoNotOptimize(label.layoutLines().size());
  }
}

void BM_FirstLayoutPrivacyText(benchmark::State& state) { firstLayout(state, privacyText()); }
BENCHMARK(BM_FirstLayoutPrivacyText)->Unit(benchmark::kMillisecond);

void BM_FirstLayout200KCharacters(benchmark::State& state) {
  std::string text;
  while (text.size() < 200000) text += "一段很长的文字 with some words ";
  firstLayout(state, text);
}
BENCHMARK(BM_FirstLayout200KCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
