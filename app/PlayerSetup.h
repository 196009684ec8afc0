#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerOptions.h"

namespace eng {
class HttpTransport;
class SceneManager;
class World;
}  // namespace eng

// The steps of starting a game that the desktop player and the page share.

// A frame of a reproducible run (headless, autoplay, scripts).
inline constexpr float kPlayerFrameTime = 1.0f / 60;
// Logged once the first frame is drawn; the start-up benchmark measures the time to it.
inline constexpr const char* kFirstFrameLine = "pondro: first frame drawn";

// The resource tree: the folders of PONDRO_ASSETS (separated by ':') when it is set, otherwise
// `builtIn` (separated the same way).
std::vector<std::filesystem::path> assetRoots(const std::string& builtIn);
// The scene the run starts in: --scene, else the board under --autoplay, else the loading scene.
std::string firstSceneOf(const PlayerOptions& options);
// An unknown first scene is a bad argument, refused (with a line naming the scenes there are)
// before anything starts.
bool knownScene(const eng::SceneManager& scenes, const std::string& name);
// A first scene that cannot be made ends the run. It is made once the window shows, so that its
// pictures load while the window is already there; what it loads stays for the scene.
bool sceneLoads(eng::SceneManager& scenes, const std::string& name);
// The language of the texts: the player's choice, else the system's. It is chosen before the
// first scene loads, so that every label of it reads in that language; the SDK's dialogs and
// the age icon follow the same choice.
void chooseLanguage(const PlayerOptions& options);
// With --server the world's HTTP client gets `transport`, and the SDK its service address and
// content host, both at options.serverUrl (the reference server serves the two); without it the
// client has no transport and every request fails before it leaves the player.
void connectToServer(eng::World& world, const PlayerOptions& options, std::unique_ptr<eng::HttpTransport> transport);
