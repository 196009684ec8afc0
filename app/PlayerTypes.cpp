#include "app/PlayerTypes.h"

#include "engine/Engine.h"
#include "game/GameTypes.h"
#include "sdk/examples/TesmerSDK_DemoPanel.h"

void registerPlayerTypes() {
  eng::registerEngineTypes();
  registerSdkExampleTypes();
  registerGameTypes();
}
