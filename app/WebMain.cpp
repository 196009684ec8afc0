// The player in a browser page: the address's parameters are its flags, the page's animation
// frames its loop, IndexedDB its data folder and the page's host object its host application.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/PlayerOptions.h"
#include "app/PlayerSetup.h"
#include "app/PlayerTypes.h"
#include "app/Script.h"
#include "engine/assets/Background.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/FetchTransport.h"
#include "engine/platform/PageHost.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebPage.h"
#include "engine/prefs/BrowserStorage.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/RectTransform.h"

namespace {

// Where the progress is kept: a folder of the page's file system that IndexedDB keeps.
constexpr const char* kDataDir = "/pondro-data";
// A slice of background work between frames, and the frames a reproducible run steps in one
// animation frame: both short enough that the page answers while they run.
constexpr double kBackgroundSlice = 0.004;
constexpr double kReproducibleBudget = 0.012;
// Reproducible frames stepped this close to the end of the budget are drawn.
constexpr double kDrawAllowance = 0.004;

void tell(const std::string& line) { eng::web::showLine("pondro: " + line); }

// The page's frames. While the world needs no frame (World::nextFrameIn) none is asked for:
// a timer asks for the next one when a wait is due, an event of the page when input comes.
// The autoplay steps 1/60 s frames, as many as fit in a moment of each animation frame, as the
// headless player does with a frame count.
class PageLoop {
 public:
  PageLoop(eng::World& world, const PlayerOptions& options)
      : world_(world), options_(options), reproducible_(options.autoplayLevels.has_value()) {}

  void start() {
    eng::web::onPageEvent([this](bool resized) {
      fit_ = fit_ || resized;
      askForFrame();
    });
    askForFrame();
  }

  void askForFrame() {
    if (stopped_ || frameAsked_) return;
    if (timer_) emscripten_clear_timeout(timer_);
    timer_ = 0;
    frameAsked_ = true;
    emscripten_request_animation_frame(&PageLoop::onFrame, this);
  }

 private:
  static EM_BOOL onFrame(double nowMillis, void* self) {
    static_cast<PageLoop*>(self)->frame(nowMillis / 1000);
    return EM_FALSE;
  }
  static void onTimer(void* self) {
    auto* loop = static_cast<PageLoop*>(self);
    loop->timer_ = 0;
    loop->askForFrame();
  }

  void frame(double now) {
    frameAsked_ = false;
    if (fit_) eng::web::fitWindowToCanvas(world_.service<eng::Renderer>().windowId(), !reproducible_);
    fit_ = false;
    const bool moreWork = eng::runBackgroundSlice(kBackgroundSlice);
    if (reproducible_) {
      // Only the last of the frames stepped now is shown: drawing the others costs time that
      // no one sees.
      auto& renderer = world_.service<eng::Renderer>();
      const double until = emscripten_get_now() / 1000 + kReproducibleBudget;
      do {
        renderer.holdFrames(emscripten_get_now() / 1000 < until - kDrawAllowance);
        step(kPlayerFrameTime);
      } while (!stopped_ && emscripten_get_now() / 1000 < until);
      renderer.holdFrames(false);
    } else {
      step(last_ ? static_cast<float>(now - *last_) : kPlayerFrameTime);
      last_ = now;
    }
    std::cout.flush();  // the autoplay's lines reach the console as they are written
    if (!stopped_) scheduleNext(moreWork);
  }

  void step(float seconds) {
    world_.step(seconds);
    if (++frames_ == 1) {
      eng::Log::debug(kFirstFrameLine);
      eng::web::firstFrameShown();
    }
    bool counted = options_.frames && frames_ >= static_cast<uint64_t>(*options_.frames);
    if (counted || eng::Platform::quitRequested() || autoplayFinished(world_)) stop();
  }

  void stop() {
    stopped_ = true;
    eng::Log::debug("pondro: stopped after " + std::to_string(frames_) + (frames_ == 1 ? " frame" : " frames"));
    // A page cannot close itself: the game's quit leaves its last picture and says so.
    if (eng::Platform::quitRequested()) tell("the game has ended; reload the page to play again");
  }

