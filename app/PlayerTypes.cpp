/*
 * Calls the five registration functions one after another: the engine's, the three of the SDK,
 * then the game's.
 */
#include "app/PlayerTypes.h"

#include "engine/Engine.h"
#include "game/GameTypes.h"
#include "sdk/examples/TesmerSDK_DemoPanel.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "sdk/services/TesmerSDK_ServiceTypes.h"

void registerPlayerTypes() {
  eng::registerEngineTypes();
  registerSdkFrameworkTypes();
  registerSdkServiceTypes();
  registerSdkExampleTypes();
  registerGameTypes();
}
