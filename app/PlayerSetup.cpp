/*
 * Carries out the start-up choices that the parsed options and the environment leave open:
 * resource folders, first scene, language and server. The functions keep no state of their own and
 * act on the scene manager, the world or static settings passed or known to them. The two scene
 * checks print one line on standard error and return false, which leaves ending the run to the
 * caller.
 */
#include "app/PlayerSetup.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"

namespace {
constexpr const char* kFirstScene = "G1_Pondro_Loading";
}  // namespace

std::vector<std::filesystem::path> assetRoots(const std::string& builtIn) {
  std::vector<std::filesystem::path> roots;
  const char* configured = std::getenv("PONDRO_ASSETS");
  std::stringstream folders(configured && *configured ? configured : builtIn);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // Empty entries are skipped, so "a::b" gives a and b, in that order. Whether the folders exist
    // is not checked here.
    if (!folder.empty()) roots.emplace_back(folder);
  }
  return roots;
}

std::string firstSceneOf(const PlayerOptions& options) {
  // The test is whether a count was given, not its size: "--autoplay 0" also starts on the board.
  return !options.sceneName.empty() ? options.sceneName : options.autoplayLevels ? kAutoplayScene : kFirstScene;
}

bool knownScene(const eng::SceneManager& scenes, const std::string& name) {
  std::vector<std::string> names = scenes.sceneNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  std::string known;
  for (const auto& scene : names) known += (known.empty() ? "" : ", ") + scene;
  std::cerr << "pondro: no scene '" << name << "'; scenes: " << known << '\n';
  return false;
}

bool sceneLoads(eng::SceneManager& scenes, const std::string& name) {
  auto outcome = scenes.check(name);
  if (outcome.status == eng::SceneOutcome::Status::Made) return true;
  std::cerr << "pondro: scene '" << name << "' could not be loaded: " << outcome.reason << '\n';
  return false;
}

void chooseLanguage(const PlayerOptions& options) {
  if (options.language.empty()) {
    G1_Pondro_i18nMgr::checkInit();
  } else {
    G1_Pondro_i18nMgr::setLanguage(options.language);
  }
}

void connectToServer(eng::World& world, const PlayerOptions& options, std::unique_ptr<eng::HttpTransport> transport) {
  if (options.serverUrl.empty()) return;
  // The content address is set only if the service address was accepted. On an early return
  // `transport` is destroyed unused, as this function owns it.
  if (!TesmerSDK_ConfigData::SetServiceUrl(options.serverUrl) ||
      !TesmerSDK_ConfigData::SetContentUrl(options.serverUrl)) {
    return;  // the settings said why; the player goes on offline
  }
  world.service<eng::Http>().setTransport(std::move(transport));
  eng::Log::debug("pondro: services at " + options.serverUrl);
}
