/*
 * Keeps a node's text element showing the localised text of its key. Starting puts the component
 * on the manager's list and draws once, the setters redraw, and destruction takes it off again.
 */
#include "game/meta/G1_Pondro_i18nLabel.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

namespace {

// Templates and copies carry parameters as texts; an absent one travels as this mark, which no
// label text holds.
constexpr const char* kAbsentParameter = "\x1f(absent)";

void bindParameter(eng::Fields& fields, std::optional<std::string>& parameter) {
  std::string text = parameter.value_or(kAbsentParameter);
  fields.value("", text);
  // An unset parameter goes in as the mark and comes back unset, so it stays distinct from an
  // empty text, which would end the substitution.
  parameter = text == kAbsentParameter ? std::nullopt : std::optional(std::move(text));
}

}  // namespace

void G1_Pondro_i18nLabel::bind(eng::Fields& fields) {
  fields.value("i8n_string", i8n_string);
  fields.list(
      "i18n_params", i18n_params.size(), [this](size_t size) { i18n_params.resize(size); },
      [this](size_t i, eng::Fields& element) { bindParameter(element, i18n_params[i]); });
}

void G1_Pondro_i18nLabel::I18n_string(std::string key) {
  i8n_string = std::move(key);
  setEndValue();
}

void G1_Pondro_i18nLabel::init(std::string str, G1_Pondro_i18nMgr::Params para) {
  I18n_string(std::move(str));
  i18n_params = std::move(para);
  // Needed a second time: the redraw inside I18n_string still ran with the old parameters.
  setEndValue();
}

void G1_Pondro_i18nLabel::setEndValue() {
  if (auto* text = getComponent<eng::Text>()) text->setText(G1_Pondro_i18nMgr::getLabel(i8n_string, i18n_params));
}

void G1_Pondro_i18nLabel::start() {
  G1_Pondro_i18nMgr::addOrDelLabel(this, true);
  setEndValue();
}

void G1_Pondro_i18nLabel::onDestroy() { G1_Pondro_i18nMgr::addOrDelLabel(this, false); }
