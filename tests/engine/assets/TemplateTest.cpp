/*
 * Checks how JSON templates are read into node trees with components, how those trees are copied,
 * and how bad input is reported. The fixture writes a panel template, a nested label template and
 * a text asset to a temporary directory, registers the component types and points the resource
 * service at that directory. Tests then load by path without the file extension, copy with
 * `instantiate`, and look at nodes, bound fields and references in the copy. Tests of faults write
 * their own JSON and compare the returned problem or the captured log. Resources are remembered
 * once loaded, so a test that needs a file read again calls `setRoots` first.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using eng::Node;
using eng::Weak;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Read from JSON as a number: the panel template's `"mood": 1` gives `Angry`, the second
// enumerator.
enum class Mood { Calm, Angry };

// A plain struct, not a component: its `bind` is enough for `fields.list` to read a list of them.
// Keys that an entry leaves out keep the initial values here, so `{"id": "bomb"}` ends with `coin`
// 0.
struct Award {
  std::string id;
  int coin = 0;
  void bind(eng::Fields& fields) {
    fields.value("id", id);
    fields.value("coin", coin);
  }
};

class Label : public eng::Component {
 public:
  std::string text = "default";
  void bind(eng::Fields& fields) override { fields.value("text", text); }
};

// Holds one field for each kind of value a template can carry: plain values, vectors, a colour, an
// enum, references to a node and to a component, a shared asset, and lists of structs and of
// references.
class Panel : public eng::Component {
 public:
  bool isWin = false;
  int level = 1;
  float speed = 0.5f;
  std::string title;
  eng::Vec2 offset;
  eng::Color tint;
  Mood mood = Mood::Calm;
  Weak<Node> bar;
  Weak<Label> label;
  std::shared_ptr<eng::TextAsset> table;
  std::vector<Award> awards;
  std::vector<Weak<Node>> icons;
  int awakeCount = 0;  // runtime state: not bound, so a copy starts fresh

  // The strings are the JSON keys, and the warnings and errors quote them, so renaming one means
  // changing the templates and the expected messages below. None of the references here is marked
  // required: a panel that leaves `label` out still loads, while one naming a node that is not
  // there does not.
  void bind(eng::Fields& fields) override {
    fields.value("isWin", isWin);
    fields.value("level", level);
    fields.value("speed", speed);
    fields.value("title", title);
    fields.value("offset", offset);
    fields.value("tint", tint);
    fields.value("mood", mood);
    fields.ref("bar", bar);
    fields.ref("label", label);
    fields.asset("table", table);
    fields.list("awards", awards);
    fields.list("icons", icons);
  }

 protected:
  // Counts wake-ups, which lets the tests tell a copy in the world (1) from a detached one (0).
  void awake() override { ++awakeCount; }
};

// Cannot work without its title, and has fields of the names a template gives its own keys.
class Dialog : public eng::Component {
 public:
  Weak<Label> title;
  Weak<Node> frame;
  int type = 0;
  bool enabled = false;
  void bind(eng::Fields& fields) override {
    // `Required` makes loading fail when the key is absent. One of the broken cases gives `frame`
    // but no `title` and expects the message to name the node path, the component and the
    // reference.
    fields.ref("title", title, eng::Required);
    fields.ref("frame", frame, eng::Required);
    fields.value("type", type);
    fields.value("enabled", enabled);
  }
};

class TemplateTest : public WorldTest {
 protected:
  // The types have to be registered before a template is loaded, since `$type` is looked up by
  // these names and an unknown one fails the load. The roots may be set before the files are
  // written, because nothing is read until a test loads it.
  void SetUp() override {
    eng::ComponentTypes::add<Panel>("Panel");
    eng::ComponentTypes::add<Label>("Label");
    eng::ComponentTypes::add<Dialog>("Dialog");
    resources().setRoots({dir.path()});
    dir.write("Game/text/table.txt", "a table");
    // The root here is called `label` and says nothing of being active. The panel nests it under
    // the name `title` with `active` false, so the tests can see the nesting entry win while the
    // component's `text` still comes from this file.
    dir.write("Game/prefab/label.json", R"({"name": "label", "components": [{"$type": "Label", "text": "nested"}]})");
    // A reference is written as `@` and a path of node names down from the root, such as
    // `@progress/bar`. The same form serves a node field (`bar`) and a component field (`label`,
    // which finds the Label on the node `title`). The second award has no `coin` and most nodes
    // leave out their transform, so defaults are covered too.
    dir.write("Game/prefab/panel.json", R"({
      "name": "panel", "size": [300, 200], "pivot": [0.5, 1],
      "components": [{"$type": "Panel", "isWin": true, "level": 7, "speed": 1.25, "title": "胜利",
        "offset": [3, 4], "tint": "#ff000080", "mood": 1, "bar": "@progress/bar", "label": "@title",
        "table": "Game/text/table", "awards": [{"id": "hint", "coin": 5}, {"id": "bomb"}],
        "icons": ["@icons/a", "@icons/b"]}],
      "children": [
        {"name": "progress", "children": [{"name": "bar", "position": [10, 20, 0], "scale": 2, "rotation": 90}]},
        {"template": "Game/prefab/label", "name": "title", "active": false},
        {"name": "icons", "children": [{"name": "a"}, {"name": "b", "anchorMin": [0, 0], "anchorMax": [1, 1]}]}
      ]})");
  }
  eng::Resources& resources() { return world.service<eng::Resources>(); }
  // A copy of the panel template in the world.
  Node* panelCopy() { return resources().load<eng::Template>("Game/prefab/panel")->instantiate(nullptr); }

  TempDir dir;
};

TEST_F(TemplateTest, LoadsFieldsNodesAndNestedTemplates) {
  auto panelTemplate = resources().load<eng::Template>("Game/prefab/panel");
  ASSERT_TRUE(panelTemplate);
  // Called without an argument, `instantiate` hands back an owning pointer to a tree outside the
  // world. Called with `nullptr`, as in `panelCopy`, it puts the copy into the world and gives a
  // plain pointer.
  auto root = panelTemplate->instantiate();
  auto* panel = root->getComponent<Panel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isWin);
  EXPECT_EQ(panel->level, 7);
  EXPECT_FLOAT_EQ(panel->speed, 1.25f);
  EXPECT_EQ(panel->title, "胜利");
  EXPECT_EQ(panel->offset, (eng::Vec2{3, 4}));
  // `#ff000080` is red, green, blue, alpha in hex: ff is 255/255 = 1, and 80 is 128, hence the
  // alpha of 128/255.
  EXPECT_EQ(panel->tint, (eng::Color{1, 0, 0, 128.0f / 255}));
  EXPECT_EQ(panel->mood, Mood::Angry);
  ASSERT_TRUE(panel->table);
  EXPECT_EQ(panel->table->text(), "a table");
  ASSERT_EQ(panel->awards.size(), 2u);
  EXPECT_EQ(panel->awards[0].id, "hint");
  EXPECT_EQ(panel->awards[0].coin, 5);
  EXPECT_EQ(panel->awards[1].coin, 0) << "an absent field keeps its default";

  EXPECT_EQ(root->rect().sizeDelta, (eng::Vec2{300, 200}));
  EXPECT_EQ(root->rect().pivot, (eng::Vec2{0.5f, 1}));
  Node* bar = root->find("progress/bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->localPosition(), (eng::Vec3{10, 20, 0}));
  // The single number `"scale": 2` applies to all three axes, and the single number `"rotation":
  // 90` below turns about z.
  EXPECT_EQ(bar->localScale(), (eng::Vec3{2, 2, 2}));
  EXPECT_EQ(bar->localEulerAngles().z, 90);
  EXPECT_EQ(root->find("icons/b")->rect().anchorMax, (eng::Vec2{1, 1}));
  Node* title = root->find("title");
  EXPECT_FALSE(title->activeSelf()) << "the nesting entry overrides the nested root";
  EXPECT_EQ(title->getComponent<Label>()->text, "nested");
  // Compares the pointers: the second load has to give the very same template object, not an equal
  // one.
  EXPECT_EQ(resources().load<eng::Template>("Game/prefab/panel"), panelTemplate) << "loaded once";
}

TEST_F(TemplateTest, CopiesPointIntoThemselvesAndWakeWhenAttached) {
  auto panelTemplate = resources().load<eng::Template>("Game/prefab/panel");
  ASSERT_TRUE(panelTemplate);
  auto detached = panelTemplate->instantiate();
  Node* first = panelTemplate->instantiate(nullptr);
  Node* second = panelTemplate->instantiate(nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(detached->getComponent<Panel>()->awakeCount, 0) << "a copy out of the world sleeps";
  // The three copies come from one template, so each reference is compared with the node found in
  // its own copy. A reference left pointing into the template or into a sibling copy would fail
  // here.
  for (Node* copy : {detached.get(), first, second}) {
    auto* panel = copy->getComponent<Panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->awakeCount, copy == detached.get() ? 0 : 1);
    EXPECT_EQ(panel->bar.get(), copy->find("progress/bar"));
    EXPECT_EQ(panel->label.get(), copy->find("title")->getComponent<Label>());
    EXPECT_EQ(panel->icons[0].get(), copy->find("icons/a"));
    EXPECT_EQ(panel->icons[1].get(), copy->find("icons/b"));
    EXPECT_EQ(panel->awards[0].id, "hint");
    EXPECT_EQ(panel->table, resources().load<eng::TextAsset>("Game/text/table")) << "assets are shared";
    EXPECT_FALSE(copy->find("title")->activeSelf());
  }

  // A live node copies too; references out of the copied tree stay as they are.
  Node* outside = world.createNode("outside");
  auto* livePanel = first->getComponent<Panel>();
  // `outside` does not belong to the tree under `first`, so there is no counterpart in the clone
  // to point to and the reference must carry over unchanged. It is also the clone's parent, which
  // does not make it part of the copied tree.
  livePanel->bar = outside;
  livePanel->level = 42;
  Node* clone = eng::instantiate(*first, outside);
  EXPECT_EQ(clone->parent(), outside);
  EXPECT_EQ(clone->getComponent<Panel>()->bar.get(), outside);
  EXPECT_EQ(clone->getComponent<Panel>()->level, 42);
  EXPECT_EQ(panelTemplate->instantiate()->getComponent<Panel>()->level, 7) << "the template is untouched";
}

TEST_F(TemplateTest, ASnapshotKeepsTheNodeAsItWasWhenTaken) {
  Node* live = panelCopy();
  live->getComponent<Panel>()->level = 8;
  // Taken between the two changes of `level`, so 8 is the value to find: 7 would mean the
  // template's value was used, 9 that the snapshot still reads the live node. The rename
  // afterwards checks the same for names and for the reference to the renamed node.
  auto snapshot = eng::Template::snapshot(*live);
  live->getComponent<Panel>()->level = 9;
  live->find("progress/bar")->setName("renamed");
  auto copy = snapshot->instantiate();
  EXPECT_EQ(copy->getComponent<Panel>()->level, 8);
  ASSERT_NE(copy->find("progress/bar"), nullptr);
  EXPECT_EQ(copy->getComponent<Panel>()->bar.get(), copy->find("progress/bar"));
}

TEST_F(TemplateTest, AComponentsOwnKeysCannotCollideWithItsFields) {
  // Keys with `$` belong to the component itself and those without to its fields, so `$enabled`
  // false and `enabled` true can stand side by side. The bare `@` names a node without a path:
  // here the root, which holds the dialog.
  dir.write("Game/prefab/dialog.json", R"({"name": "dialog",
    "components": [{"$type": "Dialog", "$enabled": false, "type": 3, "enabled": true,
                    "title": "@caption", "frame": "@"}],
    "children": [{"name": "caption", "components": [{"$type": "Label"}]}]})");
  auto dialogTemplate = resources().load<eng::Template>("Game/prefab/dialog");
  ASSERT_TRUE(dialogTemplate);
  // A clean load says nothing, so a key taken for the wrong thing would show up as a line here.
  // The message after `<<` is evaluated only when the check fails, which is why calling `front()`
  // does no harm while the log is empty.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  Node* dialogNode = dialogTemplate->instantiate(nullptr);
  auto* dialog = dialogNode->getComponent<Dialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->type, 3);
  EXPECT_TRUE(dialog->enabled);
  // The qualified call is needed because the field `enabled` hides the base class's method of that
  // name.
  EXPECT_FALSE(dialog->eng::Component::enabled());
  EXPECT_EQ(dialog->title.get(), dialogNode->find("caption")->getComponent<Label>()) << "required, given and copied";
  EXPECT_EQ(dialog->frame.get(), dialogNode);
}

// `json` is a `std::string` rather than a literal because one case builds its text with
// `deepTemplate`.
struct BrokenCase {
  std::string json;
  const char* problem;
};

// A template nested `levels` deep in its own JSON, node in node.
std::string deepTemplate(int levels) {
  std::string json;
  // Each level opens an object and an array, so the JSON nests twice as deep as `levels`: one
  // level gives `{"children": [{}]}`. With 100000 levels it is far past the parser's limit of 256.
  for (int i = 0; i < levels; ++i) json += R"({"children": [)";
  json += "{}";
  for (int i = 0; i < levels; ++i) json += "]}";
  return json;
}

TEST_F(TemplateTest, BrokenTemplatesFailWithALineNamingFileAndProblem) {
  // Each `json` is written as `Game/prefab/broken`, which is why the case nesting that path
  // includes itself. `problem` is only the telling part of the message. The numeric cases sit at
  // or beyond an edge: 2147483648 is one more than the largest 32-bit whole number, and 1e39
  // exceeds the largest float, about 3.4e38.
  for (const auto& [json, problem] : {
           BrokenCase{R"({"name": "x", )", "bad JSON"},
           BrokenCase{R"([1, 2])", "top level must be an object"},
           BrokenCase{R"({"components": [{"$type": "Sprocket"}]})", "unknown component 'Sprocket'"},
           BrokenCase{R"({"components": [{"$type": "Panel", "bar": "@nowhere"}]})",
                      "unresolved reference 'bar' to @nowhere"},
           BrokenCase{R"({"components": [{"$type": "Panel", "label": "@"}]})", "has no such component"},
           BrokenCase{R"({"components": [{"$type": "Panel", "level": "seven"}]})", "'level' must be a whole number"},
           BrokenCase{R"({"components": [{"$type": "Panel", "tint": "red"}]})", "'tint' must be"},
           BrokenCase{R"({"children": [{"template": "Game/prefab/missing"}]})",
                      "nested template Game/prefab/missing could not be loaded: there is no such template"},
           BrokenCase{R"({"children": [{"template": "Game/prefab/broken"}]})", "it includes itself"},
           BrokenCase{R"({"components": [{"type": "Label"}]})", "naming its class as \"$type\""},
           BrokenCase{R"({"components": [{"$type": "Label", "$enabled": 0}]})", "'$enabled' must be true or false"},
           BrokenCase{R"({"name": "dialog", "children": [{"name": "caption", "components": [{"$type": "Dialog",
                          "frame": "@"}]}]})",
                      "template Game/prefab/broken: dialog/caption: Dialog: required reference 'title' is missing"},
           BrokenCase{R"({"components": [{"$type": "Dialog", "title": "@gone", "frame": "@"}]})",
                      "unresolved reference 'title' to @gone"},
           BrokenCase{deepTemplate(100000), "bad JSON: arrays and objects nest deeper than 256 levels"},
           BrokenCase{R"({"layer": 1e300})", "'layer' must be a whole number from -2147483648 to 2147483647"},
           BrokenCase{R"({"components": [{"$type": "Panel", "level": 2147483648}]})",
                      "'level' must be a whole number from"},
           BrokenCase{R"({"components": [{"$type": "Panel", "level": -1e300}]})",
                      "'level' must be a whole number from"},
           BrokenCase{R"({"components": [{"$type": "Panel", "speed": 1e39}]})",
                      "'speed' is beyond the range of a float"},
           BrokenCase{R"({"rotation": -1e300})", "'rotation' is beyond the range of a float"},
           BrokenCase{R"({"scale": [1, 1e300]})", "'scale' is beyond the range of a float"},
           BrokenCase{R"({"children": [{"template": "../Game/prefab/label"}]})",
                      "the resource path '../Game/prefab/label' leads out of the resource tree"},
           BrokenCase{R"({"children": [{"template": "Game/../../label"}]})", "leads out of the resource tree"},
           BrokenCase{R"({"children": [{"template": "/etc/hostname"}]})", "leads out of the resource tree"},
       }) {
    // Cleared for each case, so that a line left by an earlier one cannot satisfy the check at the
    // end of the loop.
    log.clear();
    dir.write("Game/prefab/broken.json", json);
    resources().setRoots({dir.path()});  // forgets what was loaded
    // `tryLoad` returns the problem as text beside a null asset, while `load` gives only null. The
    // log must then hold that same text as an error.
    auto loaded = resources().tryLoad("Game/prefab/broken", typeid(eng::Template));
    EXPECT_EQ(loaded.asset, nullptr) << json;
    EXPECT_THAT(loaded.problem, StartsWith("template Game/prefab/broken: ")) << json;
    EXPECT_THAT(loaded.problem, HasSubstr(problem)) << json;
    EXPECT_EQ(resources().load<eng::Template>("Game/prefab/broken"), nullptr);
    EXPECT_TRUE(log.contains(loaded.problem, eng::LogLevel::Error)) << json;
  }
}

// Each level nests the one below twice: a copy of level k has 2^(k+1) - 1 nodes.
TEST_F(TemplateTest, TemplatesThatMultiplyStopAtTheNodeBudget) {
  dir.write("Game/prefab/k0.json", R"({"name": "leaf"})");
  for (int k = 1; k <= 20; ++k) {
    std::string below = "Game/prefab/k" + std::to_string(k - 1);
    // The nodes here have no name, and the expected message shows such a node as `Node`.
    dir.write("Game/prefab/k" + std::to_string(k) + ".json",
              R"({"children": [{"template": ")" + below + R"("}, {"template": ")" + below + R"("}]})");
  }
  auto largest = resources().load<eng::Template>("Game/prefab/k15");
  ASSERT_TRUE(largest);
  // 2^16 - 1: the largest of these templates that fits within the 100000 nodes allowed.
  EXPECT_EQ(largest->nodeCount(), 65535u);

  // Reading k20 leads down through k19, k18 and k17 to k16, the first to go over: its own root and
  // two copies of k15 make 1 + 2 * 65535 = 131071. The problem therefore names k16, though k20 was
  // asked for.
  auto tooMany = resources().tryLoad("Game/prefab/k20", typeid(eng::Template));
  EXPECT_EQ(tooMany.asset, nullptr);
  EXPECT_THAT(
      tooMany.problem,
      HasSubstr("template Game/prefab/k16: Node/Node: 131071 nodes so far with the templates it nests, more than "
                "the 100000 a template may have"));
}

TEST_F(TemplateTest, AChainOfNestedTemplatesStopsAtItsLimit) {
  for (int i = 0; i < 20; ++i) {
    // Each file nests the next one and c19 is an empty object that ends the chain, so the file a
    // test starts from sets the depth.
    dir.write("Game/prefab/c" + std::to_string(i) + ".json",
              i == 19 ? "{}" : R"({"children": [{"template": "Game/prefab/c)" + std::to_string(i + 1) + R"("}]})");
  }
  // c4 to c19 are 16 templates, exactly the limit. Starting at c3 makes 17, and the one refused is
  // the innermost, c19. Everything has to be forgotten in between, or c3 could find c4 already
  // loaded and never read that deep.
  EXPECT_TRUE(resources().load<eng::Template>("Game/prefab/c4")) << "16 templates read inside one another";
  resources().setRoots({dir.path()});  // forgets what was loaded
  auto tooDeep = resources().tryLoad("Game/prefab/c3", typeid(eng::Template));
  EXPECT_EQ(tooDeep.asset, nullptr);
  EXPECT_THAT(tooDeep.problem, HasSubstr("template Game/prefab/c19: templates nest in one another more than 16 deep"));
}

TEST_F(TemplateTest, AWideTemplateResolvesItsReferencesInOnePass) {
  // Found from the front of the children for each reference, this would take minutes.
  constexpr int kChildren = 50000;
  // Every child refers to the last one, the worst case for a search from the front: 50000
  // references past 50000 children would be 2.5 billion steps.
  const std::string last = "n" + std::to_string(kChildren - 1);
  std::string json = R"({"name": "wide", "children": [)";
  for (int i = 0; i < kChildren; ++i) {
    json += (i ? "," : "") + std::string(R"({"name": "n)") + std::to_string(i) +
            R"(", "components": [{"$type": "Panel", "bar": "@)" + last + R"("}]})";
  }
  dir.write("Game/prefab/wide.json", json + "]}");
  auto wide = resources().load<eng::Template>("Game/prefab/wide");
  ASSERT_TRUE(wide);
  auto copy = wide->instantiate();
  ASSERT_EQ(copy->childCount(), static_cast<size_t>(kChildren));
  EXPECT_EQ(copy->child(0)->getComponent<Panel>()->bar.get(), copy->find(last));
}

TEST_F(TemplateTest, MisspeltFieldsAreWarnedAbout) {
  dir.write("Game/prefab/typo.json", R"({"name": "x", "nmae": "y", "components": [
    {"$type": "Label", "txet": "hi", "$enable": false},
    {"$type": "Panel", "table": "Game/text/none", "awards": [{"id": "hint", "coins": 2}]}]})");
  // Unknown keys and a missing asset leave the template usable, unlike a missing nested template,
  // which fails the load.
  ASSERT_TRUE(resources().load<eng::Template>("Game/prefab/typo"));
  for (const char* warning : {
           "template Game/prefab/typo: x: unknown node field 'nmae'",
           "template Game/prefab/typo: x: Label has no field 'txet'",
           "template Game/prefab/typo: x: Label has no field '$enable'",
           "template Game/prefab/typo: x: Panel: 'table': no resource Game/text/none",
           "template Game/prefab/typo: x: Panel: 'awards'[0] has no field 'coins'",
       }) {
    EXPECT_TRUE(log.contains(warning, eng::LogLevel::Warning)) << warning;
  }
}

}  // namespace
