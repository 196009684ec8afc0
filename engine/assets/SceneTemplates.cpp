#include "engine/assets/SceneTemplates.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Node.h"

namespace eng {

SceneSource sceneTemplates(Resources& resources, std::vector<std::string> folders) {
  return [&resources, folders = std::move(folders)](const std::string& name, Scene& scene) {
    for (const auto& folder : folders) {
      auto sceneTemplate = resources.load<Template>(folder + "/" + name);
      if (!sceneTemplate) continue;
      auto content = sceneTemplate->instantiate();
      while (content->childCount() > 0) scene.root().addChild(content->children().front());
      return true;
    }
    return false;
  };
}

}  // namespace eng
