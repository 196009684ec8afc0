/*
 * Checks that UI components can be created by class name and filled from named values. A test puts
 * entries into a TableFields and hands it to a component's bind, which offers its fields one by
 * one; the table overwrites those it has an entry for and notes the names. The component's getters
 * and the log then show how out-of-range input was treated, and the noted names show which fields
 * bind offered. The components are bound directly, without being added to a node.
 */
#include <map>
#include <memory>
#include <set>
#include <string>

#include "UiFixture.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"

namespace {

// Reads numbers and texts from a table, as a template would, and notes every field visited.
class TableFields : public eng::Fields {
 public:
  // Serves bool, int and float fields alike, and enumerations as well, which arrive by number. The
  // transparent comparator lets a string_view be looked up without building a string.
  std::map<std::string, float, std::less<>> numbers;
  std::map<std::string, std::string, std::less<>> texts;
  // Filled by emplace because a string_view converts to a string only explicitly.
  std::set<std::string, std::less<>> visited;

  // A bool travels as 1 or 0, and any other non-zero entry also reads as true.
  void value(std::string_view name, bool& field) override { field = read(name, field ? 1.0f : 0.0f) != 0; }
  // The entry is cut toward zero, and a current value comes back through a float, which holds
  // whole numbers exactly up to 2^24.
  void value(std::string_view name, int& field) override {
    field = static_cast<int>(read(name, static_cast<float>(field)));
  }
  void value(std::string_view name, float& field) override { field = read(name, field); }
  // Has its own lookup because texts live in a separate table; a name without an entry keeps the
  // field's present text.
  void value(std::string_view name, std::string& field) override {
    visited.emplace(name);
    if (auto found = texts.find(name); found != texts.end()) field = found->second;
  }
  // From here on the overrides only note the name and leave the field as it was, so a test can
  // check that it was offered but not what was read.
  void value(std::string_view name, eng::Vec2&) override { visited.emplace(name); }
  void value(std::string_view name, eng::Vec3&) override { visited.emplace(name); }
  void value(std::string_view name, eng::Color&) override { visited.emplace(name); }
  void node(std::string_view name, eng::Weak<eng::Node>&, eng::Requirement) override { visited.emplace(name); }
  void component(std::string_view name, eng::Weak<eng::Component>&, ComponentCheck, eng::Requirement) override {
    visited.emplace(name);
  }
  void asset(std::string_view name, std::shared_ptr<eng::Asset>&, const std::type_info&) override {
    visited.emplace(name);
  }
  // The callback is not run, so fields inside a record are never noted. The same holds for the
  // items of a list.
  void record(std::string_view name, const std::function<void(Fields&)>&) override { visited.emplace(name); }
  void list(std::string_view name, size_t, const std::function<void(size_t)>&,
            const std::function<void(size_t, Fields&)>&) override {
    visited.emplace(name);
  }

 private:
  // Notes the name even when the table has no entry, then gives back the current value, so a
  // component keeps its default for whatever a test leaves out.
  float read(std::string_view name, float current) {
    visited.emplace(name);
    auto found = numbers.find(name);
    return found == numbers.end() ? current : found->second;
  }
};

class BindTest : public UiTest {};

TEST_F(BindTest, EveryComponentIsRegisteredByItsClassName) {
  // Registration has to come first, since create looks the class up by name.
  eng::registerUiComponents();
  // The cast yields null for a missing object and for one of an unrelated class, so a name tied to
  // the wrong type fails too. The list is written by hand: a new component needs its own line.
  auto made = [](const char* name) { return eng::ComponentTypes::create(name); };
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::Canvas>(made("Canvas")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::CanvasScaler>(made("CanvasScaler")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::CanvasGroup>(made("CanvasGroup")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::Image>(made("Image")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::Text>(made("Text")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::Button>(made("Button")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::InputField>(made("InputField")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::ScrollRect>(made("ScrollRect")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::Mask>(made("Mask")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::Toggle>(made("Toggle")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::ToggleGroup>(made("ToggleGroup")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::Slider>(made("Slider")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::HorizontalLayoutGroup>(made("HorizontalLayoutGroup")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::VerticalLayoutGroup>(made("VerticalLayoutGroup")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::GridLayoutGroup>(made("GridLayoutGroup")));
  EXPECT_TRUE(std::dynamic_pointer_cast<eng::ContentSizeFitter>(made("ContentSizeFitter")));
}

TEST_F(BindTest, ReadValuesAreKeptInRangeAndABadEnumerationIsLogged) {
  TableFields fields;
  // The three entries take different paths: 3 is clamped to 1, 7 names no fill method and is
  // refused, and 1 is a valid type.
  fields.numbers = {{"fillAmount", 3}, {"fillMethod", 7}, {"type", 1}};
  eng::Image image;
  image.bind(fields);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1);
  EXPECT_EQ(image.type(), eng::ImageType::Filled);
  EXPECT_EQ(image.fillMethod(), eng::FillMethod::Radial360);  // kept
  EXPECT_TRUE(log.contains("Image: fillMethod 7 is not between 0 and 2", eng::LogLevel::Warning));
  // None of these has an entry in the table, so being visited is the only sign that bind offers
  // them.
  for (const char* name : {"color", "raycastTarget", "sprite", "fillOrigin", "fillClockwise"}) {
    EXPECT_TRUE(fields.visited.contains(name)) << name;
  }

  TableFields textFields;
  // A font size of -4 is raised to 1, the smallest size kept, while 4 is a valid alignment and
  // picks the middle centre.
  textFields.numbers = {{"fontSize", -4}, {"alignment", 4}};
  textFields.texts = {{"text", "关卡"}};
  eng::Text text;
  text.bind(textFields);
  EXPECT_EQ(text.fontSize(), 1);
  EXPECT_EQ(text.alignment(), eng::TextAnchor::MiddleCenter);
  EXPECT_EQ(text.text(), "关卡");
  for (const char* name : {"font", "horizontalOverflow", "verticalOverflow", "lineSpacing"}) {
    EXPECT_TRUE(textFields.visited.contains(name)) << name;
  }

  TableFields fieldFields;
  // With this content type only the digits of "12ab" survive, so the type has to take effect on
  // the text whichever of the two is read first.
  fieldFields.numbers = {{"contentType", 1}};
  fieldFields.texts = {{"text", "12ab"}};
  eng::InputField field;
  field.bind(fieldFields);
  EXPECT_EQ(field.text(), "12");  // a template's text passes the content type too
  for (const char* name : {"interactable", "targetGraphic", "textComponent", "placeholder", "characterLimit"}) {
    EXPECT_TRUE(fieldFields.visited.contains(name)) << name;
  }
}

}  // namespace
