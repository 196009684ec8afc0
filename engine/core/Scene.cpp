/*
 * Holds the world's scenes and carries out the switches between them. Loads are only queued when
 * requested; processSwitches() later makes each scene through make() and fill(), where a builder
 * added in code comes before the sources, and activate() puts it in place of the active one. Being
 * loaded is not stored separately: it is the active state of the scene's hidden root. The
 * persistent scene is left alone by switches and replaced only by reset().
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace eng {

// The root takes its name from name_, not from the parameter, which has been moved from by then;
// this relies on name_ being declared before root_.
Scene::Scene(std::string name) : name_(std::move(name)), root_(Node::create(name_)) { root_->sceneRootOf_ = this; }

// The root is shared and may outlive the scene, so its back pointer must not be left dangling.
Scene::~Scene() { root_->sceneRootOf_ = nullptr; }

bool Scene::isLoaded() const { return root_->activeInHierarchy(); }

std::vector<Node*> Scene::rootNodes() const {
  std::vector<Node*> nodes;
  for (const auto& child : root_->children()) nodes.push_back(child.get());
  return nodes;
}

Node* Scene::find(std::string_view path) const { return path.empty() ? nullptr : root_->find(path); }

void Scene::setLoaded(bool loaded) {
  if (loaded != root_->activeInHierarchy()) root_->propagateActive(loaded);
}

SceneManager::SceneManager() { reset(); }

SceneManager::~SceneManager() = default;

void SceneManager::add(std::string name, std::function<void(Scene&)> build) {
  builders_[std::move(name)] = std::move(build);
}

void SceneManager::addSource(std::unique_ptr<SceneSource> source) { sources_.push_back(std::move(source)); }

std::vector<std::string> SceneManager::sceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, build] : builders_) names.push_back(name);
  for (const auto& source : sources_) {
    auto found = source->sceneNames();
    names.insert(names.end(), found.begin(), found.end());
  }
  std::sort(names.begin(), names.end());
  // unique() drops only neighbouring duplicates, hence the sort before it; a name offered by both
  // a builder and a source is listed once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

SceneOutcome SceneManager::check(const std::string& name) {
  if (builders_.contains(name)) return SceneOutcome::made();
  Scene scratch(name);
  return fill(scratch);
}

void SceneManager::loadScene(std::string name) { pendingLoads_.push_back(std::move(name)); }

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string name) {
  auto load = std::make_shared<SceneLoad>(std::move(name));
  asyncLoads_.push_back(load);
  return load;
}

Node* SceneManager::find(std::string_view path) const {
  if (Node* found = active_->find(path)) return found;
  return persistent_->find(path);
}

// A source that has the scene answers for it, made or broken; the next ones are not asked.
SceneOutcome SceneManager::fill(Scene& scene) {
  if (auto builder = builders_.find(scene.name()); builder != builders_.end()) {
    builder->second(scene);
    return SceneOutcome::made();
  }
  for (auto& source : sources_) {
    auto outcome = source->fill(scene);
    if (outcome.status != SceneOutcome::Status::NotFound) return outcome;
  }
  return SceneOutcome::notFound();
}

std::unique_ptr<Scene> SceneManager::make(const std::string& name) {
  auto scene = std::make_unique<Scene>(name);
  auto outcome = fill(*scene);
  if (outcome.status == SceneOutcome::Status::Made) return scene;
  Log::error("scene '" + name + "' could not be loaded: " + outcome.reason);
  return nullptr;
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
  auto& world = World::current();
  // rootNodes() returns a separate list, so the root's children can change while nodes are
  // destroyed. The old nodes go before the new scene is loaded.
  for (Node* node : active_->rootNodes()) world.destroyNodeNow(*node);
  active_ = std::move(scene);
  active_->setLoaded(true);
}

void SceneManager::processSwitches() {
  // The queue is emptied first, so a loadScene() made while a scene is built or activated waits
  // for the next call. Several queued names are activated in turn and the last one that can be
  // made stays; one that fails leaves the current scene in place.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (const auto& name : loads) {
    if (auto scene = make(name)) activate(std::move(scene));
  }
  // A background load is made in one frame and switched to in a later one, when allowed.
  auto pending = asyncLoads_;
  // Walks a copy, since building a scene may add to asyncLoads_. A load handled first at the end
  // of frame 10 is made there and activated at the end of frame 11 at the earliest.
  for (auto& load : pending) {
    if (!load->prepared_) {
      load->prepared_ = make(load->name_);
      if (!load->prepared_) {
        load->failed_ = true;
        load->finish();
        continue;
      }
      load->setProgress(0.9f);
    } else if (load->allowActivation_) {
      activate(std::move(load->prepared_));
      load->finish();
    }
  }
  // A prepared load that may not activate yet stays in the list, so switchPending() remains true
  // until it is allowed.
  std::erase_if(asyncLoads_, [](const auto& load) { return load->isDone(); });
}

void SceneManager::reset() {
  builders_.clear();
  sources_.clear();
  pendingLoads_.clear();
  asyncLoads_.clear();
  active_ = std::make_unique<Scene>("Untitled");
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  active_->setLoaded(true);
  persistent_->setLoaded(true);
}

}  // namespace eng
