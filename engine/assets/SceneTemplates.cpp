#include "engine/assets/SceneTemplates.h"

#include <memory>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Node.h"

namespace eng {
namespace {

class SceneTemplates final : public SceneSource {
 public:
  SceneTemplates(Resources& resources, std::vector<std::string> folders)
      : resources_(resources), folders_(std::move(folders)) {}

  SceneOutcome fill(Scene& scene) override {
    for (const auto& folder : folders_) {
      auto loaded = resources_.tryLoad(folder + "/" + scene.name(), typeid(Template));
      if (!loaded.problem.empty()) return SceneOutcome::broken(loaded.problem);
      auto sceneTemplate = std::dynamic_pointer_cast<Template>(loaded.asset);
      if (!sceneTemplate) continue;
      // The copy's root only carries the scene's nodes. Once it is gone they have no parent, so
      // each moves into the scene at once rather than being taken from the front of its list.
      auto content = sceneTemplate->instantiate();
      std::vector<std::shared_ptr<Node>> nodes = content->children();
      content.reset();
      for (auto& node : nodes) scene.root().addChild(std::move(node));
      return SceneOutcome::made();
    }
    return SceneOutcome::notFound();
  }

  std::vector<std::string> sceneNames() const override {
    std::vector<std::string> names;
    for (const auto& folder : folders_) {
      for (const auto& path : resources_.list(folder, typeid(Template)))
        names.push_back(path.substr(folder.size() + 1));
    }
    return names;
  }

 private:
  Resources& resources_;
  std::vector<std::string> folders_;
};

}  // namespace

std::unique_ptr<SceneSource> sceneTemplates(Resources& resources, std::vector<std::string> folders) {
  return std::make_unique<SceneTemplates>(resources, std::move(folders));
}

}  // namespace eng
