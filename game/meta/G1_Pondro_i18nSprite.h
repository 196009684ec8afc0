#pragma once

#include <string>

#include "engine/core/Component.h"

// Shows the picture of a name in the current language on the image of its node, at the
// picture's own size, and again whenever the language changes.
class G1_Pondro_i18nSprite : public eng::Component {
 public:
  std::string i8n_string;  // the picture's name

  const std::string& I18n_string() const { return i8n_string; }
  void I18n_string(std::string name);

  // Shows the picture; without one in the current language the image keeps what it has.
  void setSprite();
  void resetValue() { setSprite(); }
  // Takes the name of the picture the image shows now, and shows it in the current language.
  void chooseSpriteName();

  void bind(eng::Fields& fields) override;

 protected:
  void onEnable() override;
  void onDestroy() override;
};
