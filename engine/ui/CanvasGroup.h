#pragma once

#include "engine/core/Component.h"
#include "engine/core/Redraw.h"

namespace eng {

// Fades, blocks or disables a whole subtree. Groups combine down the tree: the alpha of a node is
// the product of the alphas of the enabled groups on it and above it, up to and including the
// first one that ignores its parent groups; interactable and blocksRaycasts likewise need every
// such group to allow them.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float alpha);  // clamped to 0..1
  // When false, nothing in the subtree can be clicked or edited (it still stops raycasts).
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) { interactable_ = interactable; }
  // When false, raycasts pass through the subtree to what is behind it.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void setIgnoreParentGroups(bool ignore) { Redraw::set(ignoreParentGroups_, ignore); }

  // The combined effect of the groups on `node` and above it.
  static float effectiveAlpha(const Node& node);
  static bool allowsInteraction(const Node& node);
  static bool allowsRaycasts(const Node& node);

  void bind(Fields& fields) override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace eng
