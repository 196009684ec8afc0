// The game's coins: the balance under "Key_Gold", the widget that follows it, and the coin flight
// on its persistent canvas.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputHelpers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/meta/G1_Pondro_CoinAnima.h"
#include "game/meta/G1_Pondro_CoinItem.h"
#include "game/meta/G1_Pondro_CoinMgr.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "support/WorldFixture.h"

namespace {

using Coins = G1_Pondro_CoinMgr;
// Upper end of the balance, 2147483647. Larger sums and larger stored numbers stop here, and the
// lower end is 0.
constexpr int32_t kMost = std::numeric_limits<int32_t>::max();

// Works on the balance as text in the preferences, so a test can set any stored text, read it
// through the manager and compare the two. The widget and flight fixtures below build on this
// set-up.
class CoinTest : public WorldTest {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    registerSdkFrameworkTypes();
    registerGameTypes();
    TesmerSDK_GlobalValue::GameName = "G1_Pondro";
    world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  }

  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }
  std::string stored() { return prefs().getString("Key_Gold"); }

  // Counts the lines instead of asking whether one exists, because the tests must tell a single
  // warning from a repeated one.
  size_t warningsAbout(const std::string& fragment) const {
    size_t count = 0;
    for (const auto& line : log.lines()) {
      count += line.level == eng::LogLevel::Warning && line.text.find(fragment) != std::string::npos;
    }
    return count;
  }
};

TEST_F(CoinTest, AnEmptyBalanceReadsAsTwentyAndIsStoredSo) {
  EXPECT_EQ(Coins::getVal(), 20);
  EXPECT_EQ(stored(), "20");
  // An empty text is treated like a key that was never written: both read as 20, and the read
  // itself stores that default.
  prefs().setString("Key_Gold", "");
  EXPECT_EQ(Coins::getVal(), 20);
  EXPECT_EQ(stored(), "20");
}

TEST_F(CoinTest, StoredTextsReadAsWholeCoinsWithinRangeAndAnythingElseAsZeroOnce) {
  // Numbers are cut, not rounded (350.99 gives 350), and held between 0 and kMost without a
  // report, even where the exponent is extreme. A report is due only where the text is no plain
  // decimal number: words, trailing letters, a leading space or plus, or a dot without digits on
  // both sides.
  const struct {
    const char* text;
    int32_t coins;
    bool reported;
  } cases[] = {
      {"250", 250, false},
      {"0", 0, false},
      {"350.5", 350, false},
      {"350.99", 350, false},
      {"-3", 0, false},
      {"2147483647", kMost, false},
      {"99999999999", kMost, false},
      {"1e+10", kMost, false},
      {"1e-05", 0, false},
      {"1e999", kMost, false},
      {"1e-999", 0, false},
      {"abc", 0, true},
      {"12abc", 0, true},
      {" 12", 0, true},
      {"inf", 0, true},
      {"nan", 0, true},
      {"+5", 0, true},
      {".5", 0, true},
      {"5.", 0, true},
  };
  for (const auto& c : cases) {
    // Cleared for each case so that the count below belongs to this text alone.
    log.clear();
    prefs().setString("Key_Gold", c.text);
    EXPECT_EQ(Coins::getVal(), c.coins) << c.text;
    // The second read shows that a bad text is reported once and not at every read.
    EXPECT_EQ(Coins::getVal(), c.coins) << c.text;
    EXPECT_EQ(warningsAbout("G1_Pondro_CoinMgr"), c.reported ? 1u : 0u) << c.text;
    EXPECT_EQ(stored(), c.text) << "a read changes nothing";
  }

  log.clear();
  // An integer under the key is neither text nor an empty balance, so it reads as 0 with a warning
  // and does not get the default of 20.
  prefs().setInt("Key_Gold", 500);
  EXPECT_EQ(Coins::getVal(), 0);
  EXPECT_EQ(warningsAbout("G1_Pondro_CoinMgr"), 1u);
  EXPECT_EQ(prefs().getInt("Key_Gold"), 500) << "a value of another kind is not overwritten by a read";
}

