/*
 * Turns a template's JSON text into a node tree that is kept as a prototype and copied on demand.
 * Template::parse() reads the document and hands it to a Builder, which works in two passes: it
 * first creates the nodes and components, queueing each component's JSON object, then binds the
 * queued objects through JsonFields. Fatal problems travel as BrokenTemplate up to parse(), which
 * rethrows them as TemplateError, while unknown keys and assets that do not load are logged as
 * warnings. The queue and the scopes hold bare pointers into the JSON document, so the document
 * has to outlive the Builder. The list of templates in progress is shared by all calls of parse()
 * and stops a template from nesting itself.
 */
#include "engine/assets/Template.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {
namespace {

using Json = nlohmann::ordered_json;

// The most nodes one copy of a template may have, the nodes of the templates it nests
// included: a few files that each nest the one before twice would otherwise make millions.
constexpr size_t kMaxNodes = 100000;
// How many templates may be being read inside one another: a chain of nestings is read
// recursively, and a deep tree is copied so.
constexpr size_t kMaxNesting = 16;

// Stops the build; the message names the problem, parse() adds the file.
struct BrokenTemplate {
  std::string message;
};

[[noreturn]] void fail(const std::string& where, const std::string& problem) {
  throw BrokenTemplate{where + ": " + problem};
}

// A place in the template, for messages: a node, and the component of it being read. Its text
// is made only when a message needs it, so that reading a deep tree builds no path per node.
struct Place {
  // Both members are borrowed: the node belongs to the tree being built and the component name is
  // a view of the "$type" string in the JSON document, so a Place must not outlive either.
  const Node* node;
  std::string_view component = {};

  std::string text() const {
    std::string text = node->path();
    if (!component.empty()) {
      text += ": ";
      text += component;
    }
    return text;
  }
};

[[noreturn]] void fail(const Place& place, const std::string& problem) { fail(place.text(), problem); }

// 'name', for messages.
std::string quoted(std::string_view name) {
  std::string text = "'";
  text += name;
  text += '\'';
  return text;
}

float number(const Json& value, const Place& where, std::string_view field) {
  if (!value.is_number()) fail(where, quoted(field) + " must be a number");
  double wide = value.get<double>();
  // Checked while still a double, because converting an out-of-range double to float is undefined.
  // 1e39 is refused here; a tiny value such as 1e-60 passes and becomes 0.
  if (std::fabs(wide) > FLT_MAX) fail(where, quoted(field) + " is beyond the range of a float");
  return static_cast<float>(wide);
}

// Goes by the value, not by how it is written: 3.0 is accepted as 3, and 3.5 is refused.
int wholeNumber(const Json& value, const Place& where, std::string_view field) {
  if (!value.is_number() || std::trunc(value.get<double>()) != value.get<double>()) {
    fail(where, quoted(field) + " must be a whole number");
  }
  // Each kind of stored number is compared in its own type. Unsigned has to be tested first, since
  // is_number_integer() is true for it as well, and 18446744073709551615 read as int64_t would
  // turn into -1 and pass the range check.
  bool fits = value.is_number_unsigned()  ? value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
              : value.is_number_integer() ? value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX
                                          : value.get<double>() >= INT_MIN && value.get<double>() <= INT_MAX;
  if (!fits) {
    fail(where,
         quoted(field) + " must be a whole number from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
  }
  // The range check above is what makes both casts exact.
  return value.is_number_float() ? static_cast<int>(value.get<double>()) : static_cast<int>(value.get<int64_t>());
}

// A list of two takes its z from defaultZ, so a position [2, 3] becomes (2, 3, 0) while a scale,
// which passes 1, becomes (2, 3, 1).
Vec3 vector(const Json& value, const Place& where, std::string_view field, float defaultZ = 0) {
  if (!value.is_array() || value.size() < 2 || value.size() > 3) {
    fail(where, quoted(field) + " must be a list of 2 or 3 numbers");
  }
  return {number(value[0], where, field), number(value[1], where, field),
          value.size() == 3 ? number(value[2], where, field) : defaultZ};
}

// Returns -1 for a character that is not a hex digit; color() tests the whole text for that before
// it converts.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB", "#RRGGBBAA" or a list of 3 or 4 numbers from 0 to 1.
Color color(const Json& value, const Place& where, std::string_view field) {
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    // Three numbers give an opaque colour: alpha defaults to 1.
    return {number(value[0], where, field), number(value[1], where, field), number(value[2], where, field),
            value.size() == 4 ? number(value[3], where, field) : 1.0f};
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return hexDigit(c) >= 0; })) {
      uint32_t rgba = 0;
      // Each digit shifts the earlier ones up by four bits, so eight digits fill the 32 bits
      // exactly.
      for (size_t i = 1; i < text.size(); ++i) rgba = rgba << 4 | static_cast<uint32_t>(hexDigit(text[i]));
      // Six digits lack the alpha byte, so it is appended as ff: "#FF8000" gives 0xFF8000, then
      // 0xFF8000FF.
      return Color::hex(text.size() == 7 ? rgba << 8 | 0xff : rgba);
    }
  }
  fail(where, quoted(field) + " must be \"#RRGGBB\", \"#RRGGBBAA\" or a list of 3 or 4 numbers");
}

