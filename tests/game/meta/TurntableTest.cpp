// The prize wheel: its segments, the free spin of the day and the spins for videos, how far and
// how long it turns and where it lands, the award it hands to the reward panel, and the taps it
// ignores while a spin or a video is under way.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHelpers.h"
#include "game/meta/G1_Pondro_AwardGetPanel.h"
#include "game/meta/G1_Pondro_Turntable.h"
#include "game/meta/MetaPanelFixture.h"

namespace {

using Wheel = G1_Pondro_Turntable;

constexpr const char* kButtons = "Canvas/turnTable/btns/";
// At 60 frames a second, 4.5 × 60 makes 270; spinToTheEnd allows five frames more for a spin that
// ends slightly late.
constexpr int kSpinFrames = 270;  // 4.5 s

class TurntableTest : public MetaPanelTest {
 protected:
  // The fixed time settles which day the free spin belongs to, and the fixed seed makes the wheel
  // draw the same segments in every run.
  void SetUp() override {
    MetaPanelTest::SetUp();
    eng::Clock::set(1772366400000);  // 2026-03-01, midday in most zones
    eng::Random::seed(7);
  }

  // Three frames in, the wheel is still early in its opening turn. The result is null when the
  // node or its component did not turn up, so tests assert on it before anything uses `wheel`.
  Wheel* openWheel() {
    G1_Pondro_Global::showUiPrefab("turnTable", true);
    stepFrames(3);
    eng::Node* node = canvas->find("turnTable");
    wheel = node ? node->getComponent<Wheel>() : nullptr;
    return wheel;
  }
  // The angle comes back within one full circle, so -45 degrees reads as 315. It cannot tell how
  // many whole turns were made, which is why spinToTheEnd adds up the steps frame by frame.
  float rotation() const { return world.find("Canvas/turnTable/turnNd/table")->localEulerAngles().z; }

  // Runs the spin under way to its end; the degrees it turned, counted through whole turns.
  float spinToTheEnd() {
    float turned = 0, last = rotation();
    for (int frame = 0; frame < kSpinFrames + 5 && wheel->isSpinning(); ++frame) {
      stepFrames(1);
      float step = rotation() - last;
      // A jump of more than half a circle is the reading wrapping round, not a real move.
      // Clockwise from 10 to 350 gives 340, and less 360 that is the -20 degrees the table turned.
      if (step > 180) step -= 360;
      if (step < -180) step += 360;
      // The unwrapping above holds only while a frame turns the table by less than 180 degrees.
      // Sixteen turns over 270 frames average about 21 degrees a frame, so 45 leaves room for the
      // fastest stretch and still catches a jump.
      EXPECT_LT(std::abs(step), 45) << "frame " << frame << ": it turns smoothly";
      turned += step;
      last = rotation();
    }
    // A spin that does not stop runs out of frames and fails here instead of hanging the test.
    EXPECT_FALSE(wheel->isSpinning());
    return turned;
  }