TEST_F(CoinTest, AddStoresTheSumWithinRangeAndRaisesUpdateCoin) {
  std::vector<bool> raised;
  TesmerSDK_EventCenter::GetInstance()->AddEventListener(
      Coins::UPDATE_COIN, TesmerSDK_Action<bool>([&](bool payload) { raised.push_back(payload); }));
  prefs().setString("Key_Gold", "250");
  // 250 - 300 would be -50, so the balance stops at 0.
  EXPECT_EQ(Coins::add(-300), 0);
  EXPECT_EQ(stored(), "0");
  EXPECT_EQ(Coins::add(120), 120);
  EXPECT_EQ(stored(), "120");

  prefs().setString("Key_Gold", "2147483000");
  // The true sum, 2147483000 + 2147483647, is about twice what 32 bits can hold, so it has to be
  // limited before it is narrowed.
  EXPECT_EQ(Coins::add(kMost), kMost) << "no 32-bit overflow";
  EXPECT_EQ(stored(), "2147483647");
  // 2147483647 plus the smallest 32-bit number is -1, which again stops at 0.
  EXPECT_EQ(Coins::add(std::numeric_limits<int32_t>::min()), 0);
  // One event for each of the four add calls, also where the change was cut short by a limit.
  // Writing the preference directly raises none.
  EXPECT_EQ(raised, (std::vector<bool>{true, true, true, true}));
}

TEST_F(CoinTest, TheSdkAndTheGameShareOneBalance) {
  prefs().setString("Key_Gold", "100");
  TesmerSDK_CoinData::AddCoin(50.5f, 0);
  // The SDK's sum is 150.5, and the game reads only its whole part.
  EXPECT_EQ(Coins::getVal(), 150) << "the SDK's decimal text reads as whole coins";
  Coins::add(-20);
  TesmerSDK_CoinData::OnInit();
  // 130 and not 130.5: the game's add worked from 150 and stored 130, so the SDK's half coin is
  // gone once the SDK has read the balance again.
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 130);
}

// Puts the shipped coin bar on a canvas with 500 coins already stored, so every change in these
// tests starts from a label showing 500.
class CoinItemTest : public CoinTest {
 protected:
  void SetUp() override {
    CoinTest::SetUp();
    prefs().setString("Key_Gold", "500");
    canvas = world.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    auto bar = world.service<eng::Resources>().load<eng::Template>("G1_Pondro/prefab/other/coinBar");
    ASSERT_NE(bar, nullptr);
    widget = bar->instantiate(canvas)->getComponent<G1_Pondro_CoinItem>();
    ASSERT_NE(widget, nullptr);
    // Lets the widget start before the test changes the balance.
    stepFrames(1);
  }

  std::string shown() const { return widget->numLab->text(); }
  // Null while no amount is floating, so tests assert on it before they look inside.
  eng::Node* floating() const { return widget->node()->find("fadeText"); }

  eng::Node* canvas = nullptr;
  G1_Pondro_CoinItem* widget = nullptr;
};

TEST_F(CoinItemTest, ShowsTheBalanceAtOnceWhenItStarts) {
  EXPECT_EQ(shown(), "500");
  EXPECT_EQ(floating(), nullptr);
}

TEST_F(CoinItemTest, ADropFloatsTheAmountAndRollsTheLabelDown) {
  Coins::add(-300);
  ASSERT_NE(floating(), nullptr);
  EXPECT_EQ(floating()->getComponent<eng::Text>()->text(), "-300");
  // About halfway through the roll, hence the strict bounds on both sides; ten more frames are
  // enough to end it.
  stepFrames(9);  // 0.15 s
  const int rolling = std::stoi(shown());
  EXPECT_LT(rolling, 500);
  EXPECT_GT(rolling, 200);
  stepFrames(10);
  EXPECT_EQ(shown(), "200");

  const float risen = floating()->localPosition().y;
  EXPECT_GT(risen, 50) << "the amount floats up";
  stepFrames(120);  // 2 s
  EXPECT_EQ(floating(), nullptr) << "and fades away";
}