// Declared ahead because the two classes need each other: Builder makes a JsonFields for each
// component, and JsonFields asks the Builder to resolve references. The JsonFields methods that
// call into Builder are therefore defined after it.
class Builder;

// Reads a component's fields from its JSON object, resolving references in the template's tree.
class JsonFields final : public Fields {
 public:
  // The component's own object becomes the bottom scope and stays there for the reader's whole
  // life; record() and list() push theirs above it and pop them again. unreadKeys() relies on this
  // when it looks at the front.
  JsonFields(Builder& builder, const Json& object, Place where) : builder_(builder), where_(where) {
    scopes_.push_back({&object, {}, {}});
  }

  // Fields of the component's object that no bind() asked for: most likely misspelt.
  std::vector<std::string> unreadKeys() const { return unread(scopes_.front()); }

  // As in the other overloads, an absent key leaves the field at the value the component gave it.
  // A key that is present but null is not absent: it fails the type check.
  void value(std::string_view name, bool& field) override {
    if (const Json* v = lookup(name)) {
      if (!v->is_boolean()) fail(where_, quoted(name) + " must be true or false");
      field = v->get<bool>();
    }
  }
  void value(std::string_view name, int& field) override {
    if (const Json* v = lookup(name)) field = wholeNumber(*v, where_, name);
  }
  void value(std::string_view name, float& field) override {
    if (const Json* v = lookup(name)) field = number(*v, where_, name);
  }
  void value(std::string_view name, std::string& field) override {
    if (const Json* v = lookup(name)) {
      if (!v->is_string()) fail(where_, quoted(name) + " must be a text");
      field = v->get<std::string>();
    }
  }
  // A third number is accepted and checked like the others, then dropped.
  void value(std::string_view name, Vec2& field) override {
    if (const Json* v = lookup(name)) field = vector(*v, where_, name).xy();
  }
  void value(std::string_view name, Vec3& field) override {
    if (const Json* v = lookup(name)) field = vector(*v, where_, name);
  }
  void value(std::string_view name, Color& field) override {
    if (const Json* v = lookup(name)) field = color(*v, where_, name);
  }
  void node(std::string_view name, Weak<Node>& field, Requirement requirement) override;
  void component(std::string_view name, Weak<Component>& field, ComponentCheck isA, Requirement requirement) override;
  void asset(std::string_view name, std::shared_ptr<Asset>& field, const std::type_info& type) override;

