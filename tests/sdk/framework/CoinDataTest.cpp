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
  EXPECT_EQ(TesmerSDK_StorageMgr::GetInstance()->GetAllKey(), (TesmerSDK_KeyIndex{{"Key_Gold", "string"}}));

  prefs().setString("Key_Gold", "250");
  TesmerSDK_CoinData::OnInit();
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 250);
  EXPECT_TRUE(announced.empty()) << "reading the balance announces nothing";
}

TEST_F(CoinDataTest, ABalanceThatIsNotANumberLeavesTheCopyAlone) {
  prefs().setString("Key_Gold", "250");
  TesmerSDK_CoinData::OnInit();
  prefs().setString("Key_Gold", "lots");
  TesmerSDK_CoinData::OnInit();
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 250);
  EXPECT_TRUE(log.contains("\"Key_Gold\" holds \"lots\", not a number; the balance stays 250", eng::LogLevel::Warning));
}

TEST_F(CoinDataTest, AddingStoresTheBalanceThenAnnouncesIt) {
  prefs().setString("Key_Gold", "250");
  TesmerSDK_CoinData::OnInit();
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(100, 0));
  EXPECT_TRUE(TesmerSDK_CoinData::AddCoin(0.5f, 0));
  EXPECT_EQ(announced, (std::vector<std::string>{"350", "350.5"}));

  announced.clear();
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
  world.reset();
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 0);
  EXPECT_EQ(TesmerSDK_CoinData::CoinInitVal, "0");
}

}  // namespace
