/*
 * Drives one text field with simulated taps, typed text and key presses, and checks its text,
 * caret, focus and events. SetUp wires the field to a label and a placeholder and collects the
 * texts of its two events in changes and ends, which the tests compare as whole lists. The type
 * and press helpers queue input and then step a frame, so an expectation after them sees the
 * result. Typed text needs a focused field, so the tests tap the field first.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Redraw.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/Text.h"

namespace {

using eng::ContentType;
using eng::InputField;
using eng::Key;

class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    eng::Node* canvas = makeCanvas();
    eng::Node* node = makeBox(canvas, "field", {}, {300, 60});
    label = &world.createNode("text", node)->addComponent<eng::Text>();
    hint = &world.createNode("placeholder", node)->addComponent<eng::Text>();
    field = &node->addComponent<InputField>();
    field->setTextComponent(label);
    field->setPlaceholder(hint);
    field->onValueChanged.addListener([this](const std::string& text) { changes.push_back(text); });
    field->onEndEdit.addListener([this](const std::string& text) { ends.push_back(text); });
    // Sits 300 units from the field's centre, well clear of its 60 high box, so a tap on it takes
    // the focus away.
    makeBox(canvas, "elsewhere", {0, 300});
  }
  void type(const std::string& text) {
    input().textInput(text);
    stepFrames(1);
  }
  void press(Key key) {
    input().keyDown(key);
    stepFrames(1);
  }

  InputField* field = nullptr;
  eng::Text* label = nullptr;
  eng::Text* hint = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

TEST_F(InputFieldTest, ContentTypesKeepOnlyWhatTheyAccept) {
  struct Case {
    ContentType type;
    int limit;
    const char* given;
    const char* kept;
  };
  // A limit of 0 means no limit. The filter runs before the limit counts, so "a1b2c3" with limit 2
  // keeps "12", and the limit counts characters, not UTF-8 bytes. A minus is kept at the front and
  // a decimal point once.
  const Case cases[] = {
      {ContentType::Standard, 0, "Ab 3关", "Ab 3关"},    {ContentType::Standard, 0, "one\ntwo\tthree", "onetwothree"},
      {ContentType::IntegerNumber, 0, "12ab3", "123"},   {ContentType::IntegerNumber, 0, "-5-", "-5"},
      {ContentType::IntegerNumber, 0, "5-", "5"},        {ContentType::IntegerNumber, 0, "1.5", "15"},
      {ContentType::DecimalNumber, 0, "3.1.4x", "3.14"}, {ContentType::DecimalNumber, 0, "-.5e3", "-.53"},
      {ContentType::Standard, 3, "abcdef", "abc"},       {ContentType::Standard, 2, "关卡名", "关卡"},
      {ContentType::IntegerNumber, 2, "a1b2c3", "12"},
  };
  for (const Case& c : cases) {
    field->setContentType(c.type);
    field->setCharacterLimit(c.limit);
    field->setText(c.given);
    EXPECT_EQ(field->text(), c.kept) << c.given;
  }
}

TEST_F(InputFieldTest, ANumberFieldRejectsTypedLetters) {
  field->setContentType(ContentType::IntegerNumber);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/field"));
  ASSERT_TRUE(field->isFocused());
  type("4");
  type("x");
  type("2y");
  EXPECT_EQ(field->text(), "42");
  EXPECT_EQ(label->text(), "42");
  // The rejected "x" left the text as it was, so it raised no event and the list goes from "4"
  // straight to "42".
  EXPECT_EQ(changes, (std::vector<std::string>{"4", "42"}));
}

TEST_F(InputFieldTest, EditsAtTheCaretAndEndsTheEditOnEnterOrWhenFocusLeaves) {
  EXPECT_TRUE(hint->enabled());
  eng::tapNode(world, "Canvas/field");
  type("abc");
  EXPECT_FALSE(hint->enabled());
  EXPECT_EQ(field->caretPosition(), 3);
  // Left moves the caret from 3 to 2, so Backspace takes the b and leaves the caret at 1.
  press(Key::Left);
  press(Key::Backspace);
  EXPECT_EQ(field->text(), "ac");
  EXPECT_EQ(field->caretPosition(), 1);
  press(Key::Home);
  type("关");
  press(Key::End);
  press(Key::Delete);  // nothing after the caret
  EXPECT_EQ(field->text(), "关ac");
  EXPECT_TRUE(ends.empty());

  press(Key::Enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"关ac"}));
  // The edit is over, so this text has no field to go to.
  type("ignored");
  EXPECT_EQ(field->text(), "关ac");

  eng::tapNode(world, "Canvas/field");
  eng::tapNode(world, "Canvas/elsewhere");
  // The second edit changed nothing, yet leaving it still reports an end.
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, EscapeRestoresTheTextFromBeforeTheEdit) {
  field->setText("start");
  eng::tapNode(world, "Canvas/field");
  type(" more");
  press(Key::Escape);
  EXPECT_EQ(field->text(), "start");
  EXPECT_FALSE(field->isFocused());
  // The end event carries the restored text, not "start more".
  EXPECT_EQ(ends, (std::vector<std::string>{"start"}));
}

TEST_F(InputFieldTest, AKeyGoesToTheFieldBeingEditedAndOtherwiseToTheUnfocusedKeyListeners) {
  std::vector<Key> unfocused;
  input().onUnfocusedKey.addListener([&](Key key) { unfocused.push_back(key); });
  eng::tapNode(world, "Canvas/field");
  type("a");
  press(Key::Escape);
  EXPECT_TRUE(unfocused.empty()) << "the field took the Escape that ended its edit";

  press(Key::Escape);
  eng::tapNode(world, "Canvas/field");
  // Disabling the field drops its focus, so the Enter that follows goes to the listeners.
  field->setEnabled(false);
  press(Key::Enter);
  EXPECT_EQ(unfocused, (std::vector<Key>{Key::Escape, Key::Enter}));
}

TEST_F(InputFieldTest, TakesNoFocusWhileNotInteractableAndGivesItUpWhenDisabled) {
  field->setInteractable(false);
  eng::tapNode(world, "Canvas/field");
  EXPECT_FALSE(field->isFocused());

  field->setInteractable(true);
  eng::tapNode(world, "Canvas/field");
  type("x");
  field->setEnabled(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
  EXPECT_EQ(input().focus(), nullptr);

  field->setEnabled(true);
  eng::tapNode(world, "Canvas/field");
  EXPECT_TRUE(field->isFocused());
}

TEST_F(InputFieldTest, AFocusedFieldWakesTheWorldForEachBlinkOfItsCaret) {
  stepFrames(2);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever);
  input().setFocus(field);
  stepFrames(2);
  EXPECT_TRUE(field->caretShown());
  // The caret flips at half a second on the unscaled clock; this is the time left until then,
  // after the frames already stepped.
  const double blink = 0.5 - world.time().unscaledTime;
  EXPECT_NEAR(world.nextFrameIn(), blink, 1e-6);
  const uint64_t redrawsBefore = eng::Redraw::count();
  world.step(static_cast<float>(blink));
  EXPECT_FALSE(field->caretShown());
  EXPECT_GT(eng::Redraw::count(), redrawsBefore) << "the caret's blink is drawn";
  input().setFocus(nullptr);
  stepFrames(2);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever);
}

}  // namespace
