/*
 * Enters six component classes in the engine's type table, each under a text equal to its class
 * name. Class and text are paired by hand, so renaming a class does not change the name that
 * templates must use.
 */
#include "sdk/services/TesmerSDK_ServiceTypes.h"

#include "engine/core/ComponentTypes.h"
#include "sdk/services/TesmerSDK_BuriedPointInfo.h"
#include "sdk/services/TesmerSDK_Yinsi.h"
#include "sdk/services/TesmerSDK_ageAppropriate.h"
#include "sdk/services/TesmerSDK_verified.h"

void registerSdkServiceTypes() {
  eng::ComponentTypes::add<TesmerSDK_BuriedPointInfoItem>("TesmerSDK_BuriedPointInfoItem");
  eng::ComponentTypes::add<TesmerSDK_BuriedPointInfoManager>("TesmerSDK_BuriedPointInfoManager");
  eng::ComponentTypes::add<TesmerSDK_BuriedPointInfoPanel>("TesmerSDK_BuriedPointInfoPanel");
  eng::ComponentTypes::add<TesmerSDK_Yinsi>("TesmerSDK_Yinsi");
  eng::ComponentTypes::add<TesmerSDK_ageAppropriate>("TesmerSDK_ageAppropriate");
  eng::ComponentTypes::add<TesmerSDK_verified>("TesmerSDK_verified");
}
