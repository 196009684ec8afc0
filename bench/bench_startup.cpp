// The player's start-up as a player meets it, each run from a fresh data folder: from exec to
// the first drawn frame of the loading screen, and to the home screen taking taps, headless and
// in a window; and the memory the player holds (resident set) on the home screen and on the
// board. Each time is measured against the player's log, which is read every millisecond.
//
// Headless runs start the processes with the offscreen video driver; window runs need a display
// (a desktop, or xvfb-run) and are skipped without one. Memory figures are counters (MB).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Renderer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFirstFrame = "pondro: first frame drawn";
constexpr const char* kHomeReady = "G1_Pondro_Home: on level";
constexpr const char* kBoardDealt = "G1_Pondro_Game: level 1 dealt";
constexpr auto kGiveUp = std::chrono::seconds(30);

enum class Mode { Headless, Window };

std::string slurp(const fs::path& file) {
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

// The player started from exec in a folder of its own, until it is destroyed.
class Player {
 public:
  Player(Mode mode, const std::vector<std::string>& extra) {
    static int runs = 0;
    folder_ =
        fs::temp_directory_path() / ("pondro-bench-startup-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::vector<std::string> command = {PONDRO_PLAYER, "--data-dir", (folder_ / "data").string(), "--log",
                                        (folder_ / "log").string()};
    if (mode == Mode::Headless) command.push_back("--headless");
    command.insert(command.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ != 0) return;
    if (mode == Mode::Headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ~Player() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(folder_);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Seconds from exec until the log holds `line`; none when the player ends or gives up first.
  std::optional<double> secondsUntil(const std::string& line) {
    while (Clock::now() - started_ < kGiveUp) {
      if (slurp(folder_ / "log").find(line) != std::string::npos) {
        return std::chrono::duration<double>(Clock::now() - started_).count();
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
  }
  // The resident set now, and at its peak, in MB.
  std::pair<double, double> residentMB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    double now = 0, peak = 0;
    for (std::string key; status >> key;) {
      double kilobytes = 0;
      if (key == "VmRSS:" && status >> kilobytes) now = kilobytes / 1024;
      if (key == "VmHWM:" && status >> kilobytes) peak = kilobytes / 1024;
    }
    return {now, peak};
  }

 private:
  fs::path folder_;
  Clock::time_point started_;
  pid_t pid_ = -1;
};

bool skipWithoutDisplay(benchmark::State& state, Mode mode) {
  std::string reason = eng::Renderer::noDisplayReason();
  if (mode != Mode::Window || reason.empty()) return false;
  state.SkipWithError(("no display (" + reason + "); run under a desktop or xvfb-run").c_str());
  return true;
}

// Exec → `line` in the log, for every iteration; with `warm`, after one run that warms the caches.
void timeUntil(benchmark::State& state, Mode mode, const std::string& line, bool warm) {
  if (skipWithoutDisplay(state, mode)) return;
  if (warm && !Player(mode, {}).secondsUntil(line)) {
    state.SkipWithError(("the player never logged \"" + line + "\"").c_str());
    return;
  }
  for (auto _ : state) {
    Player player(mode, {});
    auto seconds = player.secondsUntil(line);
    if (!seconds) {
      state.SkipWithError(("the player never logged \"" + line + "\"").c_str());
      return;
    }
    state.SetIterationTime(*seconds);
  }
}

void BM_ExecToFirstFrame(benchmark::State& state, Mode mode) { timeUntil(state, mode, kFirstFrame, true); }
BENCHMARK_CAPTURE(BM_ExecToFirstFrame, headless, Mode::Headless)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecToFirstFrame, window, Mode::Window)->UseManualTime()->Unit(benchmark::kMillisecond);

// Headless runs without a frame count play in real time, as a window does: the loading bar's own
// pace (its fill of 0.8 s once the home scene is ready) makes most of the wait.
void BM_ExecToHomeInteractive(benchmark::State& state, Mode mode) { timeUntil(state, mode, kHomeReady, false); }
BENCHMARK_CAPTURE(BM_ExecToHomeInteractive, headless, Mode::Headless)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecToHomeInteractive, window, Mode::Window)->UseManualTime()->Unit(benchmark::kMillisecond);

// The resident set once `line` is logged and half a second has passed, headless.
void residentAfter(benchmark::State& state, const std::vector<std::string>& args, const std::string& line) {
  for (auto _ : state) {
    Player player(Mode::Headless, args);
    if (!player.secondsUntil(line)) {
      state.SkipWithError(("the player never logged \"" + line + "\"").c_str());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto [now, peak] = player.residentMB();
    state.counters["rss_MB"] = now;
    state.counters["peak_rss_MB"] = peak;
  }
}

void BM_MemoryOnTheHomeScreen(benchmark::State& state) { residentAfter(state, {}, kHomeReady); }
BENCHMARK(BM_MemoryOnTheHomeScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryOnTheBoard(benchmark::State& state) { residentAfter(state, {"--scene", "G1_Pondro_Game"}, kBoardDealt); }
BENCHMARK(BM_MemoryOnTheBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
