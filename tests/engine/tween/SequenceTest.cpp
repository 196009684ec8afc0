/*
 * Plays tween sequences by stepping a world through chosen amounts of time, then compares the
 * node's position, rotation and scale and the callback counts with values worked out from the
 * timeline. Tweens come from the world's tween service and are handed to a sequence, which plays
 * them at its own times. The tests go from plain timing to one overlong frame, kills, loops,
 * nesting and, last, changes that are refused with a log message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/tween/Tweens.h"
#include "support/WorldFixture.h"

namespace {

using eng::Ease;
using eng::LoopType;

// The members are initialised in the order they stand, after the base has made the world they come
// from. Tests with several cases put the node and the completion count back to zero before each
// one.
class SequenceTest : public WorldTest {
 protected:
  float x() const { return node->localPosition().x; }
  float y() const { return node->localPosition().y; }

  eng::Tweens& tweens = world.service<eng::Tweens>();
  eng::Node* node = world.createNode("n");
  int completions = 0;
  std::function<void()> countCompletion = [this] { ++completions; };
};

TEST_F(SequenceTest, PlaysAppendedJoinedAndInsertedPartsIntervalsAndCallbacksOnTime) {
  int firstCalls = 0;
  int secondCalls = 0;
  // Linear easing makes the expected values plain fractions: a quarter of a second into the
  // one-second move to 1, x is 0.25.
  auto linear = [](eng::Tween tween) { return tween.setEase(Ease::Linear); };
  // The order of the calls is not the order in time. The closing prependInterval shifts all that
  // was placed before it by 0.5, so the insert at 0.25 plays from 0.75 and the callback inserted
  // at 2 runs at 2.5.
  tweens.sequence()
      .append(linear(tweens.moveX(node, 1, 1)))                // 0.5 – 1.5 (all after the prepend)
      .join(linear(tweens.moveY(node, 1, 0.5f)))               // 0.5 – 1.0
      .appendInterval(0.5f)                                    // 1.5 – 2.0
      .appendCallback([&] { ++firstCalls; })                   // 2.0
      .join(linear(tweens.scale(node, 2, 0.5f)))               // 2.0 – 2.5, with the callback
      .append(linear(tweens.moveX(node, 2, 1).setRelative()))  // 2.5 – 3.5, from where x stands
      .insert(0.25f, linear(tweens.moveZ(node, 4, 0.5f)))      // 0.75 – 1.25
      .insertCallback(2, [&] { ++secondCalls; })               // 2.5
      .prependInterval(0.5f)
      .onComplete(countCompletion);

  struct Row {
    double time;
    float x, y, z, scale;
    int first, second, completed;
  };
  // The last x move is relative and starts from 1, so at 2.75, a quarter of the way, x is 1 + 0.25
  // * 2 = 1.5, and it ends at 3.
  const Row rows[] = {
      {0.25, 0, 0, 0, 1, 0, 0, 0},   {0.5, 0, 0, 0, 1, 0, 0, 0},      {0.75, 0.25f, 0.5f, 0, 1, 0, 0, 0},
      {1.0, 0.5f, 1, 2, 1, 0, 0, 0}, {1.25, 0.75f, 1, 4, 1, 0, 0, 0}, {1.5, 1, 1, 4, 1, 0, 0, 0},
      {1.75, 1, 1, 4, 1, 0, 0, 0},   {2.0, 1, 1, 4, 1, 1, 0, 0},      {2.25, 1, 1, 4, 1.5f, 1, 0, 0},
      {2.5, 1, 1, 4, 2, 1, 1, 0},    {2.75, 1.5f, 1, 4, 2, 1, 1, 0},  {3.0, 2, 1, 4, 2, 1, 1, 0},
      {3.5, 3, 1, 4, 2, 1, 1, 1},    {4.0, 3, 1, 4, 2, 1, 1, 1},
  };
  double now = 0;
  for (const Row& row : rows) {
    // Rows may lie more than one step apart, as 3.0 and 3.5 do. Quarters are exact in binary, so
    // the clock meets each row's time without drift.
    while (now < row.time) {
      world.step(0.25f);
      now += 0.25;
    }
    SCOPED_TRACE(testing::Message() << "at " << row.time << " s");
    EXPECT_FLOAT_EQ(x(), row.x);
    EXPECT_FLOAT_EQ(y(), row.y);
    EXPECT_FLOAT_EQ(node->localPosition().z, row.z);
    EXPECT_FLOAT_EQ(node->localScale().x, row.scale);
    EXPECT_EQ(firstCalls, row.first);
    EXPECT_EQ(secondCalls, row.second);
    EXPECT_EQ(completions, row.completed);
  }
}

TEST_F(SequenceTest, OneLongFramePlaysEveryPartInTimelineOrder) {
  std::vector<float> seen;
  tweens.sequence()
      .append(tweens.moveX(node, 10, 0.3f).setRelative())
      .appendCallback([&] { seen.push_back(x()); })
      .append(tweens.moveX(node, 5, 0.3f).setRelative())
      .appendCallback([&] { seen.push_back(x()); })
      .onComplete(countCompletion);
  // One frame of 5 s runs over the whole 0.6 s timeline.
  stepFrames(1, 5);
  // The first callback sees 10 and not 15, so the parts after it had not yet moved the node, and
  // the second relative move started from where the first ended.
  EXPECT_EQ(seen, (std::vector<float>{10, 15}));
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, KilledInTheMiddleStopsWhereItIsOrCompletesTheRest) {
  struct Case {
    const char* name;
    bool complete;
    std::function<int()> kill;
    float endX, endY;
    int calls, completed;
  };
  const Case cases[] = {
      {"by id", false, [&] { return tweens.kill("panel"); }, 10, 5, 1, 0},
      {"by id, completing", true, [&] { return tweens.kill("panel", true); }, 10, 10, 2, 1},
      {"by a node it animates", false, [&] { return tweens.kill(node); }, 10, 5, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->setLocalPosition({});
    completions = 0;
    int calls = 0;
    // Runs for 10 s on another node and without the id, so it outlasts the case and shows that a
    // kill takes nothing but its match.
    auto bystander = tweens.sequence().append(tweens.moveX(world.createNode("other"), 1, 10));
    auto sequence = tweens.sequence()
                        .append(tweens.moveX(node, 10, 1).setEase(Ease::Linear))
                        .appendCallback([&] { ++calls; })
                        .append(tweens.moveY(node, 10, 1).setEase(Ease::Linear))
                        .appendCallback([&] { ++calls; })
                        .setId("panel")
                        .onComplete(countCompletion);
    // After 1.5 s the x move is done, the first callback has run and the y move is halfway, at 5.
    stepFrames(3, 0.5f);
    // The sequence counts as one, although two of its tweens animate the node.
    EXPECT_EQ(c.kill(), 1);
    // Another 2 s would be enough for a sequence still alive to finish and change the values
    // below.
    stepFrames(4, 0.5f);
    EXPECT_FLOAT_EQ(x(), c.endX);
    EXPECT_FLOAT_EQ(y(), c.endY);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(completions, c.completed);
    EXPECT_FALSE(sequence.isActive());
    EXPECT_TRUE(bystander.isActive());
    bystander.kill();
  }
}

TEST_F(SequenceTest, AnEndlessLoopReplaysFromTheSameStartUntilKilled) {
  // A bob: down and back up by relative moves, forever.
  auto bob = tweens.sequence()
                 .append(tweens.moveY(node, -5, 0.8f).setRelative().setEase(Ease::InOutSine))
                 .append(tweens.moveY(node, 5, 0.8f).setRelative().setEase(Ease::InOutSine))
                 .setLoops(-1)
                 .setId(9);
  std::vector<float> seen;
  // A loop lasts 1.6 s, or four frames of 0.4 s: index 1 is the bottom and index 3 the end of the
  // first loop. Twelve frames give three loops, and comparing them shows that the relative moves
  // do not add up to a drift.
  for (int frame = 0; frame < 12; ++frame) {
    world.step(0.4f);
    seen.push_back(y());
  }
  EXPECT_FLOAT_EQ(seen[1], -5);
  for (int frame = 0; frame < 8; ++frame) EXPECT_FLOAT_EQ(seen[frame + 4], seen[frame]) << "frame " << frame;
  EXPECT_FLOAT_EQ(seen[3], 0) << "each loop starts where the first did";

  // Goes 0.2 s into a downward move, so that the kill stops the node between two ends.
  world.step(0.2f);
  const float stopped = y();
  EXPECT_EQ(tweens.kill(9), 1);
  stepFrames(5, 0.4f);
  EXPECT_EQ(y(), stopped);
  EXPECT_FALSE(bob.isActive());
}

TEST_F(SequenceTest, NestedSequencesLoopTogether) {
  // A wiggle nested in a pulse, replayed every 1.2 s.
  auto wiggle = tweens.sequence();
  // Four turns of 0.05 s last 0.2 s, as long as the shrinking they are joined to.
  for (float angle : {-10.0f, 10.0f, -10.0f, 0.0f})
    wiggle.append(tweens.rotate(node, angle, 0.05f).setEase(Ease::Linear));
  tweens.sequence()
      .append(tweens.scale(node, 0.7f, 0.2f))
      .join(wiggle)
      .append(tweens.scale(node, 1, 0.2f))
      .appendInterval(0.8f)
      .setLoops(-1);
  std::vector<float> angles;
  std::vector<float> scales;
  // A loop of 1.2 s is 24 frames of 0.05 s, so 48 frames hold two loops to set against each other.
  for (int frame = 0; frame < 48; ++frame) {
    world.step(0.05f);
    angles.push_back(node->localEulerAngles().z);
    scales.push_back(node->localScale().x);
  }
  // An angle of -10 reads back as 350.
  EXPECT_EQ((std::vector<float>(angles.begin(), angles.begin() + 4)), (std::vector<float>{350, 10, 350, 0}));
  EXPECT_FLOAT_EQ(scales[3], 0.7f);
  EXPECT_FLOAT_EQ(scales[7], 1);
  for (int frame = 0; frame < 24; ++frame) {
    EXPECT_FLOAT_EQ(angles[frame + 24], angles[frame]) << "frame " << frame;
    EXPECT_FLOAT_EQ(scales[frame + 24], scales[frame]) << "frame " << frame;
  }
}

TEST_F(SequenceTest, LoopsReplayFromTheStartOrPlayBackwardsWithoutCallbacks) {
  struct Case {
    const char* name;
    LoopType type;
    std::vector<float> everyQuarterSecond;
    int calls;  // of the callback and of the move's onComplete, each
  };
  // Samples are 0.25 s apart and a loop lasts 1 s. At 1 s, the fourth sample, Restart already
  // shows the next loop's start, 0, while Yoyo is at its turning point, 10. Yoyo's way back calls
  // neither callback, hence one call against two.
  const Case cases[] = {
      // Each loop starts from the start values, also of what the first interval leaves alone.
      {"restart", LoopType::Restart, {0, 0, 5, 0, 0, 0, 5, 10}, 2},
      {"yoyo", LoopType::Yoyo, {0, 0, 5, 10, 5, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->setLocalPosition({});
    completions = 0;
    int calls = 0;
    int moveCompletions = 0;
    tweens.sequence()
        .appendInterval(0.5f)
        .append(tweens.moveX(node, 10, 0.5f).setEase(Ease::Linear).onComplete([&] { ++moveCompletions; }))
        .appendCallback([&] { ++calls; })
        .setLoops(2, c.type)
        .onComplete(countCompletion);
    std::vector<float> seen;
    for (size_t i = 0; i < c.everyQuarterSecond.size(); ++i) {
      world.step(0.25f);
      seen.push_back(x());
    }
    EXPECT_EQ(seen, c.everyQuarterSecond);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(moveCompletions, c.calls);
    // The sequence completes once after both loops, not once per loop.
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(SequenceTest, KillingFromItsOwnCallbackStopsOrCompletesIt) {
  int after = 0;
  auto stopped = tweens.sequence()
                     .appendInterval(0.5f)
                     .appendCallback([&] { tweens.kill("self"); })
                     .appendCallback([&] { ++after; })
                     .append(tweens.moveX(node, 10, 0.5f))
                     .setId("self")
                     .onComplete(countCompletion);
  stepFrames(4, 0.5f);
  EXPECT_EQ(after, 0) << "a later callback at the same time does not run";
  EXPECT_EQ(x(), 0);
  EXPECT_FALSE(stopped.isActive());

  // The callback stands at time zero and completes its own sequence, so the interval, the later
  // callback and the move, which would end at 2 s, are all through within one frame of 0.1 s.
  tweens.sequence()
      .appendCallback([&] { tweens.kill("finish", true); })
      .appendInterval(1)
      .appendCallback([&] { ++after; })
      .append(tweens.moveX(node, 10, 1))
      .setId("finish")
      .onComplete(countCompletion);
  stepFrames(1, 0.1f);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(x(), 10);
  // Also shows that the sequence stopped above never completed, since both share this counter.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceTest, ChangesThatCannotTakeEffectAreLoggedAndIgnored) {
  // Endless on its own, but inside the sequence it plays a single pass of 1 s, which gives the
  // sequence its length.
  auto endless = tweens.moveX(node, 10, 1).setLoops(-1);
  auto sequence = tweens.sequence().append(endless).onComplete(countCompletion);
  EXPECT_TRUE(log.contains("an endless tween plays once inside a sequence"));
  endless.setDelay(1);
  EXPECT_TRUE(log.contains("setDelay has no effect on a tween inside a sequence"));
  sequence.append(endless);
  EXPECT_TRUE(log.contains("already in a sequence"));

  auto playing = tweens.moveY(node, 1, 1);
  // This half second starts the lone tween and the sequence alike, so the one can no longer be
  // adopted and the other no longer extended.
  stepFrames(1, 0.5f);
  tweens.sequence().append(playing);
  EXPECT_TRUE(log.contains("has started playing on its own"));
  sequence.append(tweens.moveZ(node, 1, 1));
  EXPECT_TRUE(log.contains("can no longer change"));

  // Brings the total to 1 s. Had the delay, the second append or the z move taken effect, the
  // sequence would still be running.
  stepFrames(1, 0.5f);
  EXPECT_EQ(completions, 1) << "the sequence still lasts the one second it was built with";
}

}  // namespace
