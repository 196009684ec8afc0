// The game's toolbox: its time formats, numbers, number roll, haptics by level, storage
// short-hands and UI helpers.
#include "game/meta/MO_Tool.h"

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/G1_Pondro_UIGray.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "sdk/framework/TesmerSDKTimer.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Exercises the static helpers of the toolbox one group at a time: formatting, rounding,
// shuffling, the number roll, vibration, storage and node helpers. Results are read where a helper
// leaves them, in its return value, in the preferences, in the log or on the nodes it changed.
// Helpers that work over time need frames stepped before their effect can be checked. The clock,
// the random stream and the language are shared state, so a test sets them before the calls that
// depend on them.
class ToolTest : public WorldTest {
 protected:
  void SetUp() override { TesmerSDKTimer::Init(); }

  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }

  // The haptic impulses played so far, by strength, as the platform logs them without a device.
  std::vector<std::string> impulses() const {
    // Lists the impulses in the order they were logged; clearing the log starts a new count.
    std::vector<std::string> played;
    for (const auto& line : log.lines()) {
      for (const char* strength : {"light", "medium", "heavy"}) {
        // The whole line must match, so the wording of the platform's message is part of this
        // helper.
        if (line.text == std::string("haptic ") + strength + " (no haptic device)") played.emplace_back(strength);
      }
    }
    return played;
  }
};

TEST_F(ToolTest, TimeFormatsFollowTheirRules) {
  // The rows sit on the borders between formats. formatTime drops whole hours, so 3725 s, which is
  // 1 h 2 min 5 s, reads 2:05. formatSecond changes from "59s" to "01:00" at a minute. The day
  // form is not yet used at exactly 86400 s, which still reads 24 hours, while 90000 s reads one
  // day and one hour. Negative times read as zero.
  const struct {
    int32_t seconds;
    const char* time;
    const char *second, *toDayEn, *toDayZh;
  } cases[] = {
      {0, "0:00", "0:00", "0:00", "0:00"},
      {-5, "0:00", "0:00", "0:00", "0:00"},
      {-3725, "0:00", "0:00", "0:00", "0:00"},
      {7, "0:07", "07s", "00:07", "00:07"},
      {59, "0:59", "59s", "00:59", "00:59"},
      {60, "1:00", "01:00", "01:00", "01:00"},
      {600, "10:00", "10:00", "10:00", "10:00"},
      {3599, "59:59", "59:59", "59:59", "59:59"},
      {3600, "0:00", "1:00:00", "1h 00m", "1时00分"},
      {3725, "2:05", "1:02:05", "1h 02m", "1时02分"},
      {86400, "0:00", "24:00:00", "24h 00m", "24时00分"},
      {90000, "0:00", "25:00:00", "1day 1h", "1天1小时"},
      {200000, "33:20", "55:33:20", "2day 7h", "2天7小时"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MO_Tool::formatTime(c.seconds), c.time) << c.seconds;
    EXPECT_EQ(MO_Tool::formatSecond(c.seconds), c.second) << c.seconds;
    // The language is a static that formatSecondToDay reads at the call, so it is set anew before
    // each of the two checks.
    G1_Pondro_i18nMgr::language = "en";
    EXPECT_EQ(MO_Tool::formatSecondToDay(c.seconds), c.toDayEn) << c.seconds;
    G1_Pondro_i18nMgr::language = "zh";
    EXPECT_EQ(MO_Tool::formatSecondToDay(c.seconds), c.toDayZh) << c.seconds;
  }
}

