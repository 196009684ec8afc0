#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class World;

// Pointer gestures for tests, through the real Input service and raycast: each injects its
// events and steps the world by one frame of `frameTime` after each of them, so handlers run as
// they would in play. They use pointer id 0.

// Press and release at a screen point (two frames).
void tap(World& world, Vec2 screenPoint, float frameTime = 1.0f / 60);
// Taps the centre of the node at `path` (as World::find reads it) on screen. Returns false,
// with a log line, when there is no such node or it is inactive; whatever lies in front of the
// node at that point receives the tap, as it would for a player.
bool tapNode(World& world, std::string_view path, float frameTime = 1.0f / 60);
// Press at `from`, move to `to` in `steps` equal moves, release there (steps + 2 frames).
void drag(World& world, Vec2 from, Vec2 to, int steps = 5, float frameTime = 1.0f / 60);

}  // namespace eng