  void record(std::string_view name, const std::function<void(Fields&)>& bindRecord) override;
  // Resizes first, so that bindElement finds element i in place; an empty list resizes to 0. Each
  // element gets a scope of its own, in which an empty field name means the element itself. A
  // throw skips the pop, which does no harm because it abandons the whole build.
  void list(std::string_view name, size_t, const std::function<void(size_t)>& resize,
            const std::function<void(size_t, Fields&)>& bindElement) override {
    const Json* v = lookup(name);
    if (!v) return;
    if (!v->is_array()) fail(where_, quoted(name) + " must be a list");
    resize(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      scopes_.push_back({&(*v)[i], {}, quoted(name) + "[" + std::to_string(i) + "]"});
      bindElement(i, *this);
      scopes_.pop_back();
    }
  }

 private:
  struct Scope {
    const Json* value;
    // The names lookup() found here, whether or not their values then proved valid; unread()
    // reports the remaining keys.
    std::set<std::string, std::less<>> read;
    std::string label;  // the record or list element, for messages: "'awards'[1]"
  };

  // The value of field `name` in the current object; an empty name is a list element itself.
  const Json* lookup(std::string_view name) {
    Scope& scope = scopes_.back();
    // A null list element counts as absent, so in [1, null, 3] the middle element keeps what
    // resize() gave it.
    if (name.empty()) return scope.value->is_null() ? nullptr : scope.value;
    if (!scope.value->is_object()) return nullptr;
    auto found = scope.value->find(name);
    if (found == scope.value->end()) return nullptr;
    // Asking for a field is what marks its key as known; without this, correct keys would be
    // reported as misspelt.
    scope.read.emplace(name);
    // Points into the JSON document, not into scopes_, so it stays valid when record() or list()
    // pushes another scope and the vector moves.
    return &*found;
  }

  static std::vector<std::string> unread(const Scope& scope) {
    std::vector<std::string> keys;
    if (!scope.value->is_object()) return keys;
    for (const auto& [key, ignored] : scope.value->items()) {
      if (!scope.read.contains(key)) keys.push_back(key);
    }
    return keys;
  }

  // The value of reference field `name`; a required one must be there.
  const Json* reference(std::string_view name, Requirement requirement) {
    // Only absence is judged here. An optional reference may be left out, but one that is written
    // must resolve, or referencedNode() fails.
    const Json* value = lookup(name);
    if (!value && requirement == Requirement::Required) {
      fail(where_, "required reference " + quoted(name) + " is missing");
    }
    return value;
  }
  Node& referencedNode(std::string_view name, const Json& value);

  Builder& builder_;
  Place where_;
  std::vector<Scope> scopes_;
};

// Builds the prototype tree: nodes and components first, then their fields, so that a
// reference may point at any node of the template.
class Builder {
 public:
  Builder(std::string path, Resources& resources) : path_(std::move(path)), resources_(resources) {}

  std::shared_ptr<Node> build(const Json& entry) {
    if (!entry.is_object()) fail("the template", "its top level must be an object describing the root node");
    auto root = buildNode(entry, nullptr);
    // Runs once the whole tree stands, so a reference can also point at a node that comes later in
    // the file. find() is first used here too, which lets its index be built once per parent and
    // kept.
    for (auto& pending : pending_) bindFields(pending);
    return root;
  }

  Resources& resources() { return resources_; }

  // A flaw that does not stop the template from loading (most likely a misspelling).
  void warn(const std::string& message) const { Log::warning("template " + path_ + ": " + message); }

  // The node at `path` ("" or "/" is the root), relative to the template's root: the first
  // child of each name, as Node::find takes it, from an index made once per parent.
  Node* find(std::string_view path) {
    // Walks one name per turn: "Panel/Title" looks up "Panel" under the root, then "Title" under
    // that. Empty names are skipped, so a leading, doubled or trailing slash changes nothing. A
    // missing name makes the node null and ends the loop.
    Node* node = root_;
    while (node && !path.empty()) {
      size_t slash = path.find('/');
      std::string_view name = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      if (!name.empty()) node = childNamed(*node, name);
    }
    return node;
  }

 private:
  // Owns nothing: the component is kept alive by its node, and the fields are part of the JSON
  // document.
  struct PendingFields {
    Component* component;
    const Json* fields;
    Place where;
  };

