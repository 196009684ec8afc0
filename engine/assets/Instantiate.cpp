/*
 * Copies a node tree in two passes. copyStructure() first walks the source depth-first, makes the
 * nodes and components, and notes in a TreeMap which copy belongs to which original. Then each
 * source component's bind() runs through a Recorder, which lists its fields as slots, and the
 * copy's bind() runs through a Player, which reads those slots back. Fields wait for the second
 * pass because a reference may point to an object that comes later in the walk. The slots carry no
 * names, so both bind() calls must visit the same types of field in the same order.
 */
#include "engine/assets/Instantiate.h"

#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Where a reference points: an object of the copied tree (by its place in the walk) or one
// outside it, shared as it is.
struct NodeIndex {
  size_t node;
};
// `component` counts just the components that were copied, so it is an index into
// componentPairs[node], not into the node's own component list.
struct ComponentIndex {
  size_t node;
  size_t component;
};
using NodeTarget = std::variant<std::monostate, NodeIndex, Weak<Node>>;
using ComponentTarget = std::variant<std::monostate, ComponentIndex, Weak<Component>>;

using Slot = std::variant<bool, int, float, std::string, Vec2, Vec3, Color, NodeTarget, ComponentTarget,
                          std::shared_ptr<Asset>, size_t>;

// The two trees side by side, in the same depth-first order.
struct TreeMap {
  std::vector<const Node*> sources;
  // Plain pointers: the copied root, held by instantiate(), keeps these nodes alive through their
  // parents.
  std::vector<Node*> copies;
  // The way back from an object to its place, by which the Recorder tells inside references from
  // outside ones.
  std::unordered_map<const Node*, size_t> nodeIndex;
  std::unordered_map<const Component*, ComponentIndex> componentIndex;
  // For each copied node, the source component each copied component came from.
  std::vector<std::vector<std::pair<Component*, Component*>>> componentPairs;
};

// Reads a component's fields out, in bind order.
class Recorder final : public Fields {
 public:
  explicit Recorder(const TreeMap& tree) : tree_(tree) {}
  std::vector<Slot> slots;

  void value(std::string_view, bool& field) override { slots.emplace_back(field); }
  void value(std::string_view, int& field) override { slots.emplace_back(field); }
  void value(std::string_view, float& field) override { slots.emplace_back(field); }
  void value(std::string_view, std::string& field) override { slots.emplace_back(field); }
  void value(std::string_view, Vec2& field) override { slots.emplace_back(field); }
  void value(std::string_view, Vec3& field) override { slots.emplace_back(field); }
  void value(std::string_view, Color& field) override { slots.emplace_back(field); }

  void node(std::string_view, Weak<Node>& field, Requirement) override {
    NodeTarget target;
    // A null reference leaves the target at monostate, which the Player turns into a reset.
    if (Node* node = field.get()) {
      auto inside = tree_.nodeIndex.find(node);
      // With the root at 0 and its first child at 1, a reference to that child is stored as
      // NodeIndex{1}, and the Player looks up copies[1]. A node outside the tree is stored as the
      // weak reference itself.
      target = inside == tree_.nodeIndex.end() ? NodeTarget{field} : NodeTarget{NodeIndex{inside->second}};
    }
    slots.emplace_back(target);
  }
  void component(std::string_view, Weak<Component>& field, ComponentCheck, Requirement) override {
    ComponentTarget target;
    if (Component* component = field.get()) {
      auto inside = tree_.componentIndex.find(component);
      // A component of the tree that was left out of the copy has no entry, so a reference to it
      // is kept as it is, like one to an outside object.
      target = inside == tree_.componentIndex.end() ? ComponentTarget{field} : ComponentTarget{inside->second};
    }
    slots.emplace_back(target);
  }
  void asset(std::string_view, std::shared_ptr<Asset>& field, const std::type_info&) override {
    slots.emplace_back(field);
  }
  // A record adds no slot of its own; its fields follow in line with the others.
  void record(std::string_view, const std::function<void(Fields&)>& bindRecord) override { bindRecord(*this); }
  void list(std::string_view, size_t size, const std::function<void(size_t)>&,
            const std::function<void(size_t, Fields&)>& bindElement) override {
    // The size goes ahead of the elements, so that the Player can make room before it fills them:
    // a list of the ints 5 and 7 becomes the slots 2, 5, 7.
    slots.emplace_back(size);
    for (size_t i = 0; i < size; ++i) bindElement(i, *this);
  }

 private:
  const TreeMap& tree_;
};

// Writes recorded fields into the copy, in the same bind order.
class Player final : public Fields {
 public:
  Player(const TreeMap& tree, const std::vector<Slot>& slots) : tree_(tree), slots_(slots) {}

  void value(std::string_view, bool& field) override { take(field); }
  void value(std::string_view, int& field) override { take(field); }
  void value(std::string_view, float& field) override { take(field); }
  void value(std::string_view, std::string& field) override { take(field); }
  void value(std::string_view, Vec2& field) override { take(field); }
  void value(std::string_view, Vec3& field) override { take(field); }
  void value(std::string_view, Color& field) override { take(field); }

