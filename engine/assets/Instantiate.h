#pragma once

#include <memory>

namespace eng {

class Node;

// A deep copy of `original` and its subtree, detached from any scene: names, activity,
// transforms, rects, and every registered component with the fields its bind() lists.
// References between objects inside the tree point into the copy; references to objects
// outside it, and assets, are shared. Components of unregistered classes are left out, with a
// warning. The copy wakes when it is attached to a node of the world.
std::shared_ptr<Node> instantiate(const Node& original);

// The same, attached under `parent` (null: a root of the active scene).
Node* instantiate(const Node& original, Node* parent);

}  // namespace eng
