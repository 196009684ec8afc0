/*
 * Checks a coin balance that lives twice: as text under "Key_Gold" in the preferences, where the
 * game changes it too, and as a number in the SDK's static copy. OnInit() fills the copy from the
 * store, AddCoin() reads the store again, adds, saves, updates the copy and then raises the change
 * event, and setCoin() sets the copy. The tests write to the preferences directly to play the
 * game's part, then compare store, copy and announcements.
 */
#include "sdk/framework/TesmerSDK_CoinData.h"

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "support/WorldFixture.h"

namespace {

// Notes the stored balance each time the coins are announced.
class CoinDataTest : public WorldTest {
 protected:
  void SetUp() override {
    // Reading the store inside the listener shows the order of things: had AddCoin() announced
    // before saving, the old balance would be noted here.
    TesmerSDK_EventCenter::GetInstance()->AddEventListener(
        TesmerSDK_CoinData::ON_COIN_CHANGE, [this] { announced.push_back(prefs().getString("Key_Gold", "<absent>")); });
  }
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }

  std::vector<std::string> announced;
};

TEST_F(CoinDataTest, StartUpStoresTheInitialBalanceOnAFreshInstall) {
  TesmerSDK_CoinData::OnInit();
  EXPECT_EQ(prefs().getString("Key_Gold"), "0");
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 0);
  // Saving through the SDK also enters the key in the storage index, with the type it was saved
  // as.
  EXPECT_EQ(TesmerSDK_StorageMgr::GetInstance()->GetAllKey(), (TesmerSDK_KeyIndex{{"Key_Gold", "string"}}));

  // Now a balance exists, so the second start takes it over and does not write the initial one
  // again.
  prefs().setString("Key_Gold", "250");
  TesmerSDK_CoinData::OnInit();
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 250);
  EXPECT_TRUE(announced.empty()) << "reading the balance announces nothing";
}

TEST_F(CoinDataTest, TheBalanceReadsAsAWholeOrDecimalNumberAndAnythingElseAsZero) {
  // Spaces around the number and a plus sign are accepted. "-3" is a number, so it becomes 0
  // without a warning, and a number above 2147483647 is cut to that, also without one. Exponents,
  // "inf", trailing letters and a missing digit before the point count as unreadable and are
  // logged.
  const struct {
    const char* stored;
    float coin;
    bool logged;
  } kCases[] = {
      {"250", 250, false}, {" 120 ", 120, false}, {"+7", 7, false}, {"350.5", 350.5f, false},
      {"-3", 0, false},    {"lots", 0, true},     {"1e5", 0, true}, {"inf", 0, true},
      {"12abc", 0, true},  {"", 0, true},         {".5", 0, true},  {"2147483648", 2147483647.0f, false},
  };
  for (const auto& c : kCases) {
    // Leaves a value in the copy that no case expects, so a 0 afterwards has to come from the
    // read.
    TesmerSDK_CoinData::setCoin(99);
    prefs().setString("Key_Gold", c.stored);
    log.clear();
    TesmerSDK_CoinData::OnInit();
    EXPECT_EQ(TesmerSDK_CoinData::coin(), c.coin) << '"' << c.stored << '"';
    size_t warnings = 0;
    // The comparison adds 1 for a warning and 0 for any other line.
    for (const auto& line : log.lines()) warnings += line.level == eng::LogLevel::Warning;
    EXPECT_EQ(warnings, c.logged ? 1u : 0u) << '"' << c.stored << '"';
    if (c.logged) {
      EXPECT_TRUE(
          log.contains("\"Key_Gold\" holds \"" + std::string(c.stored) + "\", not a number of coins; read as 0"));
    }
  }
}

