/*
 * Fills the age notice when it wakes and later sizes the text's parent to the text. The configured
 * rating code becomes an age, and the age and the language pick the body. The label's size is read
 * only after two timers, one started by the other, have run out. A "close" command destroys the
 * node.
 */
#include "sdk/services/TesmerSDK_ageAppropriate.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/services/TesmerSDK_AgeNotice.h"
#include "sdk/framework/TesmerSDK_Texts.h"

namespace {

// The label has its size once the layout has run over the new text; the pauses leave it time.
constexpr float kLayoutPause = 0.1f;
constexpr float kFitPause = 0.3f;

}  // namespace

void TesmerSDK_ageAppropriate::bind(eng::Fields& fields) {
  fields.ref("titleLabel", titleLabel, eng::Required);
  fields.ref("bodyLabel", bodyLabel, eng::Required);
}

int32_t TesmerSDK_ageAppropriate::ageOfCode(int32_t code) {
  if (code == 0 || code == 3) return 16;
  return code == 2 ? 12 : 8;
}

void TesmerSDK_ageAppropriate::awake() {
  int32_t code = TesmerSDK_ConfigData::tesmer_AgeAppropriate;
  int32_t age = ageOfCode(code);
  // Code 0 is logged as 3, the other code that gives 16; the age itself comes from the unchanged
  // code.
  eng::Log::debug("tesmer ============AgeAppropriate=" + std::to_string(code == 0 ? 3 : code) +
                  "age:" + std::to_string(age));
  bodyLabel->setText(TesmerSDK_AgeNotice::Text(age, TesmerSDK_Texts::Chinese()));
  titleLabel->setText(TesmerSDK_Texts::Get("tesmer_age_title"));
  eng::Node* dialog = node();
  // The second timer starts when the first fires, so the fit comes about 0.1 + 0.3 = 0.4 seconds
  // after waking.
  TesmerSDKTimer::Once(
      kLayoutPause,
      [this, dialog] {
        TesmerSDKTimer::Once(
            kFitPause, [this] { fitScrollArea(); }, dialog);
      },
      dialog);
  if (eng::Node* panel = node()->find("panel")) panel->setLocalScale({1, 1, 1});
}

void TesmerSDK_ageAppropriate::fitScrollArea() {
  eng::Node* label = bodyLabel->node();
  if (eng::Node* area = label->parent()) eng::RectTransform(*area).setSize(eng::RectTransform(*label).size());
}

void TesmerSDK_ageAppropriate::closeDia() { node()->destroy(); }

void TesmerSDK_ageAppropriate::btnCall(const std::string& type) {
  if (type == "close") closeDia();
}
