#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Object;
class SceneLoad;
}  // namespace eng

// Switches scenes: at the end of the frame, or in the background as a task that can hold the
// new scene back until its caller lets it in (a loading screen preloads the next scene behind
// its progress bar and lets it in once the bar is full).
class TesmerSDK_ScenesMgr : public TesmerSDK_BaseManager<TesmerSDK_ScenesMgr> {
 public:
  static constexpr const char* PROGRESS_UPDATE = "progressUpdate";

  using LoadCallback = std::function<void(std::shared_ptr<eng::SceneLoad>)>;

  // Asks for the switch to scene `name` and calls `fun` at once, before the new scene starts.
  void LoadScene(const std::string& name, const std::function<void()>& fun = nullptr);
  // Starts loading scene `name` in the background and raises "progressUpdate" with the load's
  // progress, once; one frame later `fun` gets the load, through which the caller follows it
  // (its progress stands at 0.9 once a held scene is ready) and, with `isPreLoad`, lets the scene
  // in by allowing its activation: until then it is held back. A scene that cannot be made
  // ends the load as failed, without a switch.
  //
  // The task runs on the SDK's persistent controller; with an `owner`, the object that `fun`
  // reaches into, `fun` is not called once the owner is destroyed (the load goes on).
  void LoadSceneAsyn(const std::string& name, LoadCallback fun, bool isPreLoad = false,
                     const eng::Object* owner = nullptr);
};
