#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Redraw.h"

namespace eng {

class Component;
class Scene;

// Layout data of a node's rectangle in its parent; the UI layer computes geometry from it.
struct RectData {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};  // size, less the span of the anchors when they stretch

  friend bool operator==(const RectData&, const RectData&) = default;
};

// A node of the scene tree: a name, an active flag, a transform, a rectangle, components and
// ordered children (the sibling index is the draw order). A node is in the world when its root
// is the root of a loaded scene; only then do its components receive their lifecycle calls.
class Node final : public Object {
 public:
  static std::shared_ptr<Node> create(std::string name = "Node");
  explicit Node(std::string name);  // use create(): nodes must be owned by a shared_ptr
  ~Node() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  // --- activity
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // --- hierarchy
  // The parent node; null for a root node of a scene and for a detached node.
  Node* parent() const;
  // Moves this node under `parent` at the end of its children (null: a root of the active
  // scene). Local transform values are kept.
  void setParent(Node* parent);
  // Adopts `child` (taken from its current parent, if any) at `index` (-1: at the end).
  Node* addChild(std::shared_ptr<Node> child, int index = -1);
  // Creates a child node named `name` at the end of the children.
  Node* createChild(std::string name);
  // Takes this node out of its parent or scene; the caller receives the ownership.
  std::shared_ptr<Node> detach();

  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();

  // Finds a descendant by a relative path of names ("props/bomb"); the first child of each name
  // is taken. Inactive nodes are found too. Null when there is none.
  Node* find(std::string_view path) const;
  // The names from the scene root down to this node, joined by '/'.
  std::string path() const;
  // The scene this node is in; null for a detached tree.
  Scene* scene() const;
  bool isSceneRoot() const { return sceneRootOf_ != nullptr; }

  // --- transform
  // A node keeps its place as the offset of its pivot from its anchors (anchoredPosition), so
  // that it follows its anchors when the parent's rectangle changes size. The local position is the same place seen from the parent's pivot; with the
  // default centred anchors and pivots the two are equal. z is the local z either way.
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 position);
  Vec2 anchoredPosition() const { return anchored_.xy(); }
  void setAnchoredPosition(Vec2 position) { Redraw::set(anchored_, Vec3{position.x, position.y, anchored_.z}); }
  const Vec3& anchoredPosition3D() const { return anchored_; }
  void setAnchoredPosition3D(Vec3 position) { Redraw::set(anchored_, position); }
  // Rotation in degrees (z faces the viewer), kept from 0 up to 360 whatever is set (a wheel
  // turned to −5580° reads 180°), and scale.
  const Vec3& localEulerAngles() const { return localEulerAngles_; }
  void setLocalEulerAngles(Vec3 degrees);
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(Vec3 scale) { Redraw::set(localScale_, scale); }
  const RectData& rect() const { return rect_; }
  // The rect to change in place; asks for a redraw, since the caller may change it.
  RectData& rect() {
    Redraw::request();
    return rect_;
  }
  void setRect(const RectData& rect) { Redraw::set(rect_, rect); }
  // The rectangle in the node's own space (its pivot at the origin), laid out in the parent's
  // (an empty one at the origin for a root node).
  Rect layoutRect() const;

  // --- components
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& added = *component;
    addComponent(std::move(component));
    return added;
  }
  // Adds a component made elsewhere (by type name, from a template).
  Component& addComponent(std::shared_ptr<Component> component);
  template <class T>
  T* getComponent() const {
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
  }
  // The first T on this node or a descendant (depth first, in sibling order).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isSceneRoot()) return nullptr;
    if (auto* own = getComponent<T>()) return own;
    for (const auto& child : children_) {
      if (auto* found = child->getComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  // The first T on this node or an ancestor.
  template <class T>
  T* getComponentInParent() const {
    for (const Node* node = this; node; node = node->parent()) {
      if (auto* found = node->getComponent<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // --- lifetime
  // Destroys this node and its subtree at the end of the current frame.
  void destroy();
  // Keeps this root node (and its subtree) across scene switches.
  void dontDestroyOnLoad();

 private:
  friend class Component;
  friend class Scene;
  friend class World;

  void refreshActiveInHierarchy();
  void propagateActive(bool activeInHierarchy);
  void markDestroyed();

  std::string name_;
  bool active_ = true;
  bool activeInHierarchy_ = false;
  int layer_ = 0;
  Node* parent_ = nullptr;
  Scene* sceneRootOf_ = nullptr;  // set on the hidden root node of a scene
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  Vec3 anchored_;  // anchoredPosition and local z
  Vec3 localEulerAngles_;
  Vec3 localScale_{1, 1, 1};
  RectData rect_;
};

}  // namespace eng