TEST_F(ToolTest, TodayIsTheLocalDateOfTheGameClock) {
  const char* zone = std::getenv("TZ");
  // The value is copied because the setenv call below may invalidate the text that getenv
  // returned.
  const std::string previousZone = zone ? zone : "";
  setenv("TZ", "Asia/Shanghai", 1);
  // Makes the C library take up the changed TZ value.
  tzset();
  // Shanghai is eight hours ahead of UTC, so the local year has already changed while the UTC date
  // has not.
  eng::Clock::set(1'767'225'599'000);  // 2025-12-31 23:59:59 UTC, 07:59:59 in Shanghai
  EXPECT_EQ(MO_Tool::getTodayDate(), "2026-01-01");
  EXPECT_EQ(MO_Tool::getCurSecond(), 1'767'225'599);
  // Exactly 28,800 s, or eight hours, earlier: the last second before local midnight.
  eng::Clock::set(1'767'196'799'000);  // 2025-12-31 15:59:59 UTC, 23:59:59 in Shanghai
  EXPECT_EQ(MO_Tool::getTodayDate(), "2025-12-31");
  // Clock and time zone belong to the whole process, so both are put back for the tests that
  // follow.
  eng::Clock::useSystem();
  // A zone that was not set at all is removed again, which differs from setting it to an empty
  // text.
  zone ? setenv("TZ", previousZone.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST_F(ToolTest, NumbersBecomeWholeNumbersWithinTheirRange) {
  // Rounds towards minus infinity; merely cutting off the fraction would give -2.
  EXPECT_EQ(MO_Tool::floor(-2.5f), -3);
  EXPECT_EQ(MO_Tool::cerl(2.1f), 3);
  // Halves go to the even neighbour: 2.5 becomes 2, while 3.5 becomes 4.
  EXPECT_EQ(MO_Tool::round(2.5f), 2);
  EXPECT_EQ(MO_Tool::round(3.5f), 4);
  EXPECT_EQ(MO_Tool::round(-2.5f), -2);
  // Values beyond int32_t stop at its limits, and NaN becomes 0. A plain C++ cast of such floats
  // would be undefined.
  EXPECT_EQ(MO_Tool::floor(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(MO_Tool::cerl(-1e20f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(MO_Tool::round(std::numeric_limits<float>::quiet_NaN()), 0);
  for (int i = 0; i < 100; ++i) {
    float drawn = MO_Tool::ran();
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 1);
  }
}

TEST_F(ToolTest, RandomSortListKeepsEveryElementAndFollowsTheSeed) {
  const std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
  eng::Random::seed(7);
  const std::vector<int> first = MO_Tool::RandomSortList(list);
  EXPECT_THAT(first, UnorderedElementsAreArray(list));
  // Seeding again with the same number restarts the stream, so the same order has to come out.
  eng::Random::seed(7);
  EXPECT_EQ(MO_Tool::RandomSortList(list), first) << "the game's stream decides the order";
  bool reordered = false;
  // One shuffle may return the original order by chance, one time in 40,320 if all orders of eight
  // are equally likely, so up to 20 tries are allowed.
  for (int i = 0; i < 20 && !reordered; ++i) reordered = MO_Tool::RandomSortList(list) != list;
  EXPECT_TRUE(reordered);
  EXPECT_TRUE(MO_Tool::RandomSortList(std::vector<int>{}).empty());
}

TEST_F(ToolTest, ScrollNumWritesEachRolledStepAndEndsWithOneCall) {
  auto& label = world.createNode("label")->addComponent<eng::Text>();
  std::vector<int32_t> steps;
  int ends = 0;
  // Rolls from 3 to 6 over 0.3 s, about 18 frames, so the 30 stepped below cover the whole roll
  // and would also reveal a second end call.
  MO_Tool::scrollNum(
      &label, 3, 6, [&] { ++ends; }, [&](int32_t n) { steps.push_back(n); }, 0.3f);
  stepFrames(30);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), 3);
  EXPECT_EQ(steps.back(), 6);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(label.text(), "") << "with a step action the label is the caller's to write";

  // A roll may also count down and may go without either callback. Its 0.2 s are about 12 frames,
  // so three frames later it is still on the way.
  MO_Tool::scrollNum(&label, 10, 0, nullptr, nullptr, 0.2f);
  stepFrames(3);
  EXPECT_NE(label.text(), "0");
  stepFrames(20);
  EXPECT_EQ(label.text(), "0") << "without one the roll writes the label";
}

TEST_F(ToolTest, AScrollOfALabelThatIsGoneEndsWithoutItsCalls) {
  eng::Node* node = world.createNode("label");
  auto& label = node->addComponent<eng::Text>();
  int calls = 0;
  MO_Tool::scrollNum(
      &label, 0, 100, [&] { ++calls; }, [&](int32_t) { ++calls; }, 0.5f);
  stepFrames(2);
  node->destroy();
  stepFrames(1);  // the label lives to the end of this frame
  // Calls made during the label's last frame are allowed, so counting starts again once it is
  // gone.
  calls = 0;
  // Forty frames outlast the 0.5 s roll, so a late step or end call would be caught.
  stepFrames(40);
  EXPECT_EQ(calls, 0);
}

TEST_F(ToolTest, VibrationPlaysTheStoredLevelOrTheSwitchedStrength) {
  // The stored number is not a scale of strength: 1 is medium, 2 light and 3 heavy. An absent
  // value acts like 1, while 0 and the unknown 7 play nothing. The optional keeps "absent" apart
  // from a stored 0.
  const struct {
    std::optional<int32_t> level;
    const char* played;  // null: nothing
  } levels[] = {{std::nullopt, "medium"}, {1, "medium"}, {2, "light"}, {3, "heavy"}, {0, nullptr}, {7, nullptr}};
  for (const auto& c : levels) {
    log.clear();
    if (c.level) {
      prefs().setInt(MO_Tool::VIBRATE_LEVEL_KEY, *c.level);
    } else {
      // Removes the value left by an earlier pass, so the absent case doesn't depend on the order
      // of the rows.
      prefs().deleteKey(MO_Tool::VIBRATE_LEVEL_KEY);
    }
    MO_Tool::vibrateAuto();
    EXPECT_EQ(impulses(), c.played ? std::vector<std::string>{c.played} : std::vector<std::string>{})
        << c.level.value_or(-1);
  }

  log.clear();
  prefs().setInt(MO_Tool::VIBRATE_LEVEL_KEY, 0);
  MO_Tool::SetBool("Key_Vibrate", true, false);
  MO_Tool::vibrateAuto();
  EXPECT_TRUE(impulses().empty()) << "level 0 is off, whatever an older switch says";

  // These three follow the switch and not the level, which is still 0 here, and they play.
  MO_Tool::vibrate();
  MO_Tool::vibrateMedium();
  MO_Tool::vibrateHeavy();
  EXPECT_THAT(impulses(), ElementsAre("light", "medium", "heavy"));
  log.clear();
  MO_Tool::SetBool("Key_Vibrate", false, false);
  MO_Tool::vibrate();
  MO_Tool::vibrateMedium();
  MO_Tool::vibrateHeavy();
  MO_Tool::vibrateDouble();
  // The second impulse of a double vibration comes late, so the check waits until it would have
  // been played.
  stepFrames(20);
  EXPECT_TRUE(impulses().empty()) << "the switch is off";
}

TEST_F(ToolTest, ADoubleVibrationIsLightThenHeavyAFewFramesLater) {
  MO_Tool::vibrateDouble();
  EXPECT_THAT(impulses(), ElementsAre("light"));
  // After six frames the heavy impulse is still due; by the ninth, at 0.15 s, it has come.
  stepFrames(6);  // 0.1 s
  EXPECT_THAT(impulses(), ElementsAre("light"));
  stepFrames(3);
  EXPECT_THAT(impulses(), ElementsAre("light", "heavy"));
}

TEST_F(ToolTest, StorageShortHandsGoStraightToTheStoreOrThroughTheStorage) {
  EXPECT_EQ(MO_Tool::GetString("Key_Gold", "7"), "7") << "absent";
  prefs().setString("Key_Gold", "");
  EXPECT_EQ(MO_Tool::GetString("Key_Gold", "7"), "7") << "empty";
  MO_Tool::SetString("Key_Gold", "250");
  // Reading the preferences directly shows that the text is stored under the same key and
  // unchanged.
  EXPECT_EQ(prefs().getString("Key_Gold"), "250");
  EXPECT_EQ(MO_Tool::GetString("Key_Gold", "7"), "250");

  MO_Tool::SetBool("flag", true, false);
  EXPECT_TRUE(MO_Tool::GetBool("flag", false, false));
  // Neither "off" nor "on" was stored, so each returns the default it was given.
  EXPECT_FALSE(MO_Tool::GetBool("off", false, false));
  EXPECT_TRUE(MO_Tool::GetBool("on", true, false));
}

TEST_F(ToolTest, SetActiveFadesTheNodeAndLetsTouchesThroughWhileItStaysActive) {
  eng::Node* node = world.createNode("panel");
  // The node has no CanvasGroup yet, so this first call has to add one.
  MO_Tool::setActive(node, false);
  auto* group = node->getComponent<eng::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->alpha(), 0);
  // An invisible panel must not take touches meant for what lies behind it, because the node
  // itself stays active.
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_TRUE(node->activeSelf());
  MO_Tool::setActive(node, true);
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(group->blocksRaycasts());
  // The second call reuses the group instead of adding another.
  EXPECT_EQ(node->getComponents<eng::CanvasGroup>().size(), 1u);
}

TEST_F(ToolTest, DarkUIDisablesTheButtonsBelowAndGreysTheirLookAndBack) {
  eng::Node* bar = world.createNode("bar");
  eng::Node* buy = world.createNode("buy", bar);
  auto& image = buy->addComponent<eng::Image>();
  auto& button = buy->addComponent<eng::Button>();
  auto& gray = buy->addComponent<G1_Pondro_UIGray>();
  // Starts switched off, so that finding it on later is darkUI's doing.
  gray.setEnabled(false);
  // Sits two levels below the bar, to show that the search goes beyond direct children.
  auto& deeper = world.createNode("deeper", world.createNode("row", bar))->addComponent<eng::Button>();
  stepFrames(1);

  MO_Tool::darkUI(bar, true);
  EXPECT_FALSE(button.enabled());
  EXPECT_FALSE(deeper.enabled());
  EXPECT_TRUE(gray.enabled());
  EXPECT_LT(image.tint().r, 1);
  // A button may tint its image when its state changes; these frames give it time to do so, and
  // the grey has to remain.
  stepFrames(5);
  EXPECT_LT(image.tint().r, 1) << "the disabled button leaves the grey alone";

  MO_Tool::darkUI(bar, false);
  EXPECT_TRUE(button.enabled());
  EXPECT_TRUE(deeper.enabled());
  EXPECT_FALSE(gray.enabled());
  // After the return, the tint needs to be fully white again, not just lighter.
  stepFrames(5);
  EXPECT_EQ(image.tint().r, 1);
}

TEST_F(ToolTest, SetSpriteImageShowsThePictureAtItsSizeOrLeavesTheImage) {
  world.service<eng::Resources>().setRoots({GENERATED_ASSETS});
  auto& image = world.createNode("coin")->addComponent<eng::Image>();
  auto coin = MO_Tool::setSpriteImage("G1_Pondro/res/ui/coin", &image);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(image.sprite(), coin);
  // The rectangle takes the picture's own width in pixels.
  EXPECT_EQ(eng::RectTransform(*image.node()).sizeDelta().x, static_cast<float>(coin->width()));

  // An unknown path returns null and keeps the previous picture in place.
  EXPECT_EQ(MO_Tool::setSpriteImage("G1_Pondro/res/ui/no_such_picture", &image), nullptr);
  EXPECT_EQ(image.sprite(), coin);
  // The image is optional: without one the call just returns the loaded picture.
  EXPECT_NE(MO_Tool::setSpriteImage("G1_Pondro/res/ui/star"), nullptr);
}

TEST_F(ToolTest, PositionsMapBetweenContainersAndToTheScreenCentre) {
  eng::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  eng::Node* goal = world.createNode("goal", canvas);
  goal->setLocalPosition({100, 200, 0});
  goal->setLocalScale({2, 2, 1});
  eng::Node* container = world.createNode("container", canvas);
  container->setLocalPosition({-50, 0, 0});
  eng::Node* self = world.createNode("effect", container);
  stepFrames(1);

  // Gives the place inside the effect's own container that matches a point of the goal. The point
  // 10 on a goal at x 100 with scale 2 lies at 120 on the canvas; the container sits at -50, so x
  // becomes 170. The offset's z is passed through.
  eng::Vec3 placed = MO_Tool::relativeOtherPo(goal, self, {10, 0, 3});
  // Applying the result and comparing world positions checks the mapping without repeating its
  // arithmetic.
  self->setLocalPosition(placed);
  eng::Vec3 onGoal = eng::RectTransform(*self).worldPosition();
  eng::Vec2 expected = eng::RectTransform(*goal).localToWorld({10, 0});
  EXPECT_FLOAT_EQ(onGoal.x, expected.x);
  EXPECT_FLOAT_EQ(onGoal.y, expected.y);
  EXPECT_EQ(placed.z, 3);

  // Half of 720 by 1280 is the screen's centre, which becomes the origin; z is kept.
  eng::Vec3 screen = MO_Tool::converToScreenPo({360, 640, 5});
  EXPECT_EQ(screen.x, 0);
  EXPECT_EQ(screen.y, 0);
  EXPECT_EQ(screen.z, 5);
}

TEST_F(ToolTest, ChildrenAreFoundByAPartOfTheirName) {
  eng::Node* parent = world.createNode("list");
  for (const char* name : {"item1", "title", "item2"}) world.createNode(name, parent);
  // The name matches but the node is a grandchild, so it must not be found.
  world.createNode("item3", parent->find("title"));
  auto found = MO_Tool::getChildsByName(parent, "item");
  // Stops the test before the two elements are read; they come in child order.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->name(), "item1");
  EXPECT_EQ(found[1]->name(), "item2");
}

TEST_F(ToolTest, ConsoleWritesOneLineOfItsArguments) {
  console::str({"level", "3"});
  console::num({1.5f, 20});
  // Objects and texts are written as JSON, which is why "text" keeps its quotes in the log.
  console::obj({nlohmann::ordered_json{{"hint", 2}}, "text"});
  // Each argument is followed by a space, the last one too.
  EXPECT_TRUE(log.contains("level 3 "));
  EXPECT_TRUE(log.contains("1.5 20 "));
  EXPECT_TRUE(log.contains("{\"hint\":2} \"text\" "));
}

}  // namespace
