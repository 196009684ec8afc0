/*
 * Ties each framework component class to the text name by which a template asks for it, and so has
 * to run before a template naming one of them is built.
 */
#include "sdk/framework/TesmerSDK_Types.h"

#include "engine/core/ComponentTypes.h"
#include "sdk/framework/TesmerSDK_BasePanel.h"
#include "sdk/framework/TesmerSDK_CoinAniNode.h"
#include "sdk/framework/TesmerSDK_CoinLable.h"
#include "sdk/framework/TesmerSDK_Label.h"
#include "sdk/framework/TesmerSDK_LoadingPanel.h"
#include "sdk/framework/TesmerSDK_ScreenFit.h"
#include "sdk/framework/TesmerSDK_ShowToastBase.h"
#include "sdk/framework/TesmerSDK_ToastPlace.h"
#include "sdk/framework/TesmerSDK_UIClickPermeate.h"

void registerSdkFrameworkTypes() {
  // The string is the templates' side of the bargain: a class can be renamed freely in code, but
  // changing its string cuts off the templates that still use the old one.
  eng::ComponentTypes::add<TesmerSDK_BasePanel>("TesmerSDK_BasePanel");
  eng::ComponentTypes::add<TesmerSDK_BgFitScale>("TesmerSDK_BgFitScale");
  eng::ComponentTypes::add<TesmerSDK_CoinAniNode>("TesmerSDK_CoinAniNode");
  eng::ComponentTypes::add<TesmerSDK_CoinLable>("TesmerSDK_CoinLable");
  eng::ComponentTypes::add<TesmerSDK_Label>("TesmerSDK_Label");
  eng::ComponentTypes::add<TesmerSDK_LoadingPanel>("TesmerSDK_LoadingPanel");
  eng::ComponentTypes::add<TesmerSDK_ScalerInit>("TesmerSDK_ScalerInit");
  eng::ComponentTypes::add<TesmerSDK_ShowToastBase>("TesmerSDK_ShowToastBase");
  eng::ComponentTypes::add<TesmerSDK_ToastPlace>("TesmerSDK_ToastPlace");
  eng::ComponentTypes::add<TesmerSDK_UIClickPermeate>("TesmerSDK_UIClickPermeate");
}
