// The level clock as a player reads it: the time left beside the bar, warm red and pulsing in the
// last 15 s, calm again once a revive adds time; and the board's looping animations, which rest
// while the pause dialog covers the board.
#include <gmock/gmock.h>

#include "BoardScene.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/Sprite.h"

namespace {

// Steps the board scene frame by frame and checks what the clock's readout, bar and icon show as
// time runs down, through a win, a revive and a pause. Time is held in ticks, 60 to a shown
// second, and the clock loses one tick a frame at most, so a number of frames doubles as a number
// of ticks. The fixture's helpers set or await a tick value and sample scales. They read the
// controller of the loaded scene, so loadBoard has to come first.
constexpr int kDialogFrames = 3 + 19;         // loaded, then its 0.3 s appear animation
constexpr int32_t kLastFifteenSeconds = 900;  // ticks

class ClockTest : public BoardSceneTest {
 protected:
  eng::Text& readout() { return *game()->timeLab; }
  std::string barPicture() { return game()->timeBar->sprite()->path(); }
  float readoutScale() { return readout().node()->localScale().x; }
  // The largest scale the readout reaches over `frames` frames, the clock's icon's in `icon`.
  float pulseOverASecond(float* icon = nullptr, int frames = 60) {
    float largest = 0;
    for (int frame = 0; frame < frames; ++frame) {
      stepFrames(1);
      largest = std::max(largest, readoutScale());
      // A running maximum on top of the caller's value, which is not cleared here: a second
      // measurement needs `icon` set back to 0 first.
      if (icon) *icon = std::max(*icon, game()->clockNd->localScale().x);
    }
    return largest;
  }
  // Starts the clock with `ticks` left.
  void runFrom(int32_t ticks) {
    game()->curTime = ticks;
    // Brings the readout and the bar up to date at once, so that a test can read them before the
    // next frame.
    game()->updateClock();
    game()->checkGameStart();
  }
  void stepUntilTicksLeft(int32_t ticks) {
    // A frame takes one tick at most, so the loop cannot jump past `ticks`. The cap of 2000 frames
    // ends it if the clock stands still, and the assertion then fails.
    for (int frame = 0; frame < 2000 && game()->curTime > ticks; ++frame) stepFrames(1);
    ASSERT_EQ(game()->curTime, ticks);
  }
};

TEST_F(ClockTest, TheTimeLeftShowsBesideTheBarInMinutesAndSecondsAndFollowsTheClock) {
  loadBoard();
  EXPECT_EQ(readout().text(), "4:00");
  const eng::Color calm = readout().color();
  EXPECT_EQ(barPicture(), "G1_Pondro/res/ui/bar_fill");
  runFrom(14400);
  // Seconds round up: 14399 / 60 is 239.98 and still shows 4:00, while 14340 / 60 is exactly 239
  // and shows 3:59.
  stepUntilTicksLeft(14399);
  EXPECT_EQ(readout().text(), "4:00") << "a second begun counts whole";
  stepUntilTicksLeft(14340);
  EXPECT_EQ(readout().text(), "3:59");
  runFrom(61);
  EXPECT_EQ(readout().text(), "0:02");
  stepUntilTicksLeft(1);
  EXPECT_EQ(readout().text(), "0:01");
  stepFrames(1);
  EXPECT_EQ(readout().text(), "0:00") << "only once the time is out";
  EXPECT_EQ(readout().color(), calm) << "the level is over: no warning";
}

TEST_F(ClockTest, InTheLastFifteenSecondsBarAndReadoutTurnWarmAndPulseWithTheTickingUntilARevive) {
  loadBoard();
  G1_Pondro_Game& board = *game();
  const eng::Color calm = readout().color();
  // 960 ticks less 60 frames is exactly 900, which is still calm. The warning starts below 900, so
  // the single frame stepped afterwards, down to 899, turns it on.
  runFrom(kLastFifteenSeconds + 60);
  EXPECT_FLOAT_EQ(pulseOverASecond(nullptr, 60), 1) << "no pulse before the last 15 s";
  ASSERT_EQ(board.curTime, kLastFifteenSeconds);
  EXPECT_EQ(readout().text(), "0:15");
  EXPECT_EQ(readout().color(), calm);
  EXPECT_EQ(barPicture(), "G1_Pondro/res/ui/bar_fill");

  stepFrames(1);
  EXPECT_TRUE(board.isTimeLow());
  EXPECT_EQ(readout().color(), board.timeLowColor);
  EXPECT_EQ(barPicture(), "G1_Pondro/res/ui/bar_fill_warm");
  float icon = 0;
  EXPECT_GT(pulseOverASecond(&icon), 1.1f);
  EXPECT_GT(icon, 1.1f) << "the clock's icon pulses too";
  // The clock goes from 839 to 779 in these frames, so the sound due at 780 falls among them.
  EXPECT_THAT(soundsDuring(60), ::testing::Contains("timer_tick")) << "with the ticking";
  EXPECT_EQ(readout().color(), board.timeLowColor);

  // 779 ticks are left here. The revive replaces them with 5400, which reads 1:30; added on top
  // they would read 1:43.
  board.reviveGame();
  EXPECT_EQ(readout().text(), "1:30") << "at once, not at the next tick";
  EXPECT_EQ(readout().color(), calm);
  EXPECT_EQ(barPicture(), "G1_Pondro/res/ui/bar_fill");
  EXPECT_FLOAT_EQ(readoutScale(), 1);
  icon = 0;
  EXPECT_FLOAT_EQ(pulseOverASecond(&icon), 1) << "the pulse is over";
  EXPECT_FLOAT_EQ(icon, 1);
}

TEST_F(ClockTest, AWinStopsThePulse) {
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}}, 600);
  loadBoard();
  // Nothing has been tapped, so the clock stands at 600 ticks: the warning follows from the time
  // left and does not need a running clock.
  ASSERT_TRUE(game()->isTimeLow()) << "a level resumed in its last seconds warns at once";
  EXPECT_GT(pulseOverASecond(), 1.1f);
  tapTile({4, 4});
  tapTile({4, 5});
  EXPECT_FALSE(game()->isTimeLow());
  EXPECT_EQ(barPicture(), "G1_Pondro/res/ui/bar_fill");
  EXPECT_FLOAT_EQ(pulseOverASecond(), 1);
}

