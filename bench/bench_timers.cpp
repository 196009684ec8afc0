// One tick of the timer registry with 10,000 running timers: all waiting, or all firing.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "sdk/framework/TesmerSDKTimer.h"

namespace {

constexpr int kTimers = 10'000;

void tickAll(benchmark::State& state, float delay, float period) {
  eng::World world;
  TesmerSDKTimer::Init();
  int firings = 0;
  for (int i = 0; i < kTimers; ++i) TesmerSDKTimer::Forever([&firings] { ++firings; }, delay, period);
  world.step(1.0f / 60);  // the first tick takes the new timers into the registry
  for (auto _ : state) world.step(1.0f / 60);
  benchmark::DoNotOptimize(firings);
  state.SetItemsProcessed(state.iterations() * kTimers);
}

// None due: the tick only advances each timer's time.
void BM_TickWaitingTimers(benchmark::State& state) { tickAll(state, 1e6f, 1e6f); }
BENCHMARK(BM_TickWaitingTimers)->Unit(benchmark::kMicrosecond);

// A period of 0: every timer fires in every tick.
void BM_TickFiringTimers(benchmark::State& state) { tickAll(state, 0, 0); }
BENCHMARK(BM_TickFiringTimers)->Unit(benchmark::kMicrosecond);

}  // namespace
