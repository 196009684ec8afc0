// The desktop player: parses the flags, builds the world and runs its frames in a window or
// headless.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "app/PlayerOptions.h"
#include "app/PlayerSetup.h"
#include "app/PlayerTypes.h"
#include "app/Script.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/Http.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "tools/devhost/DevHost.h"

namespace {

// The signal that asked the player to stop, 0 while none has.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void requestStop(int signal) { stopSignal = signal; }

// SIGINT and SIGTERM end the run after the frame being drawn, so that the screenshot and the
// log are still written; a second one ends the process at once. They are set before SDL starts,
// which leaves handlers in place and installs its own only where none is.
void stopOnSignals() {
  struct sigaction action {};
  action.sa_handler = requestStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::string stopLine(const eng::World& world) {
  uint64_t frames = world.time().frameCount;
  std::string line = "pondro: stopped after " + std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  if (stopSignal == SIGINT) line += " on SIGINT";
  if (stopSignal == SIGTERM) line += " on SIGTERM";
  return line;
}

eng::RenderOptions renderOptions(const PlayerOptions& options) {
  eng::RenderOptions render;
  render.target = options.headless ? eng::RenderTarget::Offscreen : eng::RenderTarget::Window;
  if (options.width > 0) {
    render.width = options.width;
    render.height = options.height;
  } else {
    render.fitToDisplay = true;
  }
  render.keepFrames = !options.screenshotFile.empty();
  render.renderer = options.renderer == "software"      ? eng::RendererKind::Software
                    : options.renderer == "accelerated" ? eng::RendererKind::Accelerated
                                                        : eng::RendererKind::Auto;
  return render;
}

bool shouldStop(eng::World& world) {
  return stopSignal != 0 || world.service<eng::Renderer>().quitRequested() || eng::Platform::quitRequested() ||
         autoplayFinished(world);
}

using Clock = std::chrono::steady_clock;

// Waits for the world's next frame after the one at `last`: never sooner than a frame time
// later, then, unless every frame counts, until the world needs a frame (see
// World::nextFrameIn) or the window has an event for it. The wait is cut into pieces short
// enough to notice a stop in time, since a signal does not end it.
void waitForNextFrame(eng::World& world, Clock::time_point last, bool everyFrame) {
  constexpr double kStopCheck = 0.25;
  std::this_thread::sleep_until(
      last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kPlayerFrameTime)));
  auto& renderer = world.service<eng::Renderer>();
  const double idle = everyFrame ? 0 : world.nextFrameIn();
  while (!shouldStop(world)) {
    double waited = std::chrono::duration<double>(Clock::now() - last).count();
    double left = idle - waited;
    if (left <= 0 || renderer.waitForEvent(std::min(left, kStopCheck))) return;
  }
}

// Headless runs with a frame count or under autoplay (which ends once its levels are played)
// step as fast as they can, with 1/60 s frames, so that they are reproducible; otherwise the
// world runs in real time, at most 60 frames a second, until the window closes, the process is
// asked to stop or `frames` have run. Counted frames come at the frame rate; otherwise only as
// many as the world needs. A stop is looked at after each frame, so that even an early one
// leaves a frame to write.
void runFrames(eng::World& world, const PlayerOptions& options) {
  eng::Log::debug("pondro: playing");
  if (options.headless && (options.frames || options.autoplayLevels)) {
    for (int frame = 0; !options.frames || frame < *options.frames; ++frame) {
      world.step(kPlayerFrameTime);
      if (frame == 0) eng::Log::debug(kFirstFrameLine);
      if (shouldStop(world)) break;
    }
    return;
  }
  auto last = Clock::now();
  for (int frame = 0; !options.frames || frame < *options.frames; ++frame) {
    if (frame > 0) waitForNextFrame(world, last, options.frames.has_value());
    if (frame > 0 && shouldStop(world)) break;
    auto now = Clock::now();
    world.step(std::chrono::duration<float>(now - last).count());
    if (frame == 0) eng::Log::debug(kFirstFrameLine);
    last = now;
    if (shouldStop(world)) break;
  }
}