TEST_F(ClockTest, UnderThePauseDialogTheChestAndThePulseRestAndNothingAsksForFrames) {
  saveLevel({{{4, 4}, 3}, {{4, 5}, 3}, {{6, 2}, 8}, {{6, 7}, 8}}, 600);
  loadBoard();
  G1_Pondro_Game& board = *game();
  ASSERT_TRUE(board.luckyAnimaShow) << "a new player's lucky box is free: its chest wiggles";
  eng::Node* chest = board.luckyAnima->node();
  ASSERT_TRUE(tapNode("Canvas/topUI/pause"));
  stepFrames(kDialogFrames);
  ASSERT_NE(world.find("Canvas/setting"), nullptr);
  EXPECT_TRUE(board.isResting());

  // Sampled once the dialog has fully appeared. From here the values must stay exactly equal, as a
  // resting loop does not move at all.
  const float angle = chest->localEulerAngles().z;
  const float scale = readoutScale();
  for (int frame = 0; frame < 90; ++frame) {
    stepFrames(1);
    ASSERT_EQ(chest->localEulerAngles().z, angle) << "frame " << frame;
    ASSERT_EQ(readoutScale(), scale) << "frame " << frame;
  }
  EXPECT_GT(world.nextFrameIn(), 0) << "the covered board asks for no frames";

  ASSERT_TRUE(tapNode("Canvas/setting/panel/close"));
  stepFrames(kDialogFrames);
  EXPECT_FALSE(board.isResting());
  float turned = 0;
  for (int frame = 0; frame < 80; ++frame) {
    stepFrames(1);
    // Measured from the angle at which the chest rested, in either direction.
    turned = std::max(turned, std::abs(chest->localEulerAngles().z - angle));
  }
  EXPECT_GT(turned, 1) << "the chest wiggles again";
  EXPECT_GT(pulseOverASecond(), 1.1f) << "and the clock pulses again";
}

TEST_F(ClockTest, TheHintsLoopRestsUnderThePauseDialogToo) {
  loadBoard();
  ASSERT_TRUE(tapNode("Canvas/bottomUI/props/hint"));
  ASSERT_EQ(game()->hintCache.size(), 2u);
  // Taken before the pause, so that the same tile is watched both at rest and after the dialog
  // closes.
  eng::Node* pointedOut = game()->hintCache.front().get();
  ASSERT_TRUE(tapNode("Canvas/topUI/pause"));
  stepFrames(kDialogFrames);
  const float scale = pointedOut->localScale().x;
  for (int frame = 0; frame < 90; ++frame) {
    stepFrames(1);
    ASSERT_EQ(pointedOut->localScale().x, scale) << "frame " << frame;
  }
  ASSERT_TRUE(tapNode("Canvas/setting/panel/close"));
  stepFrames(kDialogFrames);
  float changed = 0;
  for (int frame = 0; frame < 90; ++frame) {
    stepFrames(1);
    changed = std::max(changed, std::abs(pointedOut->localScale().x - scale));
  }
  EXPECT_GT(changed, 0.02f);
}

}  // namespace
