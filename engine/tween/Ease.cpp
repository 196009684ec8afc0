/*
 * Maps a tween's linear progress to eased progress with one closed formula per shape, after
 * cutting off both ends so that rounding in the sines and cubes cannot miss 0 or 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace {

// How far the back eases pull back before they go (or overshoot before they settle).
constexpr float kBackOvershoot = 1.70158f;

}  // namespace

float evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float halfPi = std::numbers::pi_v<float> / 2;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * halfPi);
    case Ease::OutSine:
      return std::sin(t * halfPi);
    case Ease::InOutSine:
      return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
    case Ease::InBack:
      return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
    case Ease::OutBack: {
      // InBack mirrored: at 0, u is -1 and the terms give 1 - 2.70158 + 1.70158 = 0.
      const float u = t - 1;
      return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
    }
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
  }
  return t;
}

}  // namespace eng
