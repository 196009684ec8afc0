#include "sdk/framework/TesmerSDK_GlobalValue.h"

#include "engine/core/Statics.h"

namespace {

const std::string kInitialGameName = "YouGameName";
const std::string kInitialSdkFolder = "TesmerSDK";

// Registered here, beside the definitions, so that any use of the settings links it in.
const bool resetsRegistered = (eng::Statics::onReset([] {
                                 TesmerSDK_GlobalValue::GameName = kInitialGameName;
                                 TesmerSDK_GlobalValue::SdkForderName = kInitialSdkFolder;
                               }),
                               true);

}  // namespace

std::string TesmerSDK_GlobalValue::GameName = kInitialGameName;
std::string TesmerSDK_GlobalValue::SdkForderName = kInitialSdkFolder;
