/*
 * Drives skeleton clips, particle bursts and their registration through a simulated world whose
 * time moves only when a test steps it. The skeleton fixture builds a node with one child bone and
 * two clips, and its tests start or queue clips, step time forward, then read the bone's scale,
 * the shown frame and the list of completed clips. The particle fixture plays a short burst and
 * inspects the child nodes that it spawns. Times are multiples of a quarter second, which floating
 * point holds exactly, so a check can sit right on the moment a clip ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Sprite.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "game/board/BoardCodes.h"
#include "game/board/G1_Pondro_Link.h"
#include "support/WorldFixture.h"

namespace {

using eng::SkeletonAnimation;
using eng::Vec3;

// A single opaque white pixel under the given path. Each call makes a new object, so tests can
// tell sprites apart by path or by pointer.
std::shared_ptr<eng::Sprite> sprite(const char* name) {
  return std::make_shared<eng::Sprite>(name, 1, 1, std::vector<uint8_t>(4, 255));
}

// Leaves the duration unset. Such a clip then lasts as long as its contents: "appear" ends at its
// last key, 0.5 s, and four frames at 8 a second also make 0.5 s.
eng::SkeletonClip clip(const char* name) {
  eng::SkeletonClip made;
  made.name = name;
  return made;
}

eng::BoneTrack boxBone() {
  eng::BoneTrack bone;
  bone.path = "box";
  return bone;
}

class SkeletonAnimationTest : public WorldTest {
 protected:
  // The box starts at scale 0.2, a value that neither clip produces, so a return to the setup pose
  // can be told from a clip's first pose (0) and its last (1).
  SkeletonAnimationTest() {
    box->setLocalScale({0.2f, 0.2f, 1});
    // "appear": the box grows from nothing in 0.5 s.
    eng::SkeletonClip appear = clip("appear");
    appear.bones.push_back(boxBone());
    appear.bones[0].scale = {{0, {0, 0, 1}}, {0.5f, {1, 1, 1}}};
    anim.addClip(appear);
    // "idle": the box sways for 2 s, round and round.
    eng::SkeletonClip idle = clip("idle");
    idle.bones.push_back(boxBone());
    idle.bones[0].rotation = {{0, 0}, {1, 10}, {2, 0}};
    anim.addClip(idle);
    // Records completions from whichever track they come, in order. A looping clip adds its name
    // at the end of each loop, so the list also counts loops.
    anim.setCompleteListener([this](int, const std::string& clip) { completed.push_back(clip); });
  }

  // Moves the world on in quarter-second frames until `now` reaches `time`, and does nothing if it
  // is already there. `now` counts just the steps made here: a test that calls world.step() itself
  // moves the world ahead of it. The small tolerance keeps a rounding error from adding a frame.
  void stepTo(double time) {
    while (now + 1e-9 < time) {
      world.step(0.25f);
      now += 0.25;
    }
  }

  // The order of these members matters: `box` and `anim` are made from `root`, so `root` has to be
  // initialised before them. All three are ready when the constructor's body runs.
  eng::Node* root = world.createNode("gift");
  eng::Node* box = root->createChild("box");
  SkeletonAnimation& anim = root->addComponent<SkeletonAnimation>();
  std::vector<std::string> completed;
  double now = 0;
};

TEST_F(SkeletonAnimationTest, QueuedClipsFollowLoopingAndNonLoopingOnes) {
  struct Check {
    double time;
    const char* current;
  };
  // Times in a case count from the moment its first clip starts. `completed` is what the listener
  // must have heard by the last check, not later.
  struct Case {
    const char* name;
    const char* first;
    bool firstLoops;
    double queueAt;
    const char* queued;
    bool queuedLoops;
    float delay;
    std::vector<Check> checks;
    std::vector<std::string> completed;
  };
  // A delay of 0 means "when the clip before ends", and for a loop that is the end of the loop
  // under way: queued at 2.5 s into the 2 s "idle", "appear" starts at 4 s, after two completions.
  // A positive delay counts from the start of the clip before and may cut it short: at 0.75 s
  // "idle" gives way before its first loop is over, so it does not appear among the completed.
  const Case cases[] = {
      {"after a clip that plays once",
       "appear",
       false,
       0,
       "idle",
       true,
       0,
       {{0.25, "appear"}, {0.5, "idle"}, {3, "idle"}},
       {"appear", "idle"}},
      {"after a loop: at the end of its first loop",
       "idle",
       true,
       0,
       "appear",
       false,
       0,
       {{1.75, "idle"}, {2, "appear"}, {3, "appear"}},
       {"idle", "appear"}},
      {"after a loop under way: at the end of that loop",
       "idle",
       true,
       2.5,
       "appear",
       false,
       0,
       {{3.75, "idle"}, {4, "appear"}},
       {"idle", "idle"}},
      {"a delay from the start of the clip before",
       "idle",
       true,
       0,
       "appear",
       false,
       0.75f,
       {{0.5, "idle"}, {0.75, "appear"}, {1.5, "appear"}},
       {"appear"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    completed.clear();
    anim.setAnimation(0, c.first, c.firstLoops);
    // `now` runs on from case to case, so the check times are shifted by the start of this one.
    const double start = now;
    stepTo(start + c.queueAt);
    anim.addAnimation(0, c.queued, c.queuedLoops, c.delay);
    for (const Check& check : c.checks) {
      stepTo(start + check.time);
      EXPECT_EQ(anim.currentAnimation(0), check.current) << "at " << check.time << " s";
    }
    EXPECT_EQ(completed, c.completed);
    // Clears the track, so that a loop still playing cannot report completions into the next case.
    anim.setToSetupPose();
  }
}

TEST_F(SkeletonAnimationTest, PosesBonesAndFramesAndResetsToTheSetupPose) {
  auto original = sprite("original");
  auto& image = root->addComponent<eng::Image>();
  image.setSprite(original);
  eng::SkeletonClip blink = clip("blink");
  blink.frameRate = 8;  // four frames, 0.5 s a loop
  for (const char* frame : {"f0", "f1", "f2", "f3"}) blink.frames.push_back(sprite(frame));
  anim.addClip(blink);

  anim.setAnimation(0, "appear", false);
  anim.setAnimation(1, "blink", true);
  EXPECT_EQ(image.sprite()->path(), "f0") << "the first frame shows at once";
  EXPECT_EQ(box->localScale(), (Vec3{0, 0, 1}));
  stepTo(0.25);
  // 0.25 s at 8 frames a second is frame 2. At 0.5 s the index would be 4, which wraps round to 0.
  EXPECT_EQ(image.sprite()->path(), "f2");
  // Halfway between the keys 0 and 1. The clip's scale replaces the setup scale of 0.2; multiplied
  // by it, this would be 0.1.
  EXPECT_FLOAT_EQ(box->localScale().x, 0.5f);
  stepTo(0.5);
  EXPECT_EQ(image.sprite()->path(), "f0") << "looped";
  stepTo(1);
  EXPECT_EQ(box->localScale(), (Vec3{1, 1, 1})) << "a finished clip holds its last pose";

  anim.setToSetupPose();
  EXPECT_EQ(box->localScale(), (Vec3{0.2f, 0.2f, 1}));
  EXPECT_EQ(image.sprite(), original);
  EXPECT_EQ(anim.currentAnimation(0), "");
  stepTo(1.5);
  EXPECT_EQ(box->localScale(), (Vec3{0.2f, 0.2f, 1})) << "nothing plays after the reset";
}

TEST_F(SkeletonAnimationTest, StepsEveryFrameWhileAClipPlaysAndRestsOnceItHasEnded) {
  // True if the world asks for no further frame. It steps one frame first, because the frame that
  // makes the last change may still ask for another.
  auto rests = [this] {
    world.step(0.25f);  // the frame after the last change
    return world.nextFrameIn() == eng::Time::kNever;
  };
  EXPECT_TRUE(rests()) << "nothing plays";
  anim.setAnimation(0, "appear", false);
  // Track 1 is empty, so this clip waits a second by itself and then runs 0.5 s. The world has to
  // stay awake for the waiting too, not just for the clip on track 0.
  anim.addAnimation(1, "appear", false, 1);
  world.step(0.25f);
  EXPECT_FALSE(rests()) << "under way, and queued with a delay";
  stepTo(2);
  EXPECT_TRUE(rests()) << "both ended: the last pose holds";
  anim.setAnimation(0, "idle", true);
  stepTo(10);
  EXPECT_FALSE(rests()) << "a loop goes on";
}

TEST_F(SkeletonAnimationTest, UnknownClipsAndTracksAreLoggedAndChangeNothing) {
  anim.setAnimation(0, "idle", true);
  anim.setAnimation(0, "shouji", false);
  EXPECT_TRUE(log.contains("no clip named shouji", eng::LogLevel::Warning));
  anim.addAnimation(0, "shouji", false);
  anim.setAnimation(99, "idle", true);
  EXPECT_TRUE(log.contains("track 99"));
  stepTo(2.5);
  EXPECT_EQ(anim.currentAnimation(0), "idle");
  // One loop of "idle" ends at 2 s. Had the unknown name replaced or emptied the track, that
  // completion would be missing.
  EXPECT_EQ(completed, std::vector<std::string>{"idle"});
}

class ParticleSystemTest : public WorldTest {
 protected:
  ParticleSystemTest() {
    eng::Random::seed(7);
    effect.setCount(6);
    effect.setLifetime(0.5f);
    effect.setSpeed(100);
    effect.setColor({1, 0.5f, 0, 0.8f});
  }

  // A destroyed node can still be among the children until the world removes it, so those are left
  // out here; childCount() in the tests shows that the removal has happened too.
  std::vector<eng::Node*> particles() const {
    std::vector<eng::Node*> found;
    for (const auto& child : node->children()) {
      if (!child->isDestroyed()) found.push_back(child.get());
    }
    return found;
  }

  eng::Node* node = world.createNode("xiaochu2");
  eng::ParticleSystem& effect = node->addComponent<eng::ParticleSystem>();
};

TEST_F(ParticleSystemTest, ABurstFliesOutFadesAndEndsByItself) {
  effect.play();
  ASSERT_EQ(particles().size(), 6u);
  EXPECT_TRUE(effect.isPlaying());
  stepFrames(1, 0.25f);
  for (eng::Node* particle : particles()) {
    const Vec3 position = particle->localPosition();
    const float distance = std::hypot(position.x, position.y);
    // A particle flies at between half the set speed and the full speed: after 0.25 s at 100 that
    // is 12.5 to 25 units, with a little room for rounding.
    EXPECT_GE(distance, 100 * 0.25f * 0.5f - 1e-3f);
    EXPECT_LE(distance, 100 * 0.25f + 1e-3f);
    auto* image = particle->getComponent<eng::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->raycastTarget());
    // The fade multiplies the effect's own alpha: 0.8 with half the life left gives 0.4.
    EXPECT_FLOAT_EQ(image->color().a, 0.4f);  // half its life gone
  }
  EXPECT_EQ(world.nextFrameIn(), 0) << "flying";
  stepFrames(2, 0.25f);
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_TRUE(particles().empty());
  EXPECT_EQ(node->childCount(), 0u);
  stepFrames(1);
  EXPECT_EQ(world.nextFrameIn(), eng::Time::kNever) << "nothing flies";
}

TEST_F(ParticleSystemTest, PlayingAgainOrPuttingAwayClearsTheOldBurst) {
  effect.play();
  stepFrames(1, 0.25f);
  effect.play();
  stepFrames(1, 0.25f);
  EXPECT_EQ(particles().size(), 6u) << "only the new burst flies";
  node->setActive(false);
  stepFrames(1, 0.25f);
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_EQ(node->childCount(), 0u);

  effect.setCount(-3);
  EXPECT_TRUE(log.contains("count -3 is negative"));
  EXPECT_EQ(effect.count(), 0);
}

TEST_F(ParticleSystemTest, ABurstLeavesTheGamesRandomSequenceAlone) {
  // A seeded run must deal and shuffle the same boards whatever effects played meanwhile.
  CodeRows dealt(6, std::vector<int32_t>(6, -1));
  for (int n = 1; n <= 4; ++n) {
    // The inner 4 × 4 cells get the codes 1 to 8, two of each, so there are pairs to match; the
    // first row is 6, 7, 8, 1. The rim stays at -1.
    for (int m = 1; m <= 4; ++m) dealt[n][m] = (n * 4 + m) % 8 + 1;
  }
  // Seeds afresh, perhaps lets a whole burst fly, then shuffles. A burst that drew even one number
  // from the game's generator would shift what the shuffle draws and change its board.
  auto shuffledAfter = [&](bool burst) {
    eng::Random::seed(7);
    if (burst) {
      effect.play();
      stepFrames(3, 0.25f);
    }
    return codesOfGrid(G1_Pondro_Link::linkUpset(gridFromCodes(dealt), [] { return eng::Random::value(); }));
  };
  CodeRows withoutBurst = shuffledAfter(false);
  ASSERT_NE(withoutBurst, dealt) << "the test board must be one that the shuffle changes";
  EXPECT_EQ(shuffledAfter(true), withoutBurst);
}

class AnimComponentsTest : public WorldTest {};

TEST_F(AnimComponentsTest, RegisteredByNameAndClonedWithTheirBoundFields) {
  eng::registerAnimComponents();
  EXPECT_NE(dynamic_cast<SkeletonAnimation*>(eng::ComponentTypes::create("SkeletonAnimation").get()), nullptr);

  eng::Node* original = world.createNode("effect");
  eng::Node* star = original->createChild("star");
  eng::SkeletonClip shine = clip("shine");
  shine.duration = 1;
  shine.frames = {sprite("a"), sprite("b")};
  shine.bones.push_back(boxBone());
  shine.bones[0].path = "star";
  shine.bones[0].position = {{0, {0, 0, 0}}, {1, {0, 40, 0}}};
  original->addComponent<SkeletonAnimation>().addClip(shine);
  auto& burst = original->addComponent<eng::ParticleSystem>();
  burst.setCount(5);
  burst.setSprite(sprite("spark"));

  eng::Node* copy = eng::instantiate(*original, nullptr);
  auto* anim = copy->getComponent<SkeletonAnimation>();
  auto* effect = copy->getComponent<eng::ParticleSystem>();
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(anim->clips().size(), 1u);
  // Compares pointers: the copy shares the sprites of the original rather than having its own.
  EXPECT_EQ(anim->clips()[0].frames, shine.frames);
  EXPECT_EQ(effect->count(), 5);
  EXPECT_EQ(effect->sprite(), burst.sprite());

  anim->setAnimation(0, "shine", false);
  world.step(0.5f);
  // Half of the way to 40 after half of the clip's second. The bone path "star" is looked up below
  // the copy, so the original's star stays put.
  EXPECT_FLOAT_EQ(copy->find("star")->localPosition().y, 20) << "the copy moves its own bone";
  EXPECT_EQ(star->localPosition().y, 0);
}

}  // namespace
