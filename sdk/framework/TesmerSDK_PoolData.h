#pragma once

#include <deque>

#include "engine/core/Object.h"

namespace eng {
class Node;
}

// A pool of nodes copied from one template node. Free nodes wait inactive, oldest first; the
// pool holds them weakly, so one destroyed while free (by a scene change) is simply skipped.
class TesmerSDK_PoolData {
 public:
  explicit TesmerSDK_PoolData(eng::Node* obj);

  // Adds `count` fresh copies of the template to the free list, as they come from it.
  void Create(int count);
  // A free node, oldest first, or a new copy; active. None, with a warning, when the free list
  // is used up and the template is gone.
  eng::Node* GetObj();
  // Deactivates `obj` and appends it to the free list.
  void PushObj(eng::Node* obj);

  eng::Weak<eng::Node> template_;  // "template" is a keyword in C++
  std::deque<eng::Weak<eng::Node>> poolList;

 private:
  eng::Node* copyTemplate();
};