  Wheel* wheel = nullptr;
};

// The eight segments, each with the angle it rests at under the pointer and its award.
TEST(WheelSegments, EverySegmentHasItsAngleAndItsAward) {
  struct Row {
    int32_t angle;
    int32_t coin, hint, bomb, upset;
  };
  const Row segments[] = {{23, 0, 0, 0, 3},  {68, 0, 0, 3, 0},  {113, 100, 0, 0, 0}, {158, 200, 0, 0, 0},
                          {203, 0, 2, 0, 0}, {248, 0, 0, 0, 2}, {293, 0, 0, 2, 0},   {338, 0, 3, 0, 0}};
  const auto table = Wheel::segmentTable();
  ASSERT_EQ(table.size(), std::size(segments));
  for (size_t k = 0; k < table.size(); ++k) {
    const Row& row = segments[k];
    EXPECT_EQ(table[k].angle, row.angle) << "segment " << k;
    EXPECT_EQ(table[k].award.coin, row.coin) << "segment " << k;
    EXPECT_EQ(table[k].award.hint, row.hint) << "segment " << k;
    EXPECT_EQ(table[k].award.bomb, row.bomb) << "segment " << k;
    EXPECT_EQ(table[k].award.upset, row.upset) << "segment " << k;
  }
}

TEST_F(TurntableTest, EightSegmentsFortyFiveDegreesApartEachShowingItsAward) {
  const auto segments = Wheel::segmentTable();
  ASSERT_EQ(segments.size(), 8u);
  for (size_t k = 0; k < segments.size(); ++k) EXPECT_EQ(segments[k].angle, 23 + 45 * static_cast<int>(k));
  EXPECT_EQ(segments[0].award.upset, 3);
  EXPECT_EQ(segments[3].award.coin, 200);
  EXPECT_EQ(segments[7].award.hint, 3);

  ASSERT_NE(openWheel(), nullptr);
  EXPECT_EQ(text("Canvas/turnTable/turnNd/table/seg0/num"), "x3");
  EXPECT_EQ(text("Canvas/turnTable/turnNd/table/seg2/num"), "x100");
  EXPECT_EQ(world.find("Canvas/turnTable/turnNd/table/seg4/icon")->getComponent<eng::Image>()->sprite()->path(),
            "G1_Pondro/res/ui/prop_hint");
}

TEST_F(TurntableTest, ItOpensTurningIntoPlaceWithTheFreeSpinOfTheDay) {
  ASSERT_NE(openWheel(), nullptr);
  EXPECT_NEAR(rotation(), 315, 1) << "from -45 degrees";
  EXPECT_LT(world.find("Canvas/turnTable/mask")->getComponent<eng::CanvasGroup>()->alpha(), 0.2f);
  stepFrames(40);
  EXPECT_FLOAT_EQ(rotation(), 0);
  EXPECT_FLOAT_EQ(world.find("Canvas/turnTable/mask")->getComponent<eng::CanvasGroup>()->alpha(), 1);
  EXPECT_FLOAT_EQ(world.find("Canvas/turnTable/btns")->getComponent<eng::CanvasGroup>()->alpha(), 1);
  EXPECT_TRUE(shown(std::string(kButtons) + "btnFree"));
  EXPECT_FALSE(shown(std::string(kButtons) + "btnVideo"));
}

TEST_F(TurntableTest, TheFreeSpinTurnsSixteenTimesClockwiseLandsOnItsSegmentAndPaysIt) {
  ASSERT_NE(openWheel(), nullptr);
  stepFrames(40);
  ASSERT_TRUE(eng::tapNode(world, std::string(kButtons) + "btnFree"));
  EXPECT_FALSE(G1_Pondro_Global::isFreeTurnTable()) << "the day is stored before the spin";
  EXPECT_FALSE(shown("Canvas/turnTable/btns")) << "no second spin while it turns";
  // The landing segment is already drawn when the spin starts, so its index can be read before the
  // wheel comes to rest.
  const int first = wheel->lastIndex();
  const int32_t firstAngle = wheel->turnConfig[static_cast<size_t>(first)].angle;
  // Sixteen turns are 16 × 360 = 5760 degrees, and clockwise counts as negative. For segment 0 the
  // total is -5760 + 23 = -5737, which leaves the table at 23.
  EXPECT_NEAR(spinToTheEnd(), -5760 + firstAngle, 0.5f);
  EXPECT_FLOAT_EQ(rotation(), static_cast<float>(firstAngle)) << "under the pointer";
  EXPECT_TRUE(shown(std::string(kButtons) + "btnVideo")) << "the next spin is for a video";
  EXPECT_FALSE(shown(std::string(kButtons) + "btnFree"));
  stepFrames(18);
  ASSERT_EQ(opened("awardGetPanel"), 1u);
  auto* panel = canvas->find("awardGetPanel")->getComponent<G1_Pondro_AwardGetPanel>();
  EXPECT_EQ(panel->data, wheel->turnConfig[static_cast<size_t>(first)].award);
  EXPECT_TRUE(shown("Canvas/awardGetPanel/panel/btnVideo")) << "its double is on offer";
  ASSERT_TRUE(eng::tapNode(world, "Canvas/awardGetPanel/panel/btnGet"));

  // From the segment it rests on, the next spin goes down to the whole turn below and on.
  ASSERT_TRUE(eng::tapNode(world, std::string(kButtons) + "btnVideo"));
  const int32_t secondAngle = wheel->turnConfig[static_cast<size_t>(wheel->lastIndex())].angle;
  // From 23 to 113, say, the wheel first gives back the 23 and then makes -5760 + 113, which is
  // -5670 in all. If the first angle were not taken off, the resting place would drift from spin
  // to spin.
  EXPECT_NEAR(spinToTheEnd(), -5760 + secondAngle - firstAngle, 0.5f);
  EXPECT_FLOAT_EQ(rotation(), static_cast<float>(secondAngle));
}

TEST_F(TurntableTest, TheAwardPanelDoublesItsOwnCopyOfTheSegment) {
  ASSERT_NE(openWheel(), nullptr);
  stepFrames(40);
  wheel->btncall("free");
  spinToTheEnd();
  stepFrames(18);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/awardGetPanel/panel/btnVideo"));
  ASSERT_TRUE(eng::tapNode(world, "Canvas/awardGetPanel/panel/btnGet"));
  const auto index = static_cast<size_t>(wheel->lastIndex());
  // The comparison is with the static table: had the panel doubled the wheel's own entry, 200
  // coins would read 400 here, and a later landing on that segment would pay the doubled sum.
  EXPECT_EQ(wheel->turnConfig[index].award, Wheel::segmentTable()[index].award) << "the wheel keeps its amounts";
}

TEST_F(TurntableTest, SpinsAndVideosUnderWayAndAUsedFreeSpinIgnoreFurtherTaps) {
  onAndroidWithAChannel();
  ASSERT_NE(openWheel(), nullptr);
  stepFrames(40);
  // The second tap arrives together with the first, and the direct calls below go past the buttons
  // altogether, so hiding the buttons is not enough: the wheel itself has to refuse them.
  tapTogether({std::string(kButtons) + "btnFree", std::string(kButtons) + "btnFree"});
  const int index = wheel->lastIndex();
  wheel->btncall("free");
  wheel->btncall("video");
  wheel->btncall("close");
  EXPECT_EQ(videosAsked(), 0u);
  EXPECT_EQ(wheel->lastIndex(), index);
  stepFrames(30);
  ASSERT_EQ(opened("turnTable"), 1u) << "a close while it turns is ignored: the spin pays";
  spinToTheEnd();
  stepFrames(18);
  ASSERT_TRUE(eng::tapNode(world, "Canvas/awardGetPanel/panel/btnGet"));

  wheel->btncall("free");
  EXPECT_FALSE(wheel->isSpinning()) << "today's free spin is used";
  ASSERT_TRUE(eng::tapNode(world, std::string(kButtons) + "btnVideo"));
  outlastBusyOverlay();
  ASSERT_TRUE(eng::tapNode(world, std::string(kButtons) + "btnVideo"));
  wheel->btncall("free");
  EXPECT_EQ(videosAsked(), 1u);
  EXPECT_FALSE(wheel->isSpinning()) << "nothing spins before the video is watched";
  // A missed video must also release the wheel, or the next tap could not ask for the second
  // video.
  videoAnswer(kMissed);
  EXPECT_FALSE(wheel->isSpinning()) << "a missed video starts no spin";
  outlastBusyOverlay();
  ASSERT_TRUE(eng::tapNode(world, std::string(kButtons) + "btnVideo"));
  videoAnswer(kWatched);
  EXPECT_TRUE(wheel->isSpinning());
  EXPECT_EQ(videosAsked(), 2u);
}

TEST_F(TurntableTest, CloseShrinksTheWheelAwayAndRemovesIt) {
  ASSERT_NE(openWheel(), nullptr);
  stepFrames(40);
  ASSERT_TRUE(eng::tapNode(world, std::string(kButtons) + "close"));
  stepFrames(8);
  EXPECT_LT(world.find("Canvas/turnTable/turnNd")->getComponent<eng::CanvasGroup>()->alpha(), 1);
  stepFrames(14);
  EXPECT_EQ(opened("turnTable"), 0u);
}

}  // namespace