  void scheduleNext(bool moreWork) {
    if (reproducible_ || options_.frames || moreWork) return askForFrame();
    const double next = world_.nextFrameIn();
    if (next <= 0) return askForFrame();  // the animation frame paces it
    if (std::isinf(next)) return;         // only input can change anything
    timer_ = emscripten_set_timeout(&PageLoop::onTimer, next * 1000, this);
  }

  eng::World& world_;
  const PlayerOptions& options_;
  const bool reproducible_;
  bool frameAsked_ = false;
  bool fit_ = false;
  bool stopped_ = false;
  long timer_ = 0;
  uint64_t frames_ = 0;
  std::optional<double> last_;
};

// What lives as long as the page: main returns while the game goes on in the page's events.
struct Game {
  eng::World world;
  AddressOptions address;
  bool storageKept = false;
  std::optional<Script> script;
  std::unique_ptr<PageLoop> loop;
};

Game& game() {
  static Game* running = new Game();  // never ends: the page closes it
  return *running;
}

// The page's host object answers, with ?host=dev, as a phone's host application.
void connectHost(eng::World& world, const PlayerOptions& options) {
  if (options.host != "dev") return;
  if (!eng::web::PageHost::present()) {
    tell("host=dev, but the page has no host object (host.js); every host call gives its default");
    return;
  }
  eng::Platform::setRuntime(eng::RuntimePlatform::Android);
  eng::web::PageHost::listen();
  world.service<eng::HostBridge>().setHost(std::make_unique<eng::web::PageHost>());
  eng::Log::debug("pondro: the page's host object answers as a phone's host application");
}

// A script's frames: 1/60 s each, one after the other, as the headless player plays them. The
// script reader drives its frames itself, so the whole script plays before the page's loop
// starts (the page shows its last frame).
void playScript(eng::World& world, const Script& script) {
  auto frame = [&world] {
    world.step(kPlayerFrameTime);
    return !eng::Platform::quitRequested();
  };
  if (auto failed = script.run(world, frame)) {
    tell(game().address.scriptPath + ":" + std::to_string(failed->line) + ": " + failed->why);
  } else {
    eng::Log::debug("pondro: the script " + game().address.scriptPath + " was played");
  }
}

// Where the centre of `node` is on the page, as "X Y" in CSS pixels of the viewport.
std::string pagePointText(eng::Node& node) {
  eng::layoutNow();
  eng::RectTransform layout(node);
  const eng::Vec2 centre = layout.localToWorld(layout.rect().center());
  const auto point = eng::web::pagePointOf(game().world.service<eng::Renderer>().windowId(), centre.x, centre.y);
  return std::to_string(point.x) + " " + std::to_string(point.y);
}

// Module.pondroNodeCentre(path): where a node is on the page (pondro_web_node_centre), as
// {x, y} or null; Module.pondroLinkablePair(): the two tiles that link now, as [[x, y], [x, y]]
// or null.
void exposeNodeCentres() {
  // clang-format off
  EM_ASM({
    Module["pondroLinkablePair"] = function() {
      const answer = UTF8ToString(Module._pondro_web_linkable_pair());
      if (!answer) return null;
      const parts = answer.split(" ").map(Number);
      return Array.of(Array.of(parts[0], parts[1]), Array.of(parts[2], parts[3]));
    };
    Module["pondroNodeCentre"] = function(path) {
      const size = lengthBytesUTF8(path) + 1;
      const text = _malloc(size);
      stringToUTF8(path, text, size);
      const answer = UTF8ToString(Module._pondro_web_node_centre(text));
      _free(text);
      if (!answer) return null;
      const parts = answer.split(" ").map(Number);
      return ({x : parts[0], y : parts[1]});
    };
  });
  // clang-format on
}

void play() {
  Game& running = game();
  eng::World& world = running.world;
  PlayerOptions& options = running.address.options;
  if (options.clockStartMillis) eng::Clock::startAt(*options.clockStartMillis);
  registerPlayerTypes();
  auto& resources = world.service<eng::Resources>();
  resources.setRoots(assetRoots(PONDRO_ASSET_ROOTS));
  world.scenes().addSource(eng::sceneTemplates(resources, {"G1_Pondro/scenes", "TesmerSDK/scenes"}));
  if (!knownScene(world.scenes(), firstSceneOf(options))) {
    tell("scene=" + options.sceneName + " is no scene of the game; the game runs with the default");
    options.sceneName.clear();
  }
  eng::RenderOptions render;
  render.target = eng::RenderTarget::Window;
  render.renderer = eng::RendererKind::Software;
  // The autoplay lays the board out as the headless player does, on its default picture, so
  // that a seed plays the same level line; otherwise the picture is the canvas's.
  const bool pictureFollows = !options.autoplayLevels;
  if (pictureFollows) {
    eng::web::CanvasPixels canvas = eng::web::canvasPixels();
    render.width = canvas.width;
    render.height = canvas.height;
  }
  render.keepFrames = running.script && running.script->takesShots();
  auto& renderer = world.service<eng::Renderer>();
  if (!renderer.open(render)) return tell("the canvas could not be drawn on; the game cannot start");
  eng::web::fitWindowToCanvas(renderer.windowId(), pictureFollows);
  if (running.storageKept) world.service<eng::Prefs>().open(options.dataDir);
  connectToServer(world, options, std::make_unique<eng::FetchTransport>());
  connectHost(world, options);
  const std::string firstScene = firstSceneOf(options);
  if (!sceneLoads(world.scenes(), firstScene)) return tell("the scene " + firstScene + " could not be loaded");
  chooseLanguage(options);
  world.scenes().loadScene(firstScene);
  if (options.autoplayLevels) startAutoplay(world, *options.autoplayLevels, std::cout);
  exposeNodeCentres();
  eng::web::useBackGestureAsBackKey();
  eng::web::resumeSoundOnFirstGesture();
  if (running.script) playScript(world, *running.script);
  running.loop = std::make_unique<PageLoop>(world, options);
  running.loop->start();
}

// ?script is fetched beside the page, then read by the player's script reader.
void fetchScriptThenPlay() {
  const std::string& path = game().address.scriptPath;
  if (path.empty()) return play();
  emscripten_async_wget_data(
      path.c_str(), nullptr,
      [](void*, void* data, int size) {
        std::string text(static_cast<const char*>(data), static_cast<size_t>(size));
        ScriptError error;
        game().script = Script::parse(text, error);
        if (!game().script) {
          tell(game().address.scriptPath + ":" + std::to_string(error.line) + ": " + error.why +
               "; the game runs without it");
        }
        play();
      },
      [](void*) {
        tell("script=" + game().address.scriptPath + " could not be fetched beside the page; the game runs without it");
        play();
      });
}

}  // namespace

