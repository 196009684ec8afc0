/*
 * Checks eng::evaluate against a table of eight easing curves, exactly at both ends and within
 * 1e-5 at three points between.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using eng::Ease;

// Penner's formulas worked out by hand at a quarter, a half and three quarters.
struct EaseCase {
  Ease ease;
  const char* name;
  float quarter, half, threeQuarters;
};

// The Back curves leave the range 0 to 1: InBack is -0.087698 at a half and OutBack 1.087697, so
// clamping the result would fail here.
const EaseCase kEaseCases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f, 0.75f},
    {Ease::InSine, "InSine", 0.076120f, 0.292893f, 0.617317f},
    {Ease::OutSine, "OutSine", 0.382683f, 0.707107f, 0.923880f},
    {Ease::InOutSine, "InOutSine", 0.146447f, 0.5f, 0.853553f},
    {Ease::InBack, "InBack", -0.064137f, -0.087698f, 0.182590f},
    {Ease::OutBack, "OutBack", 0.817410f, 1.087697f, 1.064137f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f, 0.9375f},
};

TEST(EaseTest, FollowsThePennerFormulasAndHitsBothEndsExactly) {
  for (const EaseCase& c : kEaseCases) {
    SCOPED_TRACE(c.name);
    // Exact equality: rounding is tolerated between the ends but not at them.
    EXPECT_EQ(eng::evaluate(c.ease, 0), 0);
    EXPECT_NEAR(eng::evaluate(c.ease, 0.25f), c.quarter, 1e-5);
    EXPECT_NEAR(eng::evaluate(c.ease, 0.5f), c.half, 1e-5);
    EXPECT_NEAR(eng::evaluate(c.ease, 0.75f), c.threeQuarters, 1e-5);
    EXPECT_EQ(eng::evaluate(c.ease, 1), 1);
  }
}

}  // namespace
