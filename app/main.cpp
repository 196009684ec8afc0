// The desktop player: parses the flags, builds the world and runs its frames in a window or
// headless.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/DemoScene.h"
#include "app/PlayerOptions.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"

namespace {

constexpr float kFrameTime = 1.0f / 60;
constexpr const char* kFirstScene = "Demo";

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

// The resource tree: the folders of PONDRO_ASSETS (separated by ':') when it is set, otherwise
// the source tree's assets and the build's generated ones.
std::vector<std::filesystem::path> assetRoots() {
  std::vector<std::filesystem::path> roots;
  const char* configured = std::getenv("PONDRO_ASSETS");
  std::stringstream folders(configured && *configured ? configured : PONDRO_ASSET_ROOTS);
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty()) roots.emplace_back(folder);
  }
  return roots;
}

eng::RenderOptions renderOptions(const PlayerOptions& options) {
  eng::RenderOptions render;
  render.target = options.headless ? eng::RenderTarget::Offscreen : eng::RenderTarget::Window;
  if (options.width > 0) {
    render.width = options.width;
    render.height = options.height;
  }
  render.keepFrames = !options.screenshotFile.empty();
  return render;
}

bool shouldStop(eng::World& world) { return stopRequested || world.service<eng::Renderer>().quitRequested(); }

// Headless runs with a frame count step as fast as they can, with 1/60 s frames, so that they
// are reproducible; otherwise the world runs at 60 frames a second of real time until the
// window closes, the process is asked to stop or `frames` have run.
void runFrames(eng::World& world, const PlayerOptions& options) {
  if (options.headless && options.frames) {
    for (int frame = 0; frame < *options.frames && !shouldStop(world); ++frame) world.step(kFrameTime);
    return;
  }
  using clock = std::chrono::steady_clock;
  auto frameDuration = std::chrono::duration_cast<clock::duration>(std::chrono::duration<float>(kFrameTime));
  auto last = clock::now();
  for (int frame = 0; !shouldStop(world) && (!options.frames || frame < *options.frames); ++frame) {
    std::this_thread::sleep_until(last + frameDuration);
    auto now = clock::now();
    world.step(std::chrono::duration<float>(now - last).count());
    last = now;
  }
}

// The first scene is checked before the window opens: an unknown name is a bad argument (2),
// a broken scene a failed run (1). None when it can be loaded.
std::optional<int> refuseFirstScene(eng::SceneManager& scenes, const std::string& name) {
  auto outcome = scenes.check(name);
  if (outcome.status == eng::SceneOutcome::Status::Made) return std::nullopt;
  if (outcome.status == eng::SceneOutcome::Status::NotFound) {
    std::string known;
    for (const auto& scene : scenes.sceneNames()) known += (known.empty() ? "" : ", ") + scene;
    std::cerr << "pondro: no scene '" << name << "'; scenes: " << known << '\n';
    return 2;
  }
  std::cerr << "pondro: scene '" << name << "' could not be loaded: " << outcome.reason << '\n';
  return 1;
}

int play(const PlayerOptions& options) {
  eng::World world;
  eng::registerEngineTypes();
  auto& resources = world.service<eng::Resources>();
  resources.setRoots(assetRoots());
  addDemoScene(world.scenes());
  world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes", "TesmerSDK/scenes"}));
  const std::string firstScene = options.sceneName.empty() ? kFirstScene : options.sceneName;
  if (auto refused = refuseFirstScene(world.scenes(), firstScene)) return *refused;
  // The player's progress; without a usable data folder it is kept in memory for this run.
  world.service<eng::Prefs>().open(options.dataDir);
  if (!world.service<eng::Renderer>().open(renderOptions(options))) return 1;
  world.scenes().loadScene(firstScene);

  runFrames(world, options);
  eng::Log::debug("pondro: stopped after " + std::to_string(world.time().frameCount) + " frames");
  if (!options.screenshotFile.empty() && !world.service<eng::Renderer>().lastFrame().savePng(options.screenshotFile)) {
    return 1;
  }
  return 0;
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
  return play(options);
}