// Where the centre of the active node at `path` (a path as scripts give it) is on the page, in
// CSS pixels of the viewport, as "X Y"; empty when no active node has that path. For tests that
// touch the page where a player would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pondro_web_node_centre(const char* path) {
  static std::string answer;
  eng::Node* node = game().world.find(path);
  answer = node && node->activeInHierarchy() ? pagePointText(*node) : "";
  return answer.c_str();
}

// Where the two tiles are that a player can link now (linkableTiles), as "X1 Y1 X2 Y2" in CSS
// pixels of the viewport; empty when there are none. For tests that play a level by touch.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pondro_web_linkable_pair() {
  static std::string answer;
  auto pair = linkableTiles(game().world);
  answer = pair ? pagePointText(*pair->first) + " " + pagePointText(*pair->second) : "";
  return answer.c_str();
}

int main() {
  eng::Log::setProgramName("pondro");
  Game& running = game();
  running.address = parseAddressParameters(eng::web::addressParameters(), {std::string("--data-dir=") + kDataDir});
  for (const std::string& line : running.address.refused) tell(line);
  const PlayerOptions& options = running.address.options;
  eng::Random::seed(options.seed.value_or(static_cast<uint64_t>(eng::Clock::nowMillis())));
  eng::web::loadStorage(kDataDir, [](bool kept, const std::string& why) {
    game().storageKept = kept;
    if (!kept) tell("this browser keeps nothing for the page (" + why + "); progress lasts only until it closes");
    fetchScriptThenPlay();
  });
  return 0;
}
