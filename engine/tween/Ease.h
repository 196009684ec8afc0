#pragma once

namespace eng {

// The shape of a tween's progress over its duration, by the standard Penner formulas.
enum class Ease { Linear, InSine, OutSine, InOutSine, InBack, OutBack, InQuad, OutQuad };

// The eased progress for `t` in 0..1. Every ease gives exactly 0 at 0 and 1 at 1; the back
// eases overshoot in between.
float evaluate(Ease ease, float t);

}  // namespace eng