TEST_F(CoinItemTest, ARiseRollsUpWithoutFloatingText) {
  Coins::add(250);
  EXPECT_EQ(floating(), nullptr);
  stepFrames(9);
  const int rolling = std::stoi(shown());
  EXPECT_GT(rolling, 500);
  EXPECT_LT(rolling, 750);
  stepFrames(10);
  EXPECT_EQ(shown(), "750");
}

TEST_F(CoinItemTest, ANewChangeDuringARollRollsOnFromWhereTheLabelIs) {
  Coins::add(1000);
  stepFrames(6);
  const int midway = std::stoi(shown());
  ASSERT_GT(midway, 500);
  ASSERT_LT(midway, 1500);
  Coins::add(-1400);
  // With the label at 800, say, the balance falls from 1500 to 100 but the text reads -700 and not
  // -1400.
  EXPECT_EQ(floating()->getComponent<eng::Text>()->text(), "-" + std::to_string(midway - 100))
      << "the drop is counted from what the player sees";
  std::vector<int> rolled;
  for (int frame = 0; frame < 30; ++frame) {
    stepFrames(1);
    rolled.push_back(std::stoi(shown()));
  }
  EXPECT_LE(rolled.front(), midway);
  // Sorted when read backwards means that the label never rises on its way down, so nothing is
  // left of the first roll towards 1500.
  EXPECT_TRUE(std::is_sorted(rolled.rbegin(), rolled.rend()));
  EXPECT_EQ(rolled.back(), 100);
}

TEST_F(CoinItemTest, ThePlusButtonPulsesAndOpensTheStorePage) {
  eng::Node* plus = widget->addBtn.get();
  ASSERT_TRUE(eng::tapNode(world, "Canvas/coinBar/add"));
  stepFrames(5);
  EXPECT_GT(plus->localScale().x, 1);
  stepFrames(20);
  EXPECT_FLOAT_EQ(plus->localScale().x, 1);
  // The warning doubles as proof that the tap asked for this very page.
  EXPECT_TRUE(log.contains("预制体加载失败---G1_Pondro/prefab/storePage", eng::LogLevel::Warning))
      << "no store page has been made yet";
}

TEST_F(CoinItemTest, AWidgetThatIsGoneHearsNoMoreChanges) {
  widget->node()->destroy();
  // The node is only really gone after a frame, so the change of balance has to wait for it.
  stepFrames(1);
  Coins::add(-100);
  stepFrames(30);
  EXPECT_EQ(canvas->childCount(), 0u) << "no floating text for a widget that is gone";
}

// Drives the flight on its persistent canvas and records what it reports: `steps` collects the
// count at each landing, `finishes` the count at the end.
class CoinFlightTest : public CoinTest {
 protected:
  G1_Pondro_CoinAnima& flight() {
    auto* found = G1_Pondro_CoinAnima::persistent();
    // EXPECT is used because gtest's ASSERT needs a function that returns void.
    EXPECT_NE(found, nullptr);
    return *found;
  }

  // The coins of the flight that are out, with their world positions.
  std::vector<eng::Vec3> flying() {
    std::vector<eng::Vec3> positions;
    for (const auto& child : flight().node()->children()) {
      // Coins that have landed stay as inactive children for reuse, and "wrap" is no coin; neither
      // counts as flying.
      if (child->activeSelf() && child->name() != "wrap")
        positions.push_back(eng::RectTransform(*child).worldPosition());
    }
    return positions;
  }

