#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace eng {

class Resources;

// Scenes made from templates: the scene NAME is the template FOLDER/NAME of the first folder
// that has one, and the children of its root node become the scene's root nodes.
std::unique_ptr<SceneSource> sceneTemplates(Resources& resources, std::vector<std::string> folders);

}  // namespace eng
