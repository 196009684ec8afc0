#include <cstdlib>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "support/WorldFixture.h"

namespace {

class PlatformTest : public WorldTest {};

TEST(PlatformLanguage, NamesTheLanguageOfALocale) {
  for (auto [locale, language] : std::initializer_list<std::pair<const char*, const char*>>{
           {"zh_CN.UTF-8", "ChineseSimplified"},
           {"zh_TW.UTF-8", "ChineseTraditional"},
           {"zh_HK", "ChineseTraditional"},
           {"zh", "ChineseSimplified"},
           {"en_US.UTF-8", "English"},
           {"C.UTF-8", "English"},
           {"POSIX", "English"},
           {"fr_FR@euro", "French"},
           {"de:en", "German"},
           {"xx_YY", "Unknown"},
       }) {
    EXPECT_EQ(eng::Platform::languageOfLocale(locale), language) << locale;
  }
}

TEST_F(PlatformTest, SettingsAnswerUntilReset) {
  setenv("LANGUAGE", "zh_CN.UTF-8", 1);
  EXPECT_EQ(eng::Platform::systemLanguage(), "ChineseSimplified");
  unsetenv("LANGUAGE");
  eng::Platform::setSystemLanguage("French");
  eng::Platform::setRuntime(eng::RuntimePlatform::Android);
  eng::Platform::setGraphicsMemoryMB(1024);
  eng::Platform::setResolution(480, 1040, true);
  eng::Platform::quit();
  EXPECT_EQ(eng::Platform::systemLanguage(), "French");
  EXPECT_TRUE(eng::Platform::isAndroid());
  EXPECT_EQ(eng::Platform::graphicsMemoryMB(), 1024);
  EXPECT_EQ(eng::Screen::width(), 480);
  EXPECT_EQ(eng::Screen::height(), 1040);
  EXPECT_TRUE(eng::Platform::isFullScreen());
  EXPECT_TRUE(eng::Platform::quitRequested());

  world.reset();
  EXPECT_EQ(eng::Platform::runtime(), eng::RuntimePlatform::Desktop);
  EXPECT_EQ(eng::Platform::graphicsMemoryMB(), 4096);
  EXPECT_FALSE(eng::Platform::isFullScreen());
  EXPECT_FALSE(eng::Platform::quitRequested());
}

TEST_F(PlatformTest, HapticsWithoutADeviceWriteALogLine) {
  eng::Platform::vibrate(eng::HapticStrength::Medium);
  EXPECT_TRUE(log.contains("haptic medium", eng::LogLevel::Debug));
}

}  // namespace
