#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace eng {

class Component;

// Component classes by name, so that templates can name them. Each module registers its
// classes once, in its register function, before templates are read.
class ComponentTypes {
 public:
  template <class T>
  static void add(std::string name) {
    add(std::move(name), typeid(T), [] { return std::make_shared<T>(); });
  }
  // A new component of the class registered as `name`; null when there is none.
  static std::shared_ptr<Component> create(std::string_view name);
  // The registered name of the component's class; null when it was not registered.
  static const std::string* nameOf(const Component& component);

 private:
  static void add(std::string name, const std::type_info& type, std::function<std::shared_ptr<Component>()> make);
};

}  // namespace eng
