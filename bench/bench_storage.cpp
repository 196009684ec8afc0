// Typed storage calls on the file store, as the game makes them: each one re-reads the key
// index and raises the storage event; each write is committed and synced before it returns.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

namespace fs = std::filesystem;

// A world whose storage is a file store in a folder of its own, holding `keys` listed keys
// (an index of the size a game reaches) and one listener of the storage event.
class FileStorage {
 public:
  explicit FileStorage(int keys)
      : dir_(fs::temp_directory_path() / ("pondro-bench-storage-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    onFile_ = world_.service<eng::Prefs>().open(dir_);
    for (int i = 0; i < keys; ++i) storage().SetInt("G1_Pondro_key" + std::to_string(i), i, false);
    TesmerSDK_EventCenter::GetInstance()->AddEventListener(TesmerSDK_StorageMgr::ON_STORAGE_CHANGE,
                                                           [this] { ++changes_; });
  }
  ~FileStorage() {
    world_.reset();
    fs::remove_all(dir_);
  }

  // False when the store could not be opened and stayed in memory.
  bool onFile() const { return onFile_; }
  TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }
  eng::Prefs& prefs() { return world_.service<eng::Prefs>(); }
  long changes() const { return changes_; }

 private:
  fs::path dir_;
  eng::World world_;
  bool onFile_ = false;
  long changes_ = 0;
};

void BM_GetBoolExistingKey(benchmark::State& state) {
  FileStorage file(static_cast<int>(state.range(0)));
  if (!file.onFile()) return state.SkipWithError("no file store");
  file.storage().SetBool("Key_Sound", true, false);
  for (auto _ : state) benchmark::DoNotOptimize(file.storage().GetBool("Key_Sound", true, false));
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(file.changes()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GetBoolExistingKey)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_SetIntExistingKey(benchmark::State& state) {
  FileStorage file(static_cast<int>(state.range(0)));
  if (!file.onFile()) return state.SkipWithError("no file store");
  int32_t value = 0;
  for (auto _ : state) file.storage().SetInt("G1_Pondro_level", ++value, false);
}
BENCHMARK(BM_SetIntExistingKey)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

// A level's worth of typed writes (100 new keys) right after the index was found holding 15 MiB
// of valid JSON, edited behind the storage's back: the oversized index reads as empty and the
// first new key replaces it, where each call used to parse and rewrite all of it.
void BM_WritesAfterAHugeIndex(benchmark::State& state) {
  FileStorage file(0);
  if (!file.onFile()) return state.SkipWithError("no file store");
  std::string huge = "{";
  for (int i = 0; huge.size() < (size_t{15} << 20); ++i)
    huge += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"int\"";
  huge += "}";
  for (auto _ : state) {
    state.PauseTiming();
    file.prefs().setString("allKey", huge);
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) file.storage().SetInt("G1_Pondro_key" + std::to_string(i), i, false);
  }
}
BENCHMARK(BM_WritesAfterAHugeIndex)->Unit(benchmark::kMillisecond);

// The store alone, for comparison: what the storage adds on top of it.
void BM_PrefsGetString(benchmark::State& state) {
  FileStorage file(0);
  if (!file.onFile()) return state.SkipWithError("no file store");
  auto& prefs = eng::World::current().service<eng::Prefs>();
  prefs.setString("Key_Sound", "1");
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getString("Key_Sound"));
}
BENCHMARK(BM_PrefsGetString)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetInt(benchmark::State& state) {
  FileStorage file(0);
  if (!file.onFile()) return state.SkipWithError("no file store");
  auto& prefs = eng::World::current().service<eng::Prefs>();
  int32_t value = 0;
  for (auto _ : state) prefs.setInt("G1_Pondro_level", ++value);
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
