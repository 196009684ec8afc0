#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace eng {

class Node;
class Resources;

// A node tree described in JSON (see assets/README.md). Loading builds the tree once, as a
// prototype that never enters the world and that no caller can reach: every node handed out is
// a copy, so nothing done to one copy shows in the next.
class Template : public Asset {
 public:
  ~Template() override;

  // Reads a template; throws TemplateError, naming the file and the problem, when it is broken.
  static std::shared_ptr<Template> parse(const std::string& path, std::string_view json, Resources& resources);
  // A template of `node` as it is now: later changes to the node do not reach its copies.
  static std::shared_ptr<Template> snapshot(const Node& node);

  // How many nodes a copy has.
  size_t nodeCount() const { return nodeCount_; }

  // A detached copy, which wakes when attached to the world.
  std::shared_ptr<Node> instantiate() const;
  // A copy attached under `parent` (null: a root of the active scene).
  Node* instantiate(Node* parent) const;

 private:
  Template(std::string path, std::shared_ptr<const Node> prototype);

  std::shared_ptr<const Node> prototype_;
  size_t nodeCount_ = 0;
};

// Why a template could not be read: "template PATH: where in it: what is wrong".
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace eng
