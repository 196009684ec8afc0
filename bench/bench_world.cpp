// One frame of a world whose 2,000 nodes each carry one updating component.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace {

class Spinner : public eng::Component {
 protected:
  void update(float deltaTime) override {
    auto angles = node()->localEulerAngles();
    angles.z += 90 * deltaTime;
    node()->setLocalEulerAngles(angles);
  }
};

void BM_WorldStep(benchmark::State& state) {
  eng::World world;
  const int nodes = static_cast<int>(state.range(0));
  eng::Node* parent = nullptr;
  for (int i = 0; i < nodes; ++i) {
    // Groups of 20 siblings under 100 parents: a tree rather than a flat list.
    if (i % 20 == 0) parent = world.createNode("group");
    world.createNode("spinner", parent)->addComponent<Spinner>();
  }
  world.step(1.0f / 60);  // the first frame runs every start
  for (auto _ : state) world.step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_WorldStep)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