  // The index keys are views that hold no text of their own, so nodes must not be renamed or added
  // once lookups have begun.
  Node* childNamed(const Node& parent, std::string_view name) {
    auto [entry, isNew] = childIndex_.try_emplace(&parent);
    if (isNew) {
      // try_emplace() leaves an existing entry alone, so of several children with the same name
      // the first one is found.
      for (const auto& child : parent.children()) entry->second.try_emplace(child->name(), child.get());
    }
    auto found = entry->second.find(name);
    return found == entry->second.end() ? nullptr : found->second;
  }

  // Counts the nodes a copy will have; fails past the limit.
  void addNodes(size_t count, std::string_view name, const Node* parent) {
    // Callers count before they create or copy anything, so an oversized template fails before the
    // memory is spent. With 60000 nodes so far, nesting a template of 50000 stops at 110000.
    nodeCount_ += count;
    if (nodeCount_ > kMaxNodes) {
      fail(parent ? parent->path() + "/" + std::string(name) : std::string(name),
           std::to_string(nodeCount_) + " nodes so far with the templates it nests, more than the " +
               std::to_string(kMaxNodes) + " a template may have");
    }
  }

  // A component's own keys start with '$', which no field name can.
  static constexpr const char* kClassKey = "$type";
  static constexpr const char* kEnabledKey = "$enabled";
  // Used only to warn about unknown keys. A key newly handled in buildNode() or applyNodeFields()
  // has to be listed here too, or each use of it logs a warning.
  static constexpr std::string_view kNodeKeys[] = {"name",       "active",    "layer",     "position", "rotation",
                                                   "scale",      "anchorMin", "anchorMax", "pivot",    "size",
                                                   "components", "children",  "template"};

  // Builds the node of `entry` and, recursively, those below it; `parent` is null only for the
  // root. Components are created here but their fields are left for bindFields().
  std::shared_ptr<Node> buildNode(const Json& entry, Node* parent) {
    auto named = entry.find("name");
    // A name that is not a text passes as "Node" for the moment; applyNodeFields() then refuses
    // it.
    std::string_view name = named != entry.end() && named->is_string()
                                ? std::string_view(named->get_ref<const std::string&>())
                                : std::string_view("Node");
    std::shared_ptr<Node> node;
    if (auto nesting = entry.find("template"); nesting != entry.end()) {
      // The nested copy stands in for a new node, and the rest of this entry is applied on top of
      // it: node fields given here replace the copy's, and components and children given here are
      // added to it.
      node = nestedTemplate(*nesting, name, parent);
    } else {
      addNodes(1, name, parent);
      node = Node::create(std::string(name));
    }
    // The first call is the root's and gets here before any child is built, so later calls leave
    // root_ alone.
    if (!root_) root_ = node.get();
    // Attached before its fields are read, so that messages about it can give its full path. The
    // parent also keeps the child alive, which is why the recursive call below can ignore the
    // returned pointer.
    if (parent) parent->addChild(node);
    applyNodeFields(*node, entry);
    Place where{node.get()};
    if (auto components = entry.find("components"); components != entry.end()) {
      if (!components->is_array()) fail(where, "'components' must be a list");
      for (const auto& component : *components) addComponent(*node, component);
    }
    if (auto children = entry.find("children"); children != entry.end()) {
      if (!children->is_array()) fail(where, "'children' must be a list");
      for (const auto& child : *children) {
        if (!child.is_object()) fail(where, "every child must be an object");
        buildNode(child, node.get());
      }
    }
    return node;
  }

