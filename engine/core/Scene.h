#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace eng {

class Node;

// A scene: a named set of root nodes, held under a hidden root node. Its nodes are in the
// world while the scene is loaded.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool isLoaded() const;
  // The hidden root; its children are the scene's root nodes.
  Node& root() const { return *root_; }
  std::vector<Node*> rootNodes() const;
  // Finds a node by a path that starts at a root node ("Canvas/props").
  Node* find(std::string_view path) const;

 private:
  friend class SceneManager;
  void setLoaded(bool loaded);

  std::string name_;
  std::shared_ptr<Node> root_;
};

// Fills a new, not yet loaded scene with its nodes; false when there is no such scene.
using SceneSource = std::function<bool(const std::string& name, Scene& scene)>;

// A background scene load. Progress reaches 0.9 when the scene is ready; with activation
// allowed, the scene then replaces the active one in a later frame and the load is done.
class SceneLoad : public AsyncOperation {
 public:
  explicit SceneLoad(std::string name) : name_(std::move(name)) {}

  const std::string& sceneName() const { return name_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  // True when the scene could not be made; the load is then done without a switch.
  bool failed() const { return failed_; }

 private:
  friend class SceneManager;

  std::string name_;
  bool allowActivation_ = true;
  bool failed_ = false;
  std::unique_ptr<Scene> prepared_;
};

// The world's scenes: one active scene, the persistent scene of the nodes kept across
// switches, and the switches requested during the frame, carried out at its end.
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  // A scene made by `build`; it takes precedence over the sources.
  void add(std::string name, std::function<void(Scene&)> build);
  // A further way to make scenes by name (scene templates), asked after the added scenes.
  void addSource(SceneSource source);

  // Switches to scene `name` at the end of the frame.
  void loadScene(std::string name);
  // Makes scene `name` in the background; see SceneLoad.
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string name);

  Scene& activeScene() const { return *active_; }
  Scene& persistentScene() const { return *persistent_; }
  // Finds a node by path in the active scene, then in the persistent one.
  Node* find(std::string_view path) const;

  // Carries out the requested switches; called by the world at the end of each frame.
  void processSwitches();
  // Forgets every scene and source and starts again with an empty active scene. The nodes of
  // the old scenes are released without lifecycle calls: the world destroys them first.
  void reset();

 private:
  std::unique_ptr<Scene> make(const std::string& name);
  void activate(std::unique_ptr<Scene> scene);

  std::map<std::string, std::function<void(Scene&)>, std::less<>> builders_;
  std::vector<SceneSource> sources_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::string> pendingLoads_;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
};

}  // namespace eng
