/*
 * Resolves what the canvas groups on a node and its ancestors do to it together. The three static
 * queries share one upward walk and hand it a callback that folds in each group and says whether
 * to go on. Nothing is cached, so a query reflects the groups as they are at the call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/FieldChecks.h"

namespace eng {
namespace {

// Visits the enabled groups that act on `node`, nearest first, until `visit` returns false or a
// group that ignores its parents has been visited.
template <class Visit>
void forEachGroupAbove(const Node& node, Visit visit) {
  for (const Node* at = &node; at; at = at->parent()) {
    bool stop = false;
    for (CanvasGroup* group : at->getComponents<CanvasGroup>()) {
      // A disabled group is skipped entirely, so its ignoreParentGroups does not end the walk
      // either.
      if (!group->enabled()) continue;
      if (!visit(*group)) return;
      // Only noted here, so the other groups on the same node still count before the walk ends.
      stop = stop || group->ignoreParentGroups();
    }
    if (stop) return;
  }
}

}  // namespace

void CanvasGroup::setAlpha(float alpha) { Redraw::set(alpha_, clampUnit(alpha)); }

float CanvasGroup::effectiveAlpha(const Node& node) {
  float alpha = 1;
  forEachGroupAbove(node, [&](const CanvasGroup& group) {
    // Groups of 0.5 on the node and 0.5 on its parent give 0.25.
    alpha *= group.alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::allowsInteraction(const Node& node) {
  bool allowed = true;
  // The assignment doubles as the callback's result, so the first group that refuses ends the
  // walk.
  forEachGroupAbove(node, [&](const CanvasGroup& group) { return allowed = group.interactable(); });
  return allowed;
}

bool CanvasGroup::allowsRaycasts(const Node& node) {
  bool allowed = true;
  forEachGroupAbove(node, [&](const CanvasGroup& group) { return allowed = group.blocksRaycasts(); });
  return allowed;
}

void CanvasGroup::bind(Fields& fields) {
  fields.value("alpha", alpha_);
  alpha_ = clampUnit(alpha_);
  fields.value("interactable", interactable_);
  fields.value("blocksRaycasts", blocksRaycasts_);
  fields.value("ignoreParentGroups", ignoreParentGroups_);
}

}  // namespace eng
