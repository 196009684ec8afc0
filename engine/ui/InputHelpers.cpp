/*
 * Scripts one pointer's presses, moves and releases by feeding the world's Input service and
 * stepping the world between events. The node variant turns the centre of the node's rectangle
 * into a screen point and hands over to the plain tap.
 */
#include "engine/ui/InputHelpers.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

constexpr int kTestPointer = 0;

}  // namespace

void tap(World& world, Vec2 screenPoint, float frameTime) {
  Input& input = world.service<Input>();
  input.pointerDown(kTestPointer, screenPoint);
  world.step(frameTime);
  input.pointerUp(kTestPointer, screenPoint);
  world.step(frameTime);
}

bool tapNode(World& world, std::string_view path, float frameTime) {
  Node* node = world.find(path);
  if (!node || !node->activeInHierarchy()) {
    Log::warning("tapNode: no active node at \"" + std::string(path) + "\"");
    return false;
  }
  RectTransform layout(*node);
  tap(world, layout.localToWorld(layout.rect().center()), frameTime);
  return true;
}

void drag(World& world, Vec2 from, Vec2 to, int steps, float frameTime) {
  Input& input = world.service<Input>();
  // A count of 0 or less becomes one move, which also keeps the division for t defined.
  steps = std::max(steps, 1);
  input.pointerDown(kTestPointer, from);
  world.step(frameTime);
  for (int i = 1; i <= steps; ++i) {
    // With 5 steps t runs 0.2, 0.4 and so on to 1, so the last move reaches `to` before the
    // release.
    float t = static_cast<float>(i) / static_cast<float>(steps);
    input.pointerMove(kTestPointer, from + (to - from) * t);
    world.step(frameTime);
  }
  input.pointerUp(kTestPointer, to);
  world.step(frameTime);
}

}  // namespace eng