  void node(std::string_view, Weak<Node>& field, Requirement) override {
    NodeTarget target;
    // When the slot does not match, the field keeps the value the new component was made with.
    if (!take(target)) return;
    if (auto* inside = std::get_if<NodeIndex>(&target)) {
      field = tree_.copies[inside->node];
    } else if (auto* outside = std::get_if<Weak<Node>>(&target)) {
      field = *outside;
    } else {
      field.reset();
    }
  }
  void component(std::string_view, Weak<Component>& field, ComponentCheck, Requirement) override {
    ComponentTarget target;
    if (!take(target)) return;
    if (auto* inside = std::get_if<ComponentIndex>(&target)) {
      // `second` is the copy of the pair; `first` is the source component.
      field = tree_.componentPairs[inside->node][inside->component].second;
    } else if (auto* outside = std::get_if<Weak<Component>>(&target)) {
      field = *outside;
    } else {
      field.reset();
    }
  }
  void asset(std::string_view, std::shared_ptr<Asset>& field, const std::type_info&) override { take(field); }
  void record(std::string_view, const std::function<void(Fields&)>& bindRecord) override { bindRecord(*this); }
  void list(std::string_view, size_t, const std::function<void(size_t)>& resize,
            const std::function<void(size_t, Fields&)>& bindElement) override {
    size_t size = 0;
    if (!take(size)) return;
    // The copy's own list length is ignored: the recorded one decides, and the elements must exist
    // before bindElement() reaches them.
    resize(size);
    for (size_t i = 0; i < size; ++i) bindElement(i, *this);
  }

 private:
  // Moves the next slot's value into `field` if it holds exactly a T; an int slot does not serve a
  // float field. next_ advances only on a match, and failed_ limits the log to one line per
  // component, as each has its own Player.
  template <class T>
  bool take(T& field) {
    // A bind() that visits other fields in the copy than in the original (it branches on
    // runtime state) cannot be replayed past that point.
    if (next_ >= slots_.size() || !std::holds_alternative<T>(slots_[next_])) {
      if (!failed_) Log::error("instantiate: a component's fields differ between the original and its copy");
      failed_ = true;
      return false;
    }
    field = std::get<T>(slots_[next_++]);
    return true;
  }

  const TreeMap& tree_;
  // Borrowed from the Recorder, which must outlive the Player.
  const std::vector<Slot>& slots_;
  size_t next_ = 0;
  bool failed_ = false;
};

std::shared_ptr<Node> copyStructure(const Node& source, TreeMap& tree) {
  auto copy = Node::create(source.name());
  copy->setActive(source.activeSelf());
  copy->setLayer(source.layer());
  copy->setAnchoredPosition3D(source.anchoredPosition3D());
  copy->setLocalEulerAngles(source.localEulerAngles());
  copy->setLocalScale(source.localScale());
  copy->rect() = source.rect();

  // The node's place is fixed before its children are walked, so parents precede children. The
  // four containers below grow together, which makes this index good for each of them.
  size_t index = tree.sources.size();
  tree.sources.push_back(&source);
  tree.copies.push_back(copy.get());
  tree.nodeIndex[&source] = index;
  tree.componentPairs.emplace_back();
  for (const auto& component : source.components()) {
    // Destroyed components, like destroyed children further down, are skipped without a warning.
    if (component->isDestroyed()) continue;
    const std::string* type = ComponentTypes::nameOf(*component);
    auto made = type ? ComponentTypes::create(*type) : nullptr;
    if (!made) {
      Log::warning("instantiate: " + source.path() + " holds a component of an unregistered class; left out");
      continue;
    }
    made->setEnabled(component->enabled());
    // The reference holds only because no child is walked in this loop: the recursion grows
    // componentPairs, which may move its elements.
    auto& pairs = tree.componentPairs[index];
    // pairs.size() is read before the pair is appended, so it is the place the pair is about to
    // take.
    tree.componentIndex[component.get()] = {index, pairs.size()};
    // Noted before the move below, after which `made` is empty.
    pairs.emplace_back(component.get(), made.get());
    copy->addComponent(std::move(made));
  }
  for (const auto& child : source.children()) {
    // Children are added in source order, so siblings keep their order. A destroyed child is left
    // out with its whole subtree.
    if (!child->isDestroyed()) copy->addChild(copyStructure(*child, tree));
  }
  return copy;
}

}  // namespace

std::shared_ptr<Node> instantiate(const Node& original) {
  TreeMap tree;
  auto copy = copyStructure(original, tree);
  for (const auto& pairs : tree.componentPairs) {
    for (auto [source, made] : pairs) {
      // A fresh Recorder and Player for each component, so a mismatch in one cannot shift the
      // fields of the next.
      Recorder recorder(tree);
      source->bind(recorder);
      Player player(tree, recorder.slots);
      made->bind(player);
    }
  }
  return copy;
}

Node* instantiate(const Node& original, Node* parent) {
  // The fields are filled in while the copy is still detached, so its components wake with their
  // values already set.
  auto copy = instantiate(original);
  // Taken before the move; afterwards the parent owns the node, and the caller gets a plain
  // pointer to it.
  Node* attached = copy.get();
  if (parent) {
    parent->addChild(std::move(copy));
  } else {
    World::current().scenes().activeScene().root().addChild(std::move(copy));
  }
  return attached;
}

}  // namespace eng
