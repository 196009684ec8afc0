/*
 * Edits one line of text held as code points in characters_, with text_ as its UTF-8 copy for
 * listeners and the label. Typed text passes through insert, which filters it, and key edits
 * through eraseAt; both end in changed, which re-encodes, refreshes the display and notifies.
 * Input drives the focus: onFocus takes a snapshot, and leaving by key, blur or disabling ends in
 * endEdit. The caret is an index into characters_ and must stay between 0 and its size.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Redraw.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/ui/FieldChecks.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

constexpr double kCaretBlink = 0.5;  // seconds shown, then as long hidden

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isControl(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

void InputField::setText(const std::string& text) {
  std::string before = text_;
  // Emptied first, so the filter judges the new text from scratch and the caret ends up behind it.
  // Setting "12a" on an integer field that holds "12" yields "12" again and raises no event.
  characters_.clear();
  caret_ = 0;
  insert(text);
  text_ = encodeUtf8(characters_);
  refreshDisplay();
  if (text_ != before) onValueChanged.invoke(text_);
}

// Applies to later insertions; text already in the field is not shortened.
void InputField::setCharacterLimit(int limit) { characterLimit_ = std::max(limit, 0); }

void InputField::setTextComponent(Text* text) {
  textComponent_ = text;
  refreshDisplay();
}

void InputField::setPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  refreshDisplay();
}

void InputField::setCaretPosition(int position) {
  caret_ = std::clamp(position, 0, static_cast<int>(characters_.size()));
}

bool InputField::caretShown() const {
  return focused_ && isActiveAndEnabled() &&
         std::fmod(World::current().time().unscaledTime, 2 * kCaretBlink) < kCaretBlink;
}

void InputField::lateUpdate(float deltaTime) {
  Selectable::lateUpdate(deltaTime);
  Redraw::set(caretDrawn_, caretShown() ? caret_ : -1);
}

double InputField::nextFrameIn(const Time& time) const {
  double next = Selectable::nextFrameIn(time);
  if (!focused_) return next;
  // Asks for a frame at the next blink edge: at 3.2 s the caret is shown, and 0.5 - 0.2 = 0.3 s
  // later, at 3.5 s, it hides.
  return std::min(next, kCaretBlink - std::fmod(time.unscaledTime, kCaretBlink));
}

void InputField::onFocus() {
  focused_ = true;
  textAtFocus_ = characters_;
  caret_ = static_cast<int>(characters_.size());
}

void InputField::onBlur() { endEdit(); }

void InputField::onTextInput(std::string_view utf8) {
  // One chunk raises onValueChanged once, however many characters it holds, and not at all if none
  // is accepted.
  if (focused_ && isInteractable() && insert(utf8)) changed();
}

void InputField::onKey(Key key) {
  if (!focused_ || !isInteractable()) return;
  auto length = static_cast<int>(characters_.size());
  switch (key) {
    case Key::Backspace:
      // The caret steps back before the erase, so from caret 3 the character at index 2 goes and
      // listeners see a valid caret.
      if (caret_ > 0) eraseAt(--caret_);
      break;
    case Key::Delete:
      if (caret_ < length) eraseAt(caret_);
      break;
    case Key::Left:
      caret_ = std::max(caret_ - 1, 0);
      break;
    case Key::Right:
      caret_ = std::min(caret_ + 1, length);
      break;
    case Key::Home:
      caret_ = 0;
      break;
    case Key::End:
      caret_ = length;
      break;
    case Key::Escape:
      // Restored before the focus is dropped, so that onEndEdit reports the restored text. An
      // unchanged text raises no onValueChanged.
      if (characters_ != textAtFocus_) {
        characters_ = textAtFocus_;
        caret_ = static_cast<int>(characters_.size());
        changed();
      }
      World::current().service<Input>().setFocus(nullptr);
      break;
    case Key::Enter:
      World::current().service<Input>().setFocus(nullptr);
      break;
  }
}

void InputField::bind(Fields& fields) {
  Selectable::bind(fields);
  fields.value("text", text_);
  bindEnum(fields, "InputField", "contentType", contentType_, ContentType::DecimalNumber);
  fields.value("characterLimit", characterLimit_);
  characterLimit_ = std::max(characterLimit_, 0);
  fields.ref("textComponent", textComponent_);
  fields.ref("placeholder", placeholder_);
  // A text read from a template passes the same filter as typed text.
  characters_.clear();
  caret_ = 0;
  // Must follow the reading of the content type and the limit, which accepts consults. No event is
  // raised, and the display is refreshed in awake.
  insert(text_);
  text_ = encodeUtf8(characters_);
}

void InputField::onDisable() {
  Selectable::onDisable();
  if (!focused_) return;
  // Called directly because Input does not deliver onBlur to a disabled component. If onBlur does
  // arrive, the cleared focused_ makes it do nothing.
  endEdit();
  Input& input = World::current().service<Input>();
  if (input.focus() == this) input.setFocus(nullptr);
}

bool InputField::insert(std::string_view utf8) {
  bool inserted = false;
  for (char32_t character : decodeUtf8(utf8)) {
    // A refused character is skipped and the rest still goes in: "1a2" becomes "12" in a number
    // field.
    if (!accepts(character)) continue;
    characters_.insert(characters_.begin() + caret_, character);
    ++caret_;
    inserted = true;
  }
  return inserted;
}

bool InputField::accepts(char32_t character) const {
  if (isControl(character)) return false;
  // Checked for each character, so a long paste fills the field up to the limit and the remainder
  // is dropped.
  if (characterLimit_ > 0 && characters_.size() >= static_cast<size_t>(characterLimit_)) return false;
  if (contentType_ == ContentType::Standard) return true;
  // Nothing goes in front of a leading minus sign.
  if (caret_ == 0 && !characters_.empty() && characters_.front() == '-') return false;
  if (isDigit(character)) return true;
  if (character == '-') return caret_ == 0;
  // A second point is refused wherever the caret is, so "1.5" takes no other.
  return character == '.' && contentType_ == ContentType::DecimalNumber &&
         characters_.find(U'.') == std::u32string::npos;
}

void InputField::eraseAt(int position) {
  characters_.erase(static_cast<size_t>(position), 1);
  changed();
}

void InputField::changed() {
  text_ = encodeUtf8(characters_);
  refreshDisplay();
  onValueChanged.invoke(text_);
}

void InputField::endEdit() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener that moves the focus cannot raise onEndEdit
  // twice for one edit.
  focused_ = false;
  onEndEdit.invoke(text_);
}

void InputField::refreshDisplay() {
  if (Text* label = textComponent_.get()) label->setText(text_);
  if (Graphic* placeholder = placeholder_.get()) placeholder->setEnabled(text_.empty());
}

}  // namespace eng
