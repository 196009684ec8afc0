#include <gtest/gtest.h>

#include <vector>

#include "app/PlayerOptions.h"

namespace {

PlayerOptionsResult parse(std::vector<std::string_view> args) { return parsePlayerOptions(args); }

TEST(PlayerOptions, ParsesEveryFlag) {
  auto result = parse({"--headless",   "--frames",
                       "60",           "--seed=7",
                       "--data-dir",   "/tmp/p",
                       "--lang",       "en",
                       "--size",       "360x780",
                       "--screenshot", "out.png",
                       "--scene",      "G1_Pondro_Game",
                       "--autoplay",   "3",
                       "--host",       "dev",
                       "--server",     "https://example.test",
                       "--log",        "run.log"});
  ASSERT_TRUE(result.options) << result.error;
  const auto& o = *result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 60);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/p");
  EXPECT_EQ(o.language, "en");
  EXPECT_EQ(o.width, 360);
  EXPECT_EQ(o.height, 780);
  EXPECT_EQ(o.screenshotFile, "out.png");
  EXPECT_EQ(o.sceneName, "G1_Pondro_Game");
  EXPECT_EQ(o.autoplayLevels, 3);
  EXPECT_EQ(o.host, "dev");
  EXPECT_EQ(o.serverUrl, "https://example.test");
  EXPECT_EQ(o.logFile, "run.log");
}

TEST(PlayerOptions, DataDirDefaultsToTheUsersDataFolder) {
  auto result = parse({});
  ASSERT_TRUE(result.options);
  EXPECT_EQ(result.options->dataDir, defaultDataDir());
  EXPECT_TRUE(result.options->dataDir.ends_with("pondro"));
}

struct BadCase {
  std::vector<std::string_view> args;
  const char* message;
};

TEST(PlayerOptions, RejectsBadFlagsAndValuesWithOneLineNamingThem) {
  for (const auto& [args, message] : std::vector<BadCase>{
           {{"--fly"}, "unknown flag --fly"},
           {{"--frames"}, "--frames needs a value"},
           {{"--frames", "ten"}, "--frames needs a whole number"},
           {{"--frames", "-1"}, "--frames needs a whole number"},
           {{"--seed", "1.5"}, "--seed needs a whole number"},
           {{"--lang", "fr"}, "--lang must be zh|en, got 'fr'"},
           {{"--size", "720"}, "--size needs WIDTHxHEIGHT"},
           {{"--size", "0x100"}, "--size needs WIDTHxHEIGHT"},
           {{"--host", "android"}, "--host must be none|dev"},
           {{"--headless=yes"}, "--headless takes no value"},
       }) {
    auto result = parse(args);
    EXPECT_FALSE(result.options) << args[0];
    EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
  }
}

}  // namespace
