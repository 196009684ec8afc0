/*
 * Hands registration on to the UI, animation and audio parts, in that order.
 */
#include "engine/Engine.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/Audio.h"
#include "engine/ui/UiComponents.h"

namespace eng {

void registerEngineTypes() {
  registerUiComponents();
  registerAnimComponents();
  registerAudioTypes();
}

}  // namespace eng
