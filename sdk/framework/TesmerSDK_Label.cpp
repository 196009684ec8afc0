/*
 * Looks up `key` once, as the node wakes, so changing `key` later leaves the shown text alone; a
 * missing text element is logged.
 */
#include "sdk/framework/TesmerSDK_Label.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_Texts.h"

void TesmerSDK_Label::bind(eng::Fields& fields) { fields.value("key", key); }

void TesmerSDK_Label::awake() {
  if (auto* text = getComponent<eng::Text>()) {
    text->setText(TesmerSDK_Texts::Get(key));
  } else {
    eng::Log::warning("TesmerSDK_Label: the label \"" + key + "\" has no text element beside it");
  }
}
