#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/meta/G1_Pondro_i18nMgr.h"

// Fills the text element of its node with the localised text of a label key, and again
// whenever the language or the key changes.
class G1_Pondro_i18nLabel : public eng::Component {
 public:
  std::string i8n_string;  // the label key
  // Two absent parameters at first, so that "#0" and "#1" are removed from the text.
  G1_Pondro_i18nMgr::Params i18n_params{std::nullopt, std::nullopt};

  const std::string& I18n_string() const { return i8n_string; }
  void I18n_string(std::string key);

  // Sets the key and redraws, then the parameters and redraws.
  void init(std::string str, G1_Pondro_i18nMgr::Params para);
  // Writes the text into the node's text element, if it has one.
  void setEndValue();

  void bind(eng::Fields& fields) override;

 protected:
  void start() override;
  void onDestroy() override;
};
