#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Asset;
class Component;
class Node;

// Whether a template must give a reference: a component that cannot work without it marks it
// Required, and a template that leaves it out, or points it nowhere, fails to load.
enum class Requirement { Optional, Required };
inline constexpr Requirement Required = Requirement::Required;

// The persistent fields of a component, visited by name. A component lists them once in its
// bind(Fields&); templates are read through it, and instantiate copies through it, so a
// component's clone holds exactly its bound fields (runtime state starts fresh).
//
//   void bind(eng::Fields& fields) override {
//     fields.value("isWin", isWin);
//     fields.ref("starNumLab", starNumLab);     // a component elsewhere in the same tree
//     fields.ref("closeBtn", closeBtn, eng::Required);  // the same, and the template must give it
//     fields.asset("sprite", sprite);           // a resource by path
//     fields.list("clips", clips);              // a list of records with their own bind
//   }
//
// A visitor may read into the fields (loading) or read them out (saving, cloning); a field it
// has no value for is left as it is, so constructor defaults hold. Only a reader of templates
// heeds Requirement: a copy takes whatever its original holds.
class Fields {
 public:
  virtual ~Fields() = default;

  virtual void value(std::string_view name, bool& field) = 0;
  virtual void value(std::string_view name, int& field) = 0;
  virtual void value(std::string_view name, float& field) = 0;
  virtual void value(std::string_view name, std::string& field) = 0;
  virtual void value(std::string_view name, Vec2& field) = 0;
  virtual void value(std::string_view name, Vec3& field) = 0;
  virtual void value(std::string_view name, Color& field) = 0;

  // A node of the same tree (a path in templates).
  virtual void node(std::string_view name, Weak<Node>& field, Requirement requirement) = 0;
  // A component of the same tree, on the node at a path; `isA` tells which components the
  // field can hold (the first such component of the node is taken).
  using ComponentCheck = bool (*)(const Component&);
  virtual void component(std::string_view name, Weak<Component>& field, ComponentCheck isA,
                         Requirement requirement) = 0;
  // A resource by path, of the asset class `type`.
  virtual void asset(std::string_view name, std::shared_ptr<Asset>& field, const std::type_info& type) = 0;
  // A nested record: `bindRecord` visits its fields.
  virtual void record(std::string_view name, const std::function<void(Fields&)>& bindRecord) = 0;
  // A list: `resize` is called with the new size when reading; `bindElement(i, f)` visits each
  // element, whose own field name is empty ("").
  virtual void list(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, Fields&)>& bindElement) = 0;

  // --- typed conveniences over the above
  template <class E>
  requires std::is_enum_v<E>
  void value(std::string_view name, E& field) {
    int raw = static_cast<int>(field);
    value(name, raw);
    field = static_cast<E>(raw);
  }
  template <class T>
  void ref(std::string_view name, Weak<T>& field, Requirement requirement = Requirement::Optional) {
    if constexpr (std::is_same_v<T, Node>) {
      node(name, field, requirement);
    } else {
      Weak<Component> handle = field;
      component(
          name, handle, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, requirement);
      field = Weak<T>(dynamic_cast<T*>(handle.get()));
    }
  }
  template <class A>
  void asset(std::string_view name, std::shared_ptr<A>& field) {
    std::shared_ptr<Asset> handle = field;
    asset(name, handle, typeid(A));
    field = std::dynamic_pointer_cast<A>(handle);
  }
  template <class R>
  void record(std::string_view name, R& field) {
    record(name, [&field](Fields& fields) { field.bind(fields); });
  }
  // A list of values, references, assets or records.
  template <class T>
  void list(std::string_view name, std::vector<T>& items) {
    list(
        name, items.size(), [&items](size_t size) { items.resize(size); },
        [&items](size_t i, Fields& fields) { fields.element(items[i]); });
  }

 private:
  template <class T>
  void element(T& item) {
    if constexpr (requires { item.bind(*this); }) {
      record("", item);
    } else if constexpr (requires { ref("", item); }) {
      ref("", item);
    } else if constexpr (requires { asset("", item); }) {
      asset("", item);
    } else {
      value("", item);
    }
  }
};

}  // namespace eng
