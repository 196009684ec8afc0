#pragma once

namespace eng {

// Registers SkeletonAnimation and ParticleSystem under their names, for templates.
void registerAnimComponents();

}  // namespace eng
