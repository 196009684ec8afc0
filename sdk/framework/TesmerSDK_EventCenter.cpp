#include "sdk/framework/TesmerSDK_EventCenter.h"

#include "engine/core/Log.h"

void TesmerSDK_EventCenter::warnPayloadMismatch(std::string_view name, const char* operation) {
  eng::Log::warning("TesmerSDK_EventCenter: \"" + std::string(name) + "\" was " + operation +
                    " with another payload type than its listeners take; ignored");
}
