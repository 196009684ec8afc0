#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace eng {

class Node;
class Resources;

// A node tree described in JSON (see assets/README.md). Loading builds the tree once, as a
// prototype that never enters the world; instantiate() hands out copies of it.
class Template : public Asset {
 public:
  Template(std::string path, std::shared_ptr<Node> prototype);
  ~Template() override;

  // Reads a template; null, with a log line naming the file and the problem, when it is broken.
  static std::shared_ptr<Template> parse(const std::string& path, std::string_view json, Resources& resources);

  // The tree as described; changing it changes every later copy.
  Node& prototype() const { return *prototype_; }
  // A detached copy, which wakes when attached to the world.
  std::shared_ptr<Node> instantiate() const;
  // A copy attached under `parent` (null: a root of the active scene).
  Node* instantiate(Node* parent) const;

 private:
  std::shared_ptr<Node> prototype_;
};

}  // namespace eng
