#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/TaskRunner.h"
#include "engine/core/Time.h"

namespace eng {

class Component;
class Node;
class World;

// A part of the engine that the world owns and calls in its frame (input, tweens, renderer,
// audio, resources …). Made on first use through World::service<T>(), destroyed by reset().
class Service {
 public:
  virtual ~Service() = default;
  virtual void processInput() {}        // first in the frame
  virtual void animate(const Time&) {}  // after the updates and tasks
  virtual void render() {}              // last in the frame
  // The unscaled seconds that may pass before the service has work again (see
  // World::nextFrameIn): 0 while it works every frame, Time::kNever while it waits for a call.
  virtual double nextFrameIn(const Time& /*time*/) const { return Time::kNever; }
};

// Owns everything of a running game and steps it frame by frame:
//   input → fixed steps → starts, updates → tasks → animation → late updates
//   → deferred destroys → scene switches → render
// There is one world at a time; World::current() reaches it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static bool exists();

  // Runs one frame of `deltaTime` unscaled seconds.
  void step(float deltaTime);
  // The unscaled seconds after the last frame until the world needs its next one: 0 while
  // something moves or steps every frame (a tween, a task awaiting the next frame, a component
  // with its own per-frame step that has work, a frame whose layout pass changed the picture),
  // the time to the soonest timed wait when only those are due, Time::kNever when only input
  // can change anything. A window's loop sleeps that long or until an event comes; stepping more often is
  // always right, since everything advances by the elapsed time.
  double nextFrameIn() const;
  // Destroys every node, task and service and returns every static to its first state.
  void reset();

  const Time& time() const { return time_; }
  void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  SceneManager& scenes() { return scenes_; }
  TaskRunner& tasks() { return tasks_; }

  template <class T>
  T& service();

  // A new node under `parent`, or a root node of the active scene when `parent` is null.
  Node* createNode(std::string name, Node* parent = nullptr);
  // Finds a node by path from a root node of the active or the persistent scene.
  Node* find(std::string_view path) const;

 private:
  friend class Component;
  friend class Node;
  friend class SceneManager;

  void queueStart(Component& component);
  void addUpdating(Component& component);
  void removeUpdating(Component& component);
  void queueDestroy(Object& object);
  void destroyNodeNow(Node& node);

  void runFixedSteps();
  void runStarts();
  template <class Call>
  void forEachUpdating(uint8_t step, Call call);
  void runDestroys();
  void compactUpdating();
  void clearServices();

  static size_t nextServiceSlot();
  template <class T>
  static size_t serviceSlot() {
    static const size_t slot = nextServiceSlot();
    return slot;
  }

  Time time_;
  bool layoutChangedPicture_ = false;  // the last frame's render step changed the picture
  double fixedAccumulator_ = 0;
  bool stepping_ = false;
  SceneManager scenes_;
  TaskRunner tasks_;
  std::vector<Component*> updating_;  // started, enabled components in active nodes
  bool updatingHasGaps_ = false;
  std::vector<Weak<Component>> startQueue_;
  std::vector<Weak<Object>> destroyQueue_;
  std::vector<std::unique_ptr<Service>> services_;  // by slot
  std::vector<Service*> serviceOrder_;              // in order of creation
};

template <class T>
T& World::service() {
  static_assert(std::is_base_of_v<Service, T>);
  size_t slot = serviceSlot<T>();
  if (slot >= services_.size()) services_.resize(slot + 1);
  if (!services_[slot]) {
    if constexpr (std::is_constructible_v<T, World&>) {
      services_[slot] = std::make_unique<T>(*this);
    } else {
      services_[slot] = std::make_unique<T>();
    }
    serviceOrder_.push_back(services_[slot].get());
  }
  return static_cast<T&>(*services_[slot]);
}

}  // namespace eng