TEST_F(CoinDataTest, AddingStartsFromTheStoredBalanceSoTheGamesCoinsAreKept) {
  prefs().setString("Key_Gold", "250");
  TesmerSDK_CoinData::OnInit();
  prefs().setString("Key_Gold", "400");  // the game adds coins behind the copy's back
  // 400 + 100 = 500. Starting from the copy would give 350 and lose the game's 150 coins.
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(100, 0));
  EXPECT_EQ(prefs().getString("Key_Gold"), "500");
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 500);

  prefs().setString("Key_Gold", "50");  // and spends them
  // The store has 50, so a debit of 100 is refused, though the copy's 500 would have covered it.
  // The refused call still brings the copy up to date, hence 50 below.
  EXPECT_FALSE(TesmerSDK_CoinData::AddCoin(-100, 0)) << "the copy still says 500";
  EXPECT_EQ(prefs().getString("Key_Gold"), "50");
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 50);

  prefs().setString("Key_Gold", "a lot");
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(10, 0)) << "an unreadable balance counts as 0";
  EXPECT_EQ(prefs().getString("Key_Gold"), "10");
}

TEST_F(CoinDataTest, SumsStopAtTheLargestWholeNumberTheGameReads) {
  prefs().setString("Key_Gold", "2147483000");
  // The sum would be 4294966647, beyond a 32-bit int; the balance stops at 2147483647 and the call
  // still succeeds.
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(2147483647, 0));
  EXPECT_EQ(prefs().getString("Key_Gold"), "2147483647");
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(1.5f, 0));
  EXPECT_EQ(prefs().getString("Key_Gold"), "2147483647");
  // Taking off the full amount is allowed and leaves exactly 0, with no remainder from rounding.
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(-2147483647, 0));
  EXPECT_EQ(prefs().getString("Key_Gold"), "0");
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 0);
}

TEST_F(CoinDataTest, AddingStoresTheBalanceThenAnnouncesIt) {
  prefs().setString("Key_Gold", "250");
  TesmerSDK_CoinData::OnInit();
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(100, 0));
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(0.5f, 0));
  // Whole balances are stored without a decimal point, others with one.
  EXPECT_EQ(announced, (std::vector<std::string>{"350", "350.5"}));

  announced.clear();
  // 350.5 - 351 is below zero, so the whole call is dropped: copy and store keep their value and
  // no listener hears of it.
  EXPECT_FALSE(TesmerSDK_CoinData::AddCoin(-351, 0)) << "a debit beyond the balance";
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 350.5f);
  EXPECT_EQ(prefs().getString("Key_Gold"), "350.5");
  EXPECT_TRUE(announced.empty());

  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(-350.5f, 0));
  EXPECT_EQ(prefs().getString("Key_Gold"), "0");
}

TEST_F(CoinDataTest, EnoughMeansAtMostTheBalance) {
  TesmerSDK_CoinData::setCoin(300);
  EXPECT_TRUE(TesmerSDK_CoinData::CheckCoinEnough(300));
  EXPECT_TRUE(TesmerSDK_CoinData::CheckCoinEnough(0));
  EXPECT_FALSE(TesmerSDK_CoinData::CheckCoinEnough(300.5f));
}

TEST_F(CoinDataTest, SettingTheCopyClampsAtZeroAndStoresOnlyWhenNothingIsStored) {
  // Nothing is stored yet, so the clamped 0 is written as well. From then on setCoin() moves the
  // copy alone, and the 40 below does not reach the store.
  TesmerSDK_CoinData::setCoin(-5);
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 0);
  EXPECT_EQ(prefs().getString("Key_Gold"), "0");
  TesmerSDK_CoinData::setCoin(40);
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 40);
  EXPECT_EQ(prefs().getString("Key_Gold"), "0") << "an existing balance is left alone";
}

TEST_F(CoinDataTest, ResetRestoresTheFirstState) {
  TesmerSDK_CoinData::CoinInitVal = "100";
  TesmerSDK_CoinData::setCoin(40);
  // The balance and its initial value are statics and would carry over into the next test if the
  // reset did not put them back.
  world.reset();
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 0);
  EXPECT_EQ(TesmerSDK_CoinData::CoinInitVal, "0");
}

}  // namespace
