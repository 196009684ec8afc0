#include "sdk/framework/TesmerSDK_ConfigData.h"

#include "engine/core/Statics.h"

namespace {

constexpr bool kInitialIsVertical = true;

// Registered here, beside the definition, so that any use of the settings links it in.
const bool resetsRegistered =
    (eng::Statics::onReset([] { TesmerSDK_ConfigData::isVertical = kInitialIsVertical; }), true);

}  // namespace

bool TesmerSDK_ConfigData::isVertical = kInitialIsVertical;
