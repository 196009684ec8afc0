/*
 * Adds the two animation component classes to ComponentTypes, keyed by the name strings that
 * templates use.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/ComponentTypes.h"

namespace eng {

void registerAnimComponents() {
  ComponentTypes::add<SkeletonAnimation>("SkeletonAnimation");
  ComponentTypes::add<ParticleSystem>("ParticleSystem");
}

}  // namespace eng
