/*
 * Keeps one process-wide registry that makes components from names and finds the names of
 * components. Registration fills both maps, so a class can be created or named only after it was
 * added.
 */
#include "engine/core/ComponentTypes.h"

#include <map>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

struct Registry {
  std::map<std::string, std::function<std::shared_ptr<Component>()>, std::less<>> makers;
  std::map<std::type_index, std::string> names;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

void ComponentTypes::add(std::string name, const std::type_info& type,
                         std::function<std::shared_ptr<Component>()> make) {
  auto& r = registry();
  if (auto known = r.names.find(type); known != r.names.end() && known->second != name) {
    Log::warning("component class registered again under another name: " + known->second + ", " + name);
  }
  // A class added as "A" and then as "B" can be created under either name but reports "B". The
  // name is copied here because the next line moves it.
  r.names[type] = name;
  r.makers[std::move(name)] = std::move(make);
}

std::shared_ptr<Component> ComponentTypes::create(std::string_view name) {
  auto& makers = registry().makers;
  auto maker = makers.find(name);
  return maker == makers.end() ? nullptr : maker->second();
}

const std::string* ComponentTypes::nameOf(const Component& component) {
  auto& names = registry().names;
  // typeid sees the object's dynamic class, so an unregistered subclass of a registered class gets
  // null.
  auto name = names.find(typeid(component));
  return name == names.end() ? nullptr : &name->second;
}

}  // namespace eng