  std::shared_ptr<Node> nestedTemplate(const Json& reference, std::string_view name, const Node* parent) {
    // The node does not exist yet, so there is no Place to name it; the text is put together from
    // the parent's path, and only when a message needs it.
    auto where = [&] { return parent ? parent->path() + "/" + std::string(name) : std::string(name); };
    if (!reference.is_string()) fail(where(), "'template' must be a resource path");
    const auto& path = reference.get_ref<const std::string&>();
    auto loaded = resources_.tryLoad(path, typeid(Template));
    // Null both when nothing was loaded and when the asset is not a Template, so one check covers
    // the two.
    auto nested = std::dynamic_pointer_cast<Template>(loaded.asset);
    if (!nested) {
      fail(where(), "the nested template " + clipped(path) + " could not be loaded: " +
                        (loaded.problem.empty() ? "there is no such template" : loaded.problem));
    }
    addNodes(nested->nodeCount(), name, parent);
    // Each nesting gets its own copy, so fields set on one do not reach another use of the same
    // template.
    return nested->instantiate();
  }

  // Only keys that are present are applied. This matters for a nested template, whose copy keeps
  // its own values for whatever the entry does not mention.
  void applyNodeFields(Node& node, const Json& entry) {
    Place where{&node};
    for (const auto& [key, value] : entry.items()) {
      if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys)) {
        warn(where.text() + ": unknown node field '" + clipped(key) + "'");
      }
    }
    if (entry.contains("name")) {
      if (!entry["name"].is_string()) fail(where, "'name' must be a text");
      node.setName(entry["name"].get<std::string>());
    }
    if (entry.contains("active")) {
      if (!entry["active"].is_boolean()) fail(where, "'active' must be true or false");
      node.setActive(entry["active"].get<bool>());
    }
    if (entry.contains("layer")) node.setLayer(wholeNumber(entry["layer"], where, "layer"));
    if (entry.contains("position")) node.setAnchoredPosition3D(vector(entry["position"], where, "position"));
    if (entry.contains("rotation")) {
      const Json& rotation = entry["rotation"];
      // A single number turns the node about z: 90 means (0, 0, 90).
      node.setLocalEulerAngles(rotation.is_number() ? Vec3{0, 0, number(rotation, where, "rotation")}
                                                    : vector(rotation, where, "rotation"));
    }
    if (entry.contains("scale")) {
      const Json& scale = entry["scale"];
      float uniform = scale.is_number() ? number(scale, where, "scale") : 0;
      // A single number scales all three axes, so 2 gives (2, 2, 2). A list of two numbers gets 1
      // for z, since 0 would flatten the node.
      node.setLocalScale(scale.is_number() ? Vec3{uniform, uniform, uniform} : vector(scale, where, "scale", 1));
    }
    // A reference to the node's own data, so the assignments below take effect directly. These
    // four are planar, and a third number in their lists is dropped.
    RectData& rect = node.rect();
    if (entry.contains("anchorMin")) rect.anchorMin = vector(entry["anchorMin"], where, "anchorMin").xy();
    if (entry.contains("anchorMax")) rect.anchorMax = vector(entry["anchorMax"], where, "anchorMax").xy();
    if (entry.contains("pivot")) rect.pivot = vector(entry["pivot"], where, "pivot").xy();
    if (entry.contains("size")) rect.sizeDelta = vector(entry["size"], where, "size").xy();
  }

  void addComponent(Node& node, const Json& entry) {
    Place where{&node};
    auto type = entry.is_object() ? entry.find(kClassKey) : entry.end();
    // The order of the tests matters: `type` may be looked into only once the entry is known to be
    // an object that has the key.
    if (!entry.is_object() || type == entry.end() || !type->is_string()) {
      fail(where, "every component is an object naming its class as \"$type\", as in {\"$type\": \"Image\"}");
    }
    auto component = ComponentTypes::create(type->get_ref<const std::string&>());
    if (!component) fail(where, "unknown component '" + clipped(type->get_ref<const std::string&>()) + "'");
    if (auto enabled = entry.find(kEnabledKey); enabled != entry.end()) {
      if (!enabled->is_boolean()) fail(where, quoted(kEnabledKey) + " must be true or false");
      component->setEnabled(enabled->get<bool>());
    }
    // Queued before the next line moves the component away, which would leave nothing to take the
    // pointer from. The pointer stays good afterwards because the node then owns the component.
    pending_.push_back({component.get(), &entry, Place{&node, type->get_ref<const std::string&>()}});
    node.addComponent(std::move(component));
  }

  void bindFields(const PendingFields& pending) {
    JsonFields fields(*this, *pending.fields, pending.where);
    pending.component->bind(fields);
    // Covers the top level of the component's object only; record() reports unknown keys in the
    // objects inside it. "$type" and "$enabled" were handled by addComponent(), so no bind() asks
    // for them and they are skipped here.
    for (const auto& key : fields.unreadKeys()) {
      if (key != kClassKey && key != kEnabledKey) {
        warn(pending.where.text() + " has no field '" + clipped(key) + "'");
      }
    }
  }

  std::string path_;
  Resources& resources_;
  // Not an owner: build() holds the root while the fields are bound.
  Node* root_ = nullptr;
  // The nodes of this template plus those of each nested copy, counted as addNodes() is told of
  // them.
  size_t nodeCount_ = 0;
  std::vector<PendingFields> pending_;
  // For each parent searched so far, its children by name; filled by childNamed().
  std::unordered_map<const Node*, std::unordered_map<std::string_view, Node*>> childIndex_;
};

