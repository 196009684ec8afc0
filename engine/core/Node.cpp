/*
 * Keeps the node tree consistent while nodes move, switch on and off and get destroyed, and works
 * out their layout. Parents own their children through shared pointers, while children point back
 * with raw ones, so both sides change together. A change of parent or of a node's own flag ends in
 * refreshActiveInHierarchy, which passes a changed state down the subtree and calls the
 * components. Those callbacks may change the tree again, so the links are settled before they run.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace eng {

std::shared_ptr<Node> Node::create(std::string name) { return std::make_shared<Node>(std::move(name)); }

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children and components go with their owner; their back pointers must not dangle.
  for (auto& child : children_) child->parent_ = nullptr;
}

void Node::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  Redraw::request();
  refreshActiveInHierarchy();
}

// Hides a scene's root node from callers; code here that needs the real link reads parent_
// instead.
Node* Node::parent() const { return parent_ && !parent_->isSceneRoot() ? parent_ : nullptr; }

void Node::setParent(Node* parent) {
  if (!parent) {
    if (!World::exists()) {
      Log::error("setParent(null) on " + name_ + " without a world");
      return;
    }
    parent = &World::current().scenes().activeScene().root();
  }
  parent->addChild(std::static_pointer_cast<Node>(shared_from_this()));
}

Node* Node::addChild(std::shared_ptr<Node> child, int index) {
  if (!child) return nullptr;
  // The walk starts at this node itself, so adding a node to itself is refused too.
  for (Node* ancestor = this; ancestor; ancestor = ancestor->parent_) {
    if (ancestor == child.get()) {
      Log::error("cannot move " + child->name_ + " under its own descendant " + name_);
      return nullptr;
    }
  }
  // Moving between parents changes the active state once, without passing through "detached".
  if (Node* old = child->parent_) {
    auto& siblings = old->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), child));
  }
  // The index counts after the removal above: with children A, B, C, addChild(A, 2) sees B, C and
  // yields B, C, A.
  size_t position = index < 0 ? children_.size() : std::min(static_cast<size_t>(index), children_.size());
  Node* adopted = child.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(position), std::move(child));
  adopted->parent_ = this;
  Redraw::request();
  adopted->refreshActiveInHierarchy();
  return adopted;
}

Node* Node::createChild(std::string name) { return addChild(create(std::move(name))); }

std::shared_ptr<Node> Node::detach() {
  // This reference keeps the node alive once the parent's list lets go of it.
  auto self = std::static_pointer_cast<Node>(shared_from_this());
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    parent_ = nullptr;
    Redraw::request();
    refreshActiveInHierarchy();
  }
  return self;
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& s) { return s.get() == this; });
  return static_cast<int>(it - siblings.begin());
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto from = static_cast<size_t>(siblingIndex());
  // The target is the final index, clamped to the list: moving A to 2 in A, B, C gives B, C, A,
  // and so does 99; a negative index means 0.
  size_t to = std::min(index < 0 ? 0 : static_cast<size_t>(index), siblings.size() - 1);
  if (from == to) return;
  auto self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
  Redraw::request();
}

void Node::setAsLastSibling() {
  // The child count is one past the last index, and the clamp in setSiblingIndex brings it back.
  if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Empty segments are skipped, so "a//b" equals "a/b" and an empty path returns this node. There is
// no backtracking: if the first "a" has no "b", a second "a" is not tried.
Node* Node::find(std::string_view path) const {
  const Node* node = this;
  while (node && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty()) continue;
    auto it = std::find_if(node->children_.begin(), node->children_.end(),
                           [name](const auto& child) { return child->name_ == name; });
    node = it == node->children_.end() ? nullptr : it->get();
  }
  return const_cast<Node*>(node);
}

std::string Node::path() const {
  std::string result = name_;
  for (const Node* node = parent(); node; node = node->parent()) result = node->name_ + "/" + result;
  return result;
}

Scene* Node::scene() const {
  const Node* node = this;
  while (node->parent_) node = node->parent_;
  return node->sceneRootOf_;
}

namespace {

// Where the anchors put the pivot, relative to the parent's pivot. The parent's size matters
// only when that point is not the parent's pivot itself (with the default centred anchors and
// pivots it is), which spares most nodes the walk up their parents' layout.
Vec2 anchorPoint(const RectData& rect, const Node& parent) {
  // For a parent of size (200, 100) with a centred pivot and both anchors at (1, 1), the fraction
  // is (1, 1), the offset from the pivot (0.5, 0.5) and the result (100, 50).
  Vec2 fraction = rect.anchorMin + (rect.anchorMax - rect.anchorMin) * rect.pivot;
  Vec2 fromPivot = fraction - parent.rect().pivot;
  if (fromPivot == Vec2{}) return {};
  return parent.layoutRect().size * fromPivot;
}

}  // namespace

Rect Node::layoutRect() const {
  Rect parentRect = parent() ? parent()->layoutRect() : Rect{};
  // Under a parent 400 wide, anchors from 0 to 1 and a sizeDelta of -20 give a width of 380; a
  // centred pivot then puts min.x at -190.
  Vec2 size = parentRect.size * (rect_.anchorMax - rect_.anchorMin) + rect_.sizeDelta;
  return {rect_.pivot * size * -1.0f, size};
}

void Node::setLocalEulerAngles(Vec3 degrees) {
  auto turn = [](float angle) {
    if (angle >= 0 && angle < 360) return angle;
    angle = std::fmod(angle, 360.0f);
    if (angle < 0) angle += 360;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must read 0 to stay in
    // range.
    return angle >= 360 ? 0.0f : angle;
  };
  Redraw::set(localEulerAngles_, Vec3{turn(degrees.x), turn(degrees.y), turn(degrees.z)});
}

Vec3 Node::localPosition() const {
  if (!parent()) return anchored_;
  Vec2 xy = anchorPoint(rect_, *parent()) + anchored_.xy();
  return {xy.x, xy.y, anchored_.z};
}

void Node::setLocalPosition(Vec3 position) {
  // Inverse of localPosition: with an anchor point of (100, 50), local (90, 40) is stored as (-10,
  // -10).
  Vec2 xy = parent() ? position.xy() - anchorPoint(rect_, *parent()) : position.xy();
  Redraw::set(anchored_, Vec3{xy.x, xy.y, position.z});
}

Component& Node::addComponent(std::shared_ptr<Component> component) {
  component->node_ = this;
  Component& added = *component;
  components_.push_back(std::move(component));
  Redraw::request();
  // Runs last, so the component already knows its node and can be found on it when its callbacks
  // start.
  if (activeInHierarchy_) added.enterActiveHierarchy();
  return added;
}

void Node::destroy() {
  if (destroyPending_ || isDestroyed()) return;
  // The flag makes repeated calls queue the node once. Without a world there is no queue, so the
  // subtree is marked at once but stays linked to its parent.
  destroyPending_ = true;
  if (World::exists()) {
    World::current().queueDestroy(*this);
  } else {
    markDestroyed();
  }
}

void Node::dontDestroyOnLoad() {
  if (parent()) {
    Log::warning("dontDestroyOnLoad only works for root nodes: " + path());
    return;
  }
  World::current().scenes().persistentScene().root().addChild(std::static_pointer_cast<Node>(shared_from_this()));
}

void Node::refreshActiveInHierarchy() {
  // A node without a parent link always comes out inactive, which is how detach switches a subtree
  // off.
  bool shouldBeActive = active_ && parent_ && parent_->activeInHierarchy_;
  if (shouldBeActive != activeInHierarchy_) propagateActive(shouldBeActive);
}

void Node::propagateActive(bool activeInHierarchy) {
  // Set before any callback, so that nested changes compare against the new state and the loops
  // below can notice when it flips back.
  activeInHierarchy_ = activeInHierarchy;
  // A callback may change the tree or this node's state: iterate over copies and stop as soon
  // as a nested change has taken over.
  auto components = components_;
  for (auto& component : components) {
    if (activeInHierarchy_ != activeInHierarchy) return;
    // An earlier callback may have moved or destroyed this component, which the copied list still
    // holds.
    if (component->node_ != this || component->isDestroyed()) continue;
    if (activeInHierarchy) {
      component->enterActiveHierarchy();
    } else {
      component->leaveActiveHierarchy();
    }
  }
  auto children = children_;
  for (auto& child : children) {
    if (activeInHierarchy_ != activeInHierarchy) return;
    if (child->parent_ != this) continue;
    // A child switched off by its own flag stays inactive under an active parent, so its subtree
    // is not visited.
    bool childActive = activeInHierarchy && child->active_;
    if (childActive != child->activeInHierarchy_) child->propagateActive(childActive);
  }
}

// Only sets flags, on the whole subtree and its components; nothing is unlinked or called here.
void Node::markDestroyed() {
  destroyed_ = true;
  for (auto& component : components_) component->destroyed_ = true;
  for (auto& child : children_) child->markDestroyed();
}

}  // namespace eng
