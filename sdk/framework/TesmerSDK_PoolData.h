#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace eng {
class Node;
class Template;
}  // namespace eng

// A pool of nodes copied from one template. Free nodes wait inactive, oldest first; the pool
// holds them weakly, so one destroyed while free (by a scene change) is simply skipped. New
// copies become roots of the active scene.
//
// The template is the pool's own: a loaded eng::Template, or a snapshot of the node the pool
// was made from, taken then. So nothing done to a node in use, the first one included, shows
// in later copies.
class TesmerSDK_PoolData {
 public:
  // The pool of template `obj` as it is now, empty.
  explicit TesmerSDK_PoolData(eng::Node* obj);
  // The pool of a loaded template, empty; its copies are named `copyName` (empty: as the
  // template's root).
  explicit TesmerSDK_PoolData(std::shared_ptr<const eng::Template> source, std::string copyName = "");

  // Adds `count` fresh copies of the template to the free list, as they come from it.
  void Create(int count);
  // A free node, oldest first, or a new copy; active. None, with a warning, when the free list
  // is used up and the pool was made from no node.
  eng::Node* GetObj();
  // Deactivates `obj` and appends it to the free list.
  void PushObj(eng::Node* obj);

  std::shared_ptr<const eng::Template> template_;  // "template" is a keyword in C++
  std::deque<eng::Weak<eng::Node>> poolList;

 private:
  eng::Node* copyTemplate();

  std::string copyName_;
};
