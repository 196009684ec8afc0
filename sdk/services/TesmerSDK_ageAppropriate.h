#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/CommandHandler.h"

namespace eng {
class Text;
}

// The age notice behind the age icon (template "prefab/other/ageAppropriate"): on waking it
// fills its title and body with the notice for the age of the current rating, in the game's
// language (TesmerSDK_Texts), and then lets the scroll area take the text's size. Its close button ("close") destroys it.
class TesmerSDK_ageAppropriate : public eng::Component, public eng::CommandHandler {
 public:
  static constexpr const char* kTemplate = "prefab/other/ageAppropriate";

  void closeDia();
  void btnCall(const std::string& type) override;
  void bind(eng::Fields& fields) override;

  // 16 for the codes 0 and 3, 12 for 2, 8 for any other.
  static int32_t ageOfCode(int32_t code);

  eng::Weak<eng::Text> titleLabel;
  eng::Weak<eng::Text> bodyLabel;

 protected:
  void awake() override;

 private:
  void fitScrollArea();
};
