#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Object;
class Template;
}  // namespace eng

namespace pondro_detail {

// Loads the node template at `path` in a later frame, on the SDK's task runner so that the load
// outlives a scene switch. `loaded` receives the template, or null when there is none at the
// path or it is broken (the resources log why). With an `owner`, nothing is delivered once the
// owner is destroyed.
void loadTemplateLater(std::string path, std::function<void(std::shared_ptr<eng::Template>)> loaded,
                       const eng::Object* owner);

}  // namespace pondro_detail
