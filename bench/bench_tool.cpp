// MO_Tool.playEffect of a sound that the audio manager has loaded: what every button press of
// the game costs to sound, from the name to a new audio source playing the clip (the goal is
// below 20 µs). The sources of earlier plays are stopped and swept up between batches, outside
// the timing, as the audio manager does in the frames after they end.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_AudioMgr.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"

namespace {

constexpr int kBatch = 64;

void playEffectOfALoadedSound(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  eng::World world;
  eng::registerEngineTypes();
  registerGameTypes();
  world.service<eng::Resources>().setRoots({PONDRO_GENERATED_ASSETS});
  TesmerSDK_GlobalValue::GameName = "G1_Pondro";
  TesmerSDK_AudioMgr& audio = MO_Tool::audioMgr();
  audio.Init({{"btn", TesmerSDK_musInfo(1, false, false)}}, true);
  MO_Tool::playEffect("btn");  // the clip is loaded and the holder node made
  world.step(1.0f / 60);
  if (audio.audioList.empty()) {
    state.SkipWithError("the sound did not play");
    return;
  }

  int played = 0;
  for (auto _ : state) {
    MO_Tool::playEffect("btn");
    if (++played % kBatch == 0) {
      state.PauseTiming();
      audio.StopAllAudio();
      world.step(1.0f / 60);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(played);
}

}  // namespace

BENCHMARK(playEffectOfALoadedSound)->Unit(benchmark::kMicrosecond);
