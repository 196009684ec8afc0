// The SDK's settings that the services read: the service addresses and the testers' switch.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "sdk/framework/TesmerSDK_ConfigData.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "support/WorldFixture.h"

namespace {

class SettingsTest : public WorldTest {};

TEST_F(SettingsTest, AServiceAddressIsAnHttpOrHttpsAddressKeptWithoutItsTrailingSlash) {
  // Whatever address the build sets is kept here, so the last check holds for any build setting,
  // including none.
  const std::string built = TesmerSDK_ConfigData::ServiceUrl();
  EXPECT_TRUE(TesmerSDK_ConfigData::SetServiceUrl("http://127.0.0.1:8080/"));
  EXPECT_EQ(TesmerSDK_ConfigData::ServiceUrl(), "http://127.0.0.1:8080");
  // One address for each reason to refuse: another scheme, no scheme, no host, a space, and a line
  // break. A refused address must leave the earlier one in force, not clear it.
  for (const char* bad : {"ftp://api.example.com", "api.example.com", "https://", "https://api.example.com/a b",
                          "https://api.example.com\r\nX-Evil: 1"}) {
    EXPECT_FALSE(TesmerSDK_ConfigData::SetServiceUrl(bad)) << bad;
    EXPECT_EQ(TesmerSDK_ConfigData::ServiceUrl(), "http://127.0.0.1:8080") << "unchanged by " << bad;
  }
  EXPECT_TRUE(log.contains("is not an http or https address; it is not used", eng::LogLevel::Warning));
  // Both trailing slashes go, because paths that start with their own slash are appended to the
  // address.
  EXPECT_TRUE(TesmerSDK_ConfigData::SetContentUrl("https://cdn.example.com//"));
  EXPECT_EQ(TesmerSDK_ConfigData::ContentUrl(), "https://cdn.example.com");
  EXPECT_TRUE(TesmerSDK_ConfigData::SetServiceUrl(""));
  EXPECT_EQ(TesmerSDK_ConfigData::ServiceUrl(), "") << "none";

  TesmerSDK_ConfigData::SetServiceUrl("https://api.example.com");
  world.reset();
  EXPECT_EQ(TesmerSDK_ConfigData::ServiceUrl(), built) << "the build setting again";
}

TEST_F(SettingsTest, TestModeTellsItsListenersInOrderOnceEachUntilTheirOwnerGoes) {
  std::vector<std::string> heard;
  TesmerSDK_Action<bool> first = [&heard](bool on) { heard.push_back(std::string("first ") + (on ? "on" : "off")); };
  eng::Node* panel = world.createNode("panel");
  TesmerSDK_Action<bool> owned = TesmerSDK_Action<bool>([&heard](bool on) {
                                   heard.push_back(std::string("owned ") + (on ? "on" : "off"));
                                 }).boundTo(panel);
  TesmerSDK_GlobalValue::GameTestModeAddEvent(first);
  // The same action added twice is still called once, which the comparison of heard below proves.
  TesmerSDK_GlobalValue::GameTestModeAddEvent(first);
  TesmerSDK_GlobalValue::GameTestModeAddEvent(owned);
  TesmerSDK_GlobalValue::GameTestMode(true);
  EXPECT_TRUE(TesmerSDK_GlobalValue::GameTestMode());
  EXPECT_EQ(heard, (std::vector<std::string>{"first on", "owned on"}));

  panel->destroy();
  // destroy() takes effect at the end of a frame, so the world has to step before the owned
  // listener counts as gone.
  world.step(1.0f / 60);
  TesmerSDK_GlobalValue::GameTestModeRemoveEvent(first);
  TesmerSDK_GlobalValue::GameTestMode(false);
  EXPECT_EQ(heard.size(), 2u) << "removed, and gone with its owner";
  // The list itself must be empty: a listener whose owner has gone is dropped from it and not
  // merely skipped.
  EXPECT_TRUE(TesmerSDK_GlobalValue::GameTestModeEvent.empty());
}

}  // namespace
