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

// Whether a scene could be made, and if not, why.
struct SceneOutcome {
  enum class Status { Made, NotFound, Broken };

  static SceneOutcome made() { return {Status::Made, {}}; }
  static SceneOutcome notFound() { return {Status::NotFound, "no scene of that name"}; }
  static SceneOutcome broken(std::string reason) { return {Status::Broken, std::move(reason)}; }

  Status status;
  std::string reason;  // why it was not made
};

// A further way to make scenes by name, beside the scenes added in code (scene templates).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Fills a new, not yet loaded scene (of the name it has) with its nodes.
  virtual SceneOutcome fill(Scene& scene) = 0;
  // The names of every scene it can make.
  virtual std::vector<std::string> sceneNames() const = 0;
};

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
  // Asked, in the order added, for the scenes that are not added.
  void addSource(std::unique_ptr<SceneSource> source);
  // Every scene that can be loaded by name, sorted.
  std::vector<std::string> sceneNames() const;
  // Whether scene `name` can be loaded, and if not, why. It is made to find out (and dropped,
  // unloaded); a scene added in code is not built for it.
  SceneOutcome check(const std::string& name);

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
  // A switch or a background load waits for the end of a frame.
  bool switchPending() const { return !pendingLoads_.empty() || !asyncLoads_.empty(); }
  // Forgets every scene and source and starts again with an empty active scene. The nodes of
  // the old scenes are released without lifecycle calls: the world destroys them first.
  void reset();

 private:
  SceneOutcome fill(Scene& scene);
  std::unique_ptr<Scene> make(const std::string& name);
  void activate(std::unique_ptr<Scene> scene);

  std::map<std::string, std::function<void(Scene&)>, std::less<>> builders_;
  std::vector<std::unique_ptr<SceneSource>> sources_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::string> pendingLoads_;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
};

}  // namespace eng
