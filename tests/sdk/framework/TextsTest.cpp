// The SDK's own texts: in the game's language once it is set, the system's until then, and a
// label component that fills its text from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/framework/TesmerSDK_Texts.h"
#include "sdk/framework/TesmerSDK_Types.h"
#include "support/WorldFixture.h"

namespace {

class TextsTest : public WorldTest {};

// The last SetLanguage decides what Get returns, so the language is set again before each read. A
// key fails here if either text is empty or if both languages hold the same string.
TEST_F(TextsTest, EveryKeyHasBothLanguages) {
  ASSERT_FALSE(TesmerSDK_Texts::Keys().empty());
  for (const std::string& key : TesmerSDK_Texts::Keys()) {
    TesmerSDK_Texts::SetLanguage("zh");
    const std::string chinese = TesmerSDK_Texts::Get(key);
    TesmerSDK_Texts::SetLanguage("en");
    const std::string english = TesmerSDK_Texts::Get(key);
    EXPECT_FALSE(chinese.empty()) << key;
    EXPECT_FALSE(english.empty()) << key;
    EXPECT_NE(chinese, english) << key;
  }
}

TEST_F(TextsTest, TheGamesChoiceOutweighsTheSystemLanguageAndABadOneChangesNothing) {
  // With no choice made yet, the system language decides, so it is set before the first read.
  eng::Platform::setSystemLanguage("ChineseSimplified");
  EXPECT_TRUE(TesmerSDK_Texts::Chinese()) << "until the game chooses, the system's";
  EXPECT_EQ(TesmerSDK_Texts::Get("tesmer_yinsi_sure"), "同意");
  TesmerSDK_Texts::SetLanguage("en");
  EXPECT_FALSE(TesmerSDK_Texts::Chinese());
  EXPECT_EQ(TesmerSDK_Texts::Get("tesmer_yinsi_sure"), "Agree");
  // An unsupported name is refused with a warning and the earlier "en" stays in force, which is
  // why the same key still gives "Agree".
  TesmerSDK_Texts::SetLanguage("fr");
  EXPECT_TRUE(log.contains("TesmerSDK_Texts: no language \"fr\"", eng::LogLevel::Warning));
  EXPECT_EQ(TesmerSDK_Texts::Get("tesmer_yinsi_sure"), "Agree");
  eng::Statics::resetAll();
  eng::Platform::setSystemLanguage("English");
  EXPECT_FALSE(TesmerSDK_Texts::Chinese()) << "a reset forgets the choice";
}

TEST_F(TextsTest, AnUnknownKeyShowsItselfAndIsLoggedOnce) {
  // The count at the end covers this Has call and both Get calls, so together they may leave one
  // matching line. The second Get has to return the key again without logging it again.
  EXPECT_FALSE(TesmerSDK_Texts::Has("tesmer_no_such_text"));
  EXPECT_EQ(TesmerSDK_Texts::Get("tesmer_no_such_text"), "tesmer_no_such_text");
  EXPECT_EQ(TesmerSDK_Texts::Get("tesmer_no_such_text"), "tesmer_no_such_text");
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const eng::LogLine& line) {
                            return line.text == "TesmerSDK_Texts: no text \"tesmer_no_such_text\"; the key is shown";
                          }),
            1);
}

TEST_F(TextsTest, ALabelInATemplateReadsInTheChosenLanguage) {
  eng::registerEngineTypes();
  registerSdkFrameworkTypes();
  world.service<eng::Resources>().setRoots({SOURCE_ASSETS, GENERATED_ASSETS});
  // The language is chosen before the overlay is loaded, so this covers the text a label takes on
  // loading, not a label on screen that changes language.
  for (const auto& [language, shown] : {std::pair{"zh", "加载中…"}, std::pair{"en", "Loading…"}}) {
    TesmerSDK_Texts::SetLanguage(language);
    eng::Node* overlay = TesmerSDK_ResMgr::GetInstance()->Load<eng::Node>("prefab/other/loading", true, true);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->find("box/txt")->getComponent<eng::Text>()->text(), shown);
    // A frame runs after the destroy, so the next language's overlay is not loaded in the same
    // frame in which this one is given up.
    overlay->destroy();
    stepFrames(1);
  }
}

}  // namespace
