/*
 * Keeps the list of enabled layout components and runs them in depth order, one axis after the
 * other. Components add and remove themselves as they are enabled and disabled, and each run sorts
 * a fresh copy of the list. Preferred sizes are computed on demand by asking a node's group or
 * label, and a group may ask its children in turn.
 */
#include "engine/ui/LayoutPass.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Axis.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

int depthOf(const Node& node) {
  int depth = 0;
  for (const Node* at = node.parent(); at; at = at->parent()) ++depth;
  return depth;
}

}  // namespace

void LayoutComponent::onEnable() { LayoutPass::current().components_.push_back(this); }

void LayoutComponent::onDisable() { std::erase(LayoutPass::current().components_, this); }

void LayoutPass::run() {
  if (components_.empty()) return;
  std::vector<std::pair<int, LayoutComponent*>> byDepth;
  byDepth.reserve(components_.size());
  for (LayoutComponent* component : components_) byDepth.emplace_back(depthOf(*component->node()), component);
  // The stable sort keeps components of equal depth, such as two on one node, in the order they
  // were enabled.
  std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int axis : {0, 1}) {
    // The reverse walk goes deepest first; both walks finish for x before y starts.
    for (auto entry = byDepth.rbegin(); entry != byDepth.rend(); ++entry) entry->second->layOutSelf(axis);
    for (auto& entry : byDepth) entry.second->layOutChildren(axis);
  }
}

void LayoutPass::settleFrame() {
  uint64_t frame = World::current().time().frameCount;
  if (frame == settledFrame_) return;
  settledFrame_ = frame;
  run();
}

void layoutNow() { LayoutPass::current().run(); }

float preferredSizeOf(const Node& node, int axis) {
  // Groups are searched before labels, so an enabled group wins whatever the component order;
  // disabled ones are passed over.
  for (const auto& component : node.components()) {
    auto* group = dynamic_cast<const LayoutGroup*>(component.get());
    if (group && group->enabled()) return group->preferredSize(axis);
  }
  for (const auto& component : node.components()) {
    auto* text = dynamic_cast<const Text*>(component.get());
    if (text && text->enabled()) return axis == 0 ? text->preferredWidth() : text->preferredHeight();
  }
  return along(node.layoutRect().size, axis);
}

}  // namespace eng