Node& JsonFields::referencedNode(std::string_view name, const Json& value) {
  if (!value.is_string() || !value.get_ref<const std::string&>().starts_with("@")) {
    fail(where_, quoted(name) + " must be a reference \"@path/in/template\"");
  }
  // The view is made before substr(), so it refers to the string in the document; substr() on the
  // string itself would return a temporary and leave the view dangling. "@Panel/Title" becomes
  // "Panel/Title", and "@" alone becomes "", the root.
  std::string_view target = std::string_view(value.get_ref<const std::string&>()).substr(1);
  Node* node = builder_.find(target);
  if (!node) fail(where_, "unresolved reference '" + std::string(name) + "' to @" + clipped(target));
  return *node;
}

// An optional reference that is absent leaves the field untouched.
void JsonFields::node(std::string_view name, Weak<Node>& field, Requirement requirement) {
  if (const Json* v = reference(name, requirement)) field = &referencedNode(name, *v);
}

void JsonFields::component(std::string_view name, Weak<Component>& field, ComponentCheck isA, Requirement requirement) {
  const Json* v = reference(name, requirement);
  if (!v) return;
  Node& node = referencedNode(name, *v);
  // Takes the first component, in the node's order, that passes the check; with two of the same
  // class on one node, the second cannot be reached by a reference.
  for (const auto& candidate : node.components()) {
    if (isA(*candidate)) {
      field = candidate.get();
      return;
    }
  }
  fail(where_, "unresolved reference '" + std::string(name) + "': " + node.path() + " has no such component");
}

// Reads a nested object in a scope of its own, so that its field names do not mix with those of
// the object around it.
void JsonFields::record(std::string_view name, const std::function<void(Fields&)>& bindRecord) {
  const Json* v = lookup(name);
  if (!v) return;
  if (!v->is_object()) fail(where_, quoted(name) + " must be an object");
  // An element of a list that is a record is the element's own scope again.
  scopes_.push_back({v, {}, name.empty() ? scopes_.back().label : quoted(name)});
  bindRecord(*this);
  // Whatever bindRecord() pushed has been popped again, so the back is this record's scope. The
  // check has to come before the pop, which discards the names that were read.
  for (const auto& key : unread(scopes_.back())) {
    builder_.warn(where_.text() + ": " + scopes_.back().label + " has no field '" + clipped(key) + "'");
  }
  scopes_.pop_back();
}

// Unlike a nested template or a reference, an asset that cannot be loaded does not stop the build:
// it is reported and the field ends up null, even if the component had a default there.
void JsonFields::asset(std::string_view name, std::shared_ptr<Asset>& field, const std::type_info& type) {
  const Json* v = lookup(name);
  if (!v) return;
  if (!v->is_string()) fail(where_, quoted(name) + " must be a resource path");
  const auto& path = v->get_ref<const std::string&>();
  auto loaded = builder_.resources().tryLoad(path, type);
  field = loaded.asset;
  if (!field) {
    builder_.warn(where_.text() + ": " + quoted(name) + ": " +
                  (loaded.problem.empty() ? "no resource " + clipped(path) : loaded.problem));
  }
}