  const eng::Vec3 from{200, 300, 0};
  const eng::Vec3 to{600, 1200, 0};
  std::vector<float> steps;
  std::vector<float> finishes;
  // Without an owner nothing can cut the callbacks off, so they arrive for the whole flight.
  void fly(const eng::Object* owner = nullptr) {
    flight().playAnima(
        from, to, [this](float arrived) { steps.push_back(arrived); },
        [this](float arrived) { finishes.push_back(arrived); }, owner);
  }
};

TEST_F(CoinFlightTest, LivesOnAPersistentCanvasMadeOnce) {
  G1_Pondro_CoinAnima* first = &flight();
  EXPECT_EQ(first->node(), world.find(G1_Pondro_CoinAnima::kCanvasPath));
  EXPECT_EQ(&flight(), first);
  world.scenes().add("next", [](eng::Scene&) {});
  world.scenes().loadScene("next");
  stepFrames(2);
  EXPECT_EQ(&flight(), first) << "the canvas outlives the scene";
}

TEST_F(CoinFlightTest, TenToFourteenCoinsOnDistinctCellsLandOneByOneAndFinishOnce) {
  std::set<size_t> counts;
  // Several rounds are needed both to see the number of coins vary and to see the pool being
  // reused.
  for (int round = 0; round < 6; ++round) {
    steps.clear();
    finishes.clear();
    fly();
    stepFrames(1);
    // Read after a single frame, while the coins are still close to their starting cells.
    const std::vector<eng::Vec3> out = flying();
    ASSERT_GE(out.size(), 10u);
    ASSERT_LE(out.size(), 14u);
    counts.insert(out.size());
    // Adding 10 turns a stray of -10 to 10 into 0 to 20, which is at most 0.43 of a cell and so
    // rounds to the coin's own. A coin 53 from the start gives 63 / 46 = 1.37, cell 1.
    std::set<std::pair<long, long>> cells;
    for (const eng::Vec3& coin : out) {
      // Cells are 46 apart and a coin strays at most 10 from its own.
      cells.emplace(std::lround((coin.x - from.x + 10) / 46), std::lround((coin.y - from.y + 10) / 46));
    }
    EXPECT_EQ(cells.size(), out.size()) << "no two coins on one cell";

    stepFrames(240);
    ASSERT_EQ(steps.size(), out.size());
    // Each landing reports how many coins have arrived so far: 1, 2, 3 and so on up to the whole
    // flight.
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], static_cast<float>(i + 1));
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0], static_cast<float>(out.size()));
    EXPECT_TRUE(flying().empty()) << "every coin is back in the pool";
  }
  // Six flights would need 60 coins or more without reuse; 14 is the most that one flight takes.
  EXPECT_LE(flight().pool.size(), 14u) << "coins are reused";
  EXPECT_GT(counts.size(), 1u) << "the number of coins varies";
}

TEST_F(CoinFlightTest, TheCallbacksOfAFlightWhoseOwnerIsGoneAreDropped) {
  eng::Node* panel = world.createNode("panel");
  fly(panel);
  stepFrames(2);
  panel->destroy();
  stepFrames(180);
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(finishes.empty());
  EXPECT_TRUE(flying().empty()) << "the coins still land";
}

TEST_F(CoinFlightTest, FlyCoinGoesFromOneNodeToAnother) {
  eng::Node* canvas = world.createNode("Canvas");
  canvas->addComponent<eng::Canvas>();
  eng::Node* start = world.createNode("start", canvas);
  start->setLocalPosition({-100, -200, 0});
  eng::Node* goal = world.createNode("goal", canvas);
  goal->setLocalPosition({150, 500, 0});
  stepFrames(1);
  float landed = 0;
  MO_Tool::flyCoin(start, goal, nullptr, [&](float arrived) { landed = arrived; });
  stepFrames(180);
  // The callback receives the number of coins that arrived, and a flight has at least ten.
  EXPECT_GE(landed, 10);
}

}  // namespace
