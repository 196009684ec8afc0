/*
 * Finds the graphics under a screen point, front-most first, by walking the node trees in reverse
 * draw order. Root canvases are taken from the last drawn, each tree is searched recursively, and
 * every graphic is tested on its own, so a rejected parent doesn't hide its children.
 */
#include "engine/ui/Raycast.h"


#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Needs a graphic attached to a node, which holds for those collect gets from getComponents.
bool hits(const Graphic& graphic, Vec2 point) {
  Node& node = *graphic.node();
  return graphic.raycastTarget() && graphic.isActiveAndEnabled() && RectTransform(node).containsScreenPoint(point) &&
         !Mask::clipsAway(node, point) && CanvasGroup::allowsRaycasts(node);
}

// Front to back: the children from the last one, each before its parent.
void collect(const Node& node, Vec2 point, std::vector<Graphic*>& found) {
  if (!node.activeInHierarchy()) return;
  const auto& children = node.children();
  // With children A then B under P, the hits come out as B, A, P.
  for (auto child = children.rbegin(); child != children.rend(); ++child) collect(**child, point, found);
  for (Graphic* graphic : node.getComponents<Graphic>()) {
    if (hits(*graphic, point)) found.push_back(graphic);
  }
}

}  // namespace

std::vector<Graphic*> raycastAll(Vec2 screenPoint) {
  std::vector<Graphic*> found;
  const std::vector<Canvas*> canvases = Canvas::rootCanvasesInDrawOrder();
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    collect(*(*canvas)->node(), screenPoint, found);
  }
  return found;
}

Graphic* raycast(Vec2 screenPoint) {
  auto found = raycastAll(screenPoint);
  // Null when nothing is hit.
  return found.empty() ? nullptr : found.front();
}

}  // namespace eng
