#pragma once

#include <string>

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Text;

// What an InputField accepts. Numbers take digits, a minus sign in front, and (decimal) one
// point.
enum class ContentType { Standard, IntegerNumber, DecimalNumber };

// A single-line text entry. A press focuses it; typed text is inserted at the caret, character
// by character, keeping only what the content type and the character limit allow; Backspace and
// Delete remove around the caret, Left/Right/Home/End move it, Enter ends the edit and Escape
// restores the text it had when focused and ends the edit. Losing the focus ends the edit too.
// The text shows in the text component; the placeholder graphic shows while the text is empty.
class InputField : public Selectable, public KeyboardHandler {
 public:
  const std::string& text() const { return text_; }
  // Filtered like typed text (so a number field drops letters); calls onValueChanged on a change.
  void setText(const std::string& text);

  ContentType contentType() const { return contentType_; }
  void setContentType(ContentType type) { contentType_ = type; }
  // The most characters (code points) the field holds; 0 for no limit.
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);

  Text* textComponent() const { return textComponent_.get(); }
  void setTextComponent(Text* text);
  Graphic* placeholder() const { return placeholder_.get(); }
  void setPlaceholder(Graphic* placeholder);

  bool isFocused() const { return focused_; }
  // Whether the caret shows now: while the field has the focus, half of every second.
  bool caretShown() const;
  // The caret, as a count of characters before it.
  int caretPosition() const { return caret_; }
  void setCaretPosition(int position);

  UiEvent<std::string> onValueChanged{"InputField.onValueChanged"};
  UiEvent<std::string> onEndEdit{"InputField.onEndEdit"};

  // --- KeyboardHandler
  bool acceptsFocus() const override { return isInteractable(); }
  void onFocus() override;
  void onBlur() override;
  void onTextInput(std::string_view utf8) override;
  void onKey(Key key) override;

  void bind(Fields& fields) override;

 protected:
  void awake() override { refreshDisplay(); }
  void onDisable() override;
  // A caret that blinks or moves is a change of the picture.
  void lateUpdate(float deltaTime) override;
  double nextFrameIn(const Time& time) const override;

 private:
  // Inserts at the caret whatever of `utf8` the field accepts; true when the text changed.
  bool insert(std::string_view utf8);
  bool accepts(char32_t character) const;
  void eraseAt(int position);
  void changed();
  void endEdit();
  void refreshDisplay();

  std::string text_;
  std::u32string characters_;  // the text, one element per character
  int caret_ = 0;
  ContentType contentType_ = ContentType::Standard;
  int characterLimit_ = 0;
  Weak<Text> textComponent_;
  Weak<Graphic> placeholder_;
  bool focused_ = false;
  std::u32string textAtFocus_;
  int caretDrawn_ = -1;  // the caret position as last seen shown, -1 while hidden
};

}  // namespace eng
