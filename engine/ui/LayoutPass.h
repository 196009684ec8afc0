#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace eng {

class Node;

// Base of the components that size and place rects: layout groups and content size fitters.
// They take part in the world's layout pass while they are enabled in an active node.
class LayoutComponent : public Component {
 public:
  // Sets the node's own size along the axis (0 x, 1 y). The pass calls it deepest node first.
  virtual void layOutSelf(int /*axis*/) {}
  // Sizes and places the node's children along the axis. The pass calls it topmost node first.
  virtual void layOutChildren(int /*axis*/) {}

 protected:
  LayoutComponent() = default;

  void onEnable() override;
  void onDisable() override;
};

// The world's layout pass. It visits only the enabled layout components, so a tree without any
// costs nothing. It runs:
//   - before the input service hands out pointer events, so taps find things where they show;
//   - once at the end of every frame (before the renderer draws, or in this service's render
//     step when nothing draws), after the late updates;
//   - whenever code calls layoutNow(), to read sizes and places right after a change.
// Widths are settled before heights, since a wrapped label's height depends on its width. On
// each axis the fitters size their nodes from the deepest up, so that a parent measures
// children that are already sized, then the groups place their children from the top down.
class LayoutPass : public Service {
 public:
  static LayoutPass& current() { return World::current().service<LayoutPass>(); }

  void run();
  // The end-of-frame run: the first call in a frame runs the pass, later ones do nothing.
  void settleFrame();

  void render() override { settleFrame(); }

 private:
  friend class LayoutComponent;

  std::vector<LayoutComponent*> components_;  // each leaves before it is disabled or destroyed
  uint64_t settledFrame_ = 0;
};

// Runs the current world's layout pass now.
void layoutNow();

// The size that a layout gives `node` along `axis` when it sizes the node to its content: the
// preferred size of an enabled layout group on it, else the preferred width or height of an
// enabled label, else the rect's own size.
float preferredSizeOf(const Node& node, int axis);

}  // namespace eng