// Templates being read right now, innermost last: a template that nests itself is broken.
std::vector<std::string>& templatesInProgress() {
  // One list for the whole program, kept without a lock, so templates have to be parsed on one
  // thread at a time.
  static std::vector<std::string> paths;
  return paths;
}

// Marks a template as being read while it lives.
class ReadingTemplate {
 public:
  // Both checks throw before the path is added. The destructor does not run for an object whose
  // constructor threw, so the list stays balanced.
  explicit ReadingTemplate(const std::string& path) {
    auto& inProgress = templatesInProgress();
    if (std::find(inProgress.begin(), inProgress.end(), path) != inProgress.end()) {
      throw TemplateError("template " + path + ": it includes itself");
    }
    // With 16 templates already being read, a seventeenth is refused.
    if (inProgress.size() == kMaxNesting) {
      throw TemplateError("template " + path + ": templates nest in one another more than " +
                          std::to_string(kMaxNesting) + " deep");
    }
    inProgress.push_back(path);
  }
  // The last entry is this object's own, because these objects are locals of nested parse() calls
  // and end in reverse order.
  ~ReadingTemplate() { templatesInProgress().pop_back(); }
  // A copy would remove a second entry when it is destroyed.
  ReadingTemplate(const ReadingTemplate&) = delete;
  ReadingTemplate& operator=(const ReadingTemplate&) = delete;
};

}  // namespace

Template::Template(std::string path, std::shared_ptr<const Node> prototype)
    : Asset(std::move(path)), prototype_(std::move(prototype)) {
  // Counts with a list of its own instead of recursion, so a deep tree does not use up the call
  // stack. The prototype must not be null. A root with two leaf children gives 3.
  std::vector<const Node*> unseen = {prototype_.get()};
  while (!unseen.empty()) {
    const Node* node = unseen.back();
    unseen.pop_back();
    ++nodeCount_;
    for (const auto& child : node->children()) unseen.push_back(child.get());
  }
}

Template::~Template() = default;

std::shared_ptr<Template> Template::parse(const std::string& path, std::string_view json, Resources& resources) {
  // Stands outside the try block, so its TemplateError leaves with its own text and is not wrapped
  // a second time. It lasts until parse() returns or throws.
  ReadingTemplate reading(path);
  std::string problem;
  try {
    Json document = readJson(json, kMaxAssetJsonBytes);
    // The constructor is private, so std::make_shared cannot be used. The Builder is a temporary
    // that ends with this statement, while the document it points into is still alive.
    return std::shared_ptr<Template>(new Template(path, Builder(path, resources).build(document)));
  } catch (const JsonError& error) {
    problem = std::string("bad JSON: ") + error.what();
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is itself a std::exception, so this handler has to stand before the general
    // one.
    problem = "not enough memory to build it";
  } catch (const BrokenTemplate& broken) {
    // BrokenTemplate does not derive from std::exception, so without a handler of its own it would
    // fall to the last one and lose its message.
    problem = broken.message;
  } catch (const std::exception& error) {
    problem = error.what();  // thrown by a component's own code while it was being read
  } catch (...) {
    problem = "an exception of unknown kind";
  }
  throw TemplateError("template " + path + ": " + problem);
}

std::shared_ptr<Template> Template::snapshot(const Node& node) {
  // Copies the node, so the template shares no tree with it. The path is the node's place in its
  // tree, not a file, and the node limit that applies to parsing is not checked here.
  return std::shared_ptr<Template>(new Template(node.path(), eng::instantiate(node)));
}

std::shared_ptr<Node> Template::instantiate() const { return eng::instantiate(*prototype_); }

Node* Template::instantiate(Node* parent) const { return eng::instantiate(*prototype_, parent); }

}  // namespace eng
