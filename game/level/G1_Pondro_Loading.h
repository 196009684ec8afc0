#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace eng {
class Image;
class SceneLoad;
}  // namespace eng

// The loading screen, the game's first scene. When it starts it brings the game up (startUp),
// preloads the home scene behind its progress bar and lets it in once the bar is full: the bar
// creeps on by itself every frame and, once the home scene is ready, fills up in 0.8 s. The
// health advice ("Canvas/jkzg") shows in Chinese only.
class G1_Pondro_Loading : public eng::Component {
 public:
  static constexpr const char* kGameName = "G1_Pondro";
  static constexpr float kFillSeconds = 0.8f;
  // The most the bar creeps on in one frame (times a cosmetic draw from [0, 1)).
  static constexpr float kCreep = 0.005f;

  struct Resolution {
    int width = 0, height = 0;
    friend bool operator==(const Resolution&, const Resolution&) = default;
  };

  eng::Weak<eng::Image> bar;  // the progress bar, a filled image
  bool isPreLoadSceneOver = false;
  std::string jumpScene = "G1_Pondro_Home";
  bool entered = false;  // the bar is full and the next scene ready: the bar stands still

  // The start-up that every scene of the game stands on, once per run: the rendering resolution
  // lowered on weak devices, the language, the game's state, the sound table and the SDK, and
  // the background music. The loading screen runs it; a scene opened directly (the player's
  // --scene) runs it when it starts.
  static void startUp();
  // The rendering resolution of a device with `graphicsMemoryMB` of graphics memory and a screen
  // of `width` × `height` pixels: at most 2048 MB, 360 (up to 512 MB), 480 (up to 1024 MB) or 720
  // pixels wide, as high as keeps the screen's shape. None where the device keeps its resolution,
  // and for a screen without a width (nothing to scale from).
  static std::optional<Resolution> lowResolution(int graphicsMemoryMB, int width, int height);

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;
  void update(float deltaTime) override;

 private:
  static void lowerResolution();
  // Once the held scene is ready: fills the bar, then lets the scene in.
  void checkNextScene();
  void hideHealthAdviceOutsideChinese();
  void showPlatformLogo();

  std::shared_ptr<eng::SceneLoad> nextScene_;  // the load of jumpScene, held back until the bar is full
};
