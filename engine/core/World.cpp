#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Redraw.h"
#include "engine/core/Statics.h"

namespace eng {
namespace {

World* currentWorld = nullptr;

// More fixed steps than this in one frame would only dig the world deeper behind; the rest of
// a long frame's time is dropped.
constexpr int kMaxFixedStepsPerFrame = 16;

}  // namespace

World::World() {
  if (currentWorld) throw std::logic_error("only one eng::World may exist at a time");
  currentWorld = this;
}

// The world stays current during reset, so that code run by the teardown can still call
// World::current().
World::~World() {
  reset();
  currentWorld = nullptr;
}

World& World::current() {
  if (!currentWorld) throw std::logic_error("no eng::World exists");
  return *currentWorld;
}

bool World::exists() { return currentWorld != nullptr; }

// The counter belongs to the process, not to a world, so a service type keeps its slot after a
// reset or in a later world.
size_t World::nextServiceSlot() {
  static size_t next = 0;
  return next++;
}

void World::step(float deltaTime) {
  if (stepping_) {
    Log::error("World::step called from inside a frame; ignored");
    return;
  }
  stepping_ = true;
  if (deltaTime < 0) deltaTime = 0;
  time_.unscaledDeltaTime = deltaTime;
  time_.deltaTime = deltaTime * time_.timeScale;
  time_.unscaledTime += deltaTime;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->processInput();
  runStarts();
  runFixedSteps();
  runStarts();
  forEachUpdating(Component::kOwnUpdate,
                  [this](Component& c) { c.guarded("update", [&] { c.update(time_.deltaTime); }); });
  tasks_.step(time_);
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->animate(time_);
  forEachUpdating(Component::kOwnLateUpdate,
                  [this](Component& c) { c.guarded("lateUpdate", [&] { c.lateUpdate(time_.deltaTime); }); });
  runDestroys();
  scenes_.processSwitches();
  compactUpdating();
  const uint64_t changesBeforeRender = Redraw::count();
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->render();
  layoutChangedPicture_ = Redraw::count() != changesBeforeRender;
  stepping_ = false;
}

double World::nextFrameIn() const {
  // What the layout pass changed as the frame was drawn may be answered in the next frame's
  // steps (a scroll view clamping a content that the pass resized): such a frame is followed by
  // one more. A change made in the steps themselves needs none: whatever waits on it says so
  // in its own nextFrameIn, asked after the frame, so a clock that only sets its digits wakes
  // once a tick.
  if (layoutChangedPicture_) return 0;
  // Work asked for between frames: starts, destroys and scene switches.
  if (!startQueue_.empty() || !destroyQueue_.empty() || scenes_.switchPending()) return 0;
  double next = tasks_.nextWakeIn(time_);
  for (Service* service : serviceOrder_) next = std::min(next, service->nextFrameIn(time_));
  for (Component* component : updating_) {
    if (next <= 0) break;
    if (component && component->ownSteps_ != 0) next = std::min(next, component->nextFrameIn(time_));
  }
  return std::max(next, 0.0);
}

void World::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
    if (steps == kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    ++steps;
    forEachUpdating(Component::kOwnFixedUpdate,
                    [this](Component& c) { c.guarded("fixedUpdate", [&] { c.fixedUpdate(time_.fixedDeltaTime); }); });
  }
}

void World::runStarts() {
  // A start may enable further components; they start in the same pass.
  while (!startQueue_.empty()) {
    // The batch is moved out first, since a start may append to startQueue_ while the batch is
    // being walked. Entries are weak, so a component destroyed before its start is skipped.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& component : queue) {
      if (Component* c = component.get()) c->runStart();
    }
  }
}

template <class Call>
void World::forEachUpdating(uint8_t step, Call call) {
  // Components enabled during the walk join in the next phase; disabled ones leave a gap. A
  // component whose class has been seen to lack this step of its own is passed over.
  size_t count = updating_.size();
  for (size_t i = 0; i < count; ++i) {
    if (Component* component = updating_[i]; component && (component->ownSteps_ & step) != 0) call(*component);
  }
}

void World::compactUpdating() {
  if (!updatingHasGaps_) return;
  std::erase(updating_, nullptr);
  for (size_t i = 0; i < updating_.size(); ++i) updating_[i]->updateSlot_ = static_cast<int>(i);
  updatingHasGaps_ = false;
}

void World::queueStart(Component& component) {
  if (component.startQueued_) return;
  component.startQueued_ = true;
  startQueue_.emplace_back(&component);
}

void World::addUpdating(Component& component) {
  if (component.updateSlot_ >= 0) return;
  component.updateSlot_ = static_cast<int>(updating_.size());
  updating_.push_back(&component);
}

// The entry is set to null, not erased, so the indexes of a running walk and the slots of the
// other components stay valid.
void World::removeUpdating(Component& component) {
  if (component.updateSlot_ < 0) return;
  updating_[static_cast<size_t>(component.updateSlot_)] = nullptr;
  component.updateSlot_ = -1;
  updatingHasGaps_ = true;
}

void World::queueDestroy(Object& object) { destroyQueue_.emplace_back(&object); }

void World::runDestroys() {
  // A destruction may ask for more (an onDestroy destroying another node): those go too.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& handle : queue) {
      Object* object = handle.get();
      if (!object) continue;
      if (auto* node = dynamic_cast<Node*>(object)) {
        destroyNodeNow(*node);
      } else if (auto* component = dynamic_cast<Component*>(object)) {
        Node* owner = component->node();
        component->destroyNow();
        std::erase_if(owner->components_, [component](const auto& c) { return c.get() == component; });
        Redraw::request();
      }
    }
  }
}

void World::destroyNodeNow(Node& node) {
  if (node.isDestroyed()) return;
  // Detaching may release the last other reference to the node; this one keeps it alive until the
  // function returns.
  auto keepAlive = std::static_pointer_cast<Node>(node.shared_from_this());
  if (node.activeInHierarchy_) node.propagateActive(false);
  // onDestroy for the whole subtree, parents before children, then the subtree goes.
  auto destroyComponents = [](auto& self, Node& current) -> void {
    for (auto component : current.components_) component->destroyNow();
    for (auto child : current.children_) self(self, *child);
  };
  destroyComponents(destroyComponents, node);
  node.markDestroyed();
  if (node.parent_) node.detach();
}

Node* World::createNode(std::string name, Node* parent) {
  Node& into = parent ? *parent : scenes_.activeScene().root();
  return into.addChild(Node::create(std::move(name)));
}

Node* World::find(std::string_view path) const { return scenes_.find(path); }

void World::clearServices() {
  // Latest first: a service that used another in its constructor was entered after it, and so goes
  // before it.
  for (size_t i = serviceOrder_.size(); i-- > 0;) {
    for (auto& service : services_) {
      if (service.get() == serviceOrder_[i]) service.reset();
    }
  }
  services_.clear();
  serviceOrder_.clear();
}

void World::reset() {
  for (Scene* scene : {&scenes_.activeScene(), &scenes_.persistentScene()}) {
    for (Node* node : scene->rootNodes()) destroyNodeNow(*node);
  }
  destroyQueue_.clear();
  startQueue_.clear();
  updating_.clear();
  updatingHasGaps_ = false;
  tasks_.clear();
  clearServices();
  scenes_.reset();
  time_ = Time{};
  layoutChangedPicture_ = false;
  fixedAccumulator_ = 0;
  Statics::resetAll();
}

}  // namespace eng
