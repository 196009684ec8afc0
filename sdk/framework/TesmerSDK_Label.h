#pragma once

#include <string>

#include "engine/core/Component.h"

// Fills the text element of its node with the SDK text of `key` (TesmerSDK_Texts) when the
// node wakes: the SDK's templates name their texts by key so that they read in the game's
// language.
class TesmerSDK_Label : public eng::Component {
 public:
  std::string key;

  void bind(eng::Fields& fields) override;

 protected:
  void awake() override;
};
