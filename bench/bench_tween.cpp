// One frame of a world running 10,000 tweens: moves, scales and turns of 10,000 nodes, each
// looping back and forth so that every frame of the measurement has the same work.
#include <benchmark/benchmark.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace {

void BM_TweensStep(benchmark::State& state) {
  eng::World world;
  auto& tweens = world.service<eng::Tweens>();
  const int count = static_cast<int>(state.range(0));
  eng::Node* parent = nullptr;
  for (int i = 0; i < count; ++i) {
    // Groups of 20 siblings under 500 parents: a tree rather than a flat list.
    if (i % 20 == 0) parent = world.createNode("group");
    eng::Node* node = world.createNode("item", parent);
    const float duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
    eng::Tween tween;
    switch (i % 3) {
      case 0:
        tween = tweens.move(node, {100, 50, 0}, duration);
        break;
      case 1:
        tween = tweens.scale(node, 1.2f, duration).setEase(eng::Ease::OutSine);
        break;
      default:
        tween = tweens.rotate(node, 90, duration).setEase(eng::Ease::InOutSine);
        break;
    }
    tween.setLoops(-1, eng::LoopType::Yoyo);
  }
  world.step(1.0f / 60);  // the first frame takes every start value
  for (auto _ : state) world.step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweensStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