// A script's frames: stepped as fast as they go headless (1/60 s each, so that a run is
// reproducible), at 60 a second of real time in a window. The frames of --frames, a signal or a
// closed window end the run early, and the step being played then fails.
int playScript(eng::World& world, const PlayerOptions& options, const Script& script) {
  auto frameDuration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kPlayerFrameTime));
  auto last = Clock::now();
  int frames = 0;
  auto frame = [&] {
    if (options.frames && frames == *options.frames) return false;
    ++frames;
    if (options.headless) {
      world.step(kPlayerFrameTime);
    } else {
      std::this_thread::sleep_until(last + frameDuration);
      auto now = Clock::now();
      world.step(std::chrono::duration<float>(now - last).count());
      last = now;
    }
    return !shouldStop(world);
  };
  eng::Log::debug("pondro: playing the script " + options.scriptFile);
  if (auto failed = script.run(world, frame)) {
    eng::Log::error(options.scriptFile + ":" + std::to_string(failed->line) + ": " + failed->why);
    return 1;
  }
  return 0;
}

// The script is read before the window opens, so that a mistake in it costs no run.
std::optional<Script> loadScript(const PlayerOptions& options) {
  ScriptError error;
  std::optional<Script> script = Script::load(options.scriptFile, error);
  if (!script) {
    eng::Log::error(options.scriptFile + (error.line > 0 ? ":" + std::to_string(error.line) : "") + ": " + error.why);
  }
  return script;
}

// With --now the wall clock starts at that local time and runs on from there.
void startClock(const PlayerOptions& options) {
  if (options.clockStartMillis) eng::Clock::startAt(*options.clockStartMillis);
}

// A window run on a machine without a display says so instead of drawing where nobody sees.
bool displayFor(const PlayerOptions& options) {
  if (options.headless) return true;
  std::string reason = eng::Renderer::noDisplayReason();
  if (reason.empty()) return true;
  eng::Log::error("no display to show a window on (" + reason + "); run with --headless to play without one");
  return false;
}

int play(const PlayerOptions& options) {
  eng::World world;
  startClock(options);
  registerPlayerTypes();
  auto& resources = world.service<eng::Resources>();
  resources.setRoots(assetRoots(PONDRO_ASSET_ROOTS));
  world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes", "TesmerSDK/scenes"}));
  const std::string firstScene = firstSceneOf(options);
  if (!knownScene(world.scenes(), firstScene)) return 2;
  std::optional<Script> script;
  if (!options.scriptFile.empty() && !(script = loadScript(options))) return 1;
  if (!displayFor(options)) return 1;
  // The window first, so that it shows while the rest starts.
  eng::RenderOptions render = renderOptions(options);
  render.keepFrames = render.keepFrames || (script && script->takesShots());
  if (!world.service<eng::Renderer>().open(render)) return 1;
  // The player's progress; without a usable data folder it is kept in memory for this run.
  world.service<eng::Prefs>().open(options.dataDir);
  // The transport trusts --ca-file beside the system's certificates.
  connectToServer(world, options, std::make_unique<eng::CurlTransport>(eng::CurlTransport::Settings{options.caFile}));
  if (options.host == "dev")
    devhost::install(world, devhost::DevHostSettings::load(devhost::DevHostSettings::defaultFile()));
  if (!sceneLoads(world.scenes(), firstScene)) return 1;
  chooseLanguage(options);
  world.scenes().loadScene(firstScene);
  if (options.autoplayLevels) startAutoplay(world, *options.autoplayLevels, std::cout);

  int status = 0;
  if (script) {
    status = playScript(world, options, *script);
  } else {
    runFrames(world, options);
  }
  eng::Log::debug(stopLine(world));
  if (autoplayFailed(world)) return 1;
  if (!options.screenshotFile.empty() && !world.service<eng::Renderer>().lastFrame().savePng(options.screenshotFile)) {
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  eng::Log::setProgramName("pondro");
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

  stopOnSignals();
  eng::Random::seed(options.seed.value_or(static_cast<uint64_t>(eng::Clock::nowMillis())));
  return play(options);
}
