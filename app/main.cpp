// The desktop player: parses the flags, builds the world and runs its frames.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>
#include <vector>

#include "app/PlayerOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

constexpr float kFrameTime = 1.0f / 60;

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

// Steps the world at 60 frames a second of real time until `frames` have run or the process is
// asked to stop. Headless runs with a frame count step as fast as they can, with 1/60 s frames,
// so that they are reproducible.
void runFrames(eng::World& world, const PlayerOptions& options) {
  if (options.headless && options.frames) {
    for (int frame = 0; frame < *options.frames && !stopRequested; ++frame) world.step(kFrameTime);
    return;
  }
  if (!options.frames) eng::Log::debug("pondro: running until interrupted (Ctrl+C)");
  using clock = std::chrono::steady_clock;
  auto frameDuration = std::chrono::duration_cast<clock::duration>(std::chrono::duration<float>(kFrameTime));
  auto last = clock::now();
  for (int frame = 0; !stopRequested && (!options.frames || frame < *options.frames); ++frame) {
    std::this_thread::sleep_until(last + frameDuration);
    auto now = clock::now();
    world.step(std::chrono::duration<float>(now - last).count());
    last = now;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parsePlayerOptions(args);
  if (!parsed.options) {
    std::cerr << "pondro: " << parsed.error << '\n';
    return 2;
  }
  const PlayerOptions& options = *parsed.options;
  if (options.help) {
    std::cout << playerUsage();
    return 0;
  }
  if (options.version) {
    std::cout << "pondro " << PONDRO_VERSION << '\n';
    return 0;
  }
  if (!options.logFile.empty() && !eng::Log::setFile(options.logFile)) return 2;

  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  eng::Random::seed(options.seed.value_or(static_cast<uint64_t>(eng::Clock::nowMillis())));

  eng::World world;
  runFrames(world, options);
  eng::Log::debug("pondro: stopped after " + std::to_string(world.time().frameCount) + " frames");
  return 0;
}
