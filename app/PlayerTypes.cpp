#include "app/PlayerTypes.h"

#include "engine/Engine.h"
#include "game/GameTypes.h"
#include "sdk/examples/TesmerSDK_DemoPanel.h"
#include "sdk/framework/TesmerSDK_Types.h"

void registerPlayerTypes() {
  eng::registerEngineTypes();
  registerSdkFrameworkTypes();
  registerSdkExampleTypes();
  registerGameTypes();
}
