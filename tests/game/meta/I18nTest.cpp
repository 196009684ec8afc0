// The language of a run, its label texts with their parameters, and the label and picture
// components that follow it.
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "game/meta/G1_Pondro_i18nSprite.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace {

using I18n = G1_Pondro_i18nMgr;

// Runs the language manager on a small asset tree that each test gets in a temporary folder, so
// every text and picture size it reads is known. SetUp writes the tree and makes it the resource
// root; a test then chooses a language through setLanguage or checkInit and looks at strings,
// components or the log. The manager's state is static: its language, loaded table, GameName and
// lists of labels and pictures. Some tests count on starting with no language chosen and no table
// loaded.
class I18nTest : public WorldTest {
 protected:
  void SetUp() override {
    tree.write("G1_Pondro/i18n/res/label/zh.json",
               R"({"levelx": "关卡", "greet": "你好 #0 和 #1", "tail": "#0-#1-#2"})");
    // "count" is a number, to see what becomes of an entry that holds no text.
    tree.write("G1_Pondro/i18n/res/label/en.json",
               R"({"levelx": "Level", "greet": "Hello #0 and #1", "tail": "#0-#1-#2", "count": 3})");
    // Valid JSON but not an object, so it parses and must still be refused as a table.
    tree.write("G1_Pondro/i18n/res/label/xx.json", R"(["not", "a", "table"])");
    // The two pictures differ in size, 128 wide for zh and 240 by 96 for en, so a node's size
    // tells which one it took.
    copyPicture("G1_Pondro/res/link/1.png", "G1_Pondro/i18n/res/sprite/zh/logo.png");
    copyPicture("G1_Pondro/res/ui/btn_green.png", "G1_Pondro/i18n/res/sprite/en/logo.png");
    world.service<eng::Resources>().setRoots({tree.path()});
  }

  void copyPicture(const std::string& from, const std::string& to) {
    // copy_file makes no folders, so the target's folder has to exist first.
    std::filesystem::create_directories((tree.path() / to).parent_path());
    std::filesystem::copy_file(std::filesystem::path(GENERATED_ASSETS) / from, tree.path() / to);
  }

  // A node with a text element and a label for `key`, started.
  eng::Text& labelled(const std::string& key) {
    eng::Node* node = world.createNode("label");
    auto& text = node->addComponent<eng::Text>();
    node->addComponent<G1_Pondro_i18nLabel>().i8n_string = key;
    // The key is set after the label is added, so the label needs this frame to start with it.
    stepFrames(1);
    return text;
  }

  size_t warningsContaining(const std::string& fragment) const {
    size_t count = 0;
    for (const auto& line : log.lines()) {
      // The comparison adds 0 or 1 per line; a count is needed because log.contains cannot tell
      // one warning from two.
      count += line.level == eng::LogLevel::Warning && line.text.find(fragment) != std::string::npos;
    }
    return count;
  }

  TempDir tree;
};

TEST_F(I18nTest, ChineseOfEveryKindGetsChineseAndEveryOtherLanguageEnglish) {
  for (auto [system, language] :
       {std::pair{"ChineseSimplified", "zh"}, std::pair{"ChineseTraditional", "zh"}, std::pair{"Chinese", "zh"},
        std::pair{"Japanese", "en"}, std::pair{"English", "en"}, std::pair{"French", "en"}}) {
    // checkInit keeps a language already chosen: without this, the "zh" of the first rounds would
    // still stand at "Japanese".
    I18n::language.clear();
    eng::Platform::setSystemLanguage(system);
    I18n::checkInit();
    EXPECT_EQ(I18n::language, language) << system;
  }
  eng::Platform::setSystemLanguage("English");
  I18n::checkInit();
  EXPECT_EQ(I18n::language, "en") << "a chosen language stays";
  // Nothing here calls setLanguage, so the table behind this text was loaded by checkInit.
  EXPECT_EQ(I18n::getString("levelx"), "Level");
}

TEST_F(I18nTest, ParametersReplaceTheirPlaceholdersInTurnUpToTheFirstEmptyOne) {
  I18n::setLanguage("en");
  EXPECT_EQ(I18n::getString("greet"), "Hello #0 and #1");
  EXPECT_EQ(I18n::getString("greet", {"5"}), "Hello 5 and #1");
  EXPECT_EQ(I18n::getString("greet", {"5", "6"}), "Hello 5 and 6");
  // The empty second parameter ends the replacing: "#0" becomes 5, and "7" never reaches "#2".
  EXPECT_EQ(I18n::getString("tail", {"5", "", "7"}), "5-#1-#2");
  // Unlike an empty string, an absent parameter does not stop the rest; it leaves the spaces on
  // both sides of "#0", hence two in a row.
  EXPECT_EQ(I18n::getString("greet", {std::nullopt, "6"}), "Hello  and 6") << "an absent one removes its placeholder";
  EXPECT_EQ(I18n::getLabel("greet", {std::nullopt, std::nullopt}), "Hello  and ");
}

TEST_F(I18nTest, AKeyThatCannotBeResolvedShowsItselfAndIsLoggedOnce) {
  // Has to come before setLanguage, while there is no table to look in.
  EXPECT_EQ(I18n::getString("levelx"), "levelx") << "no table has loaded yet";
  EXPECT_EQ(warningsContaining("\"levelx\""), 1u);
  I18n::setLanguage("en");
  EXPECT_EQ(I18n::getString("levelx"), "Level");
  EXPECT_EQ(I18n::getString("goodbye"), "goodbye");
  // A second request for the same key, now with a parameter, must not add a second warning.
  EXPECT_EQ(I18n::getString("goodbye", {"1"}), "goodbye");
  EXPECT_EQ(warningsContaining("\"goodbye\""), 1u);
  EXPECT_EQ(I18n::getString("count"), "count") << "a label that is no text is left out";
}

TEST_F(I18nTest, ATableThatCannotBeLoadedLeavesThePreviousOneInPlace) {
  I18n::setLanguage("en");
  // "xx" has a malformed file and "fr" has none: the first is logged as an error, the second as a
  // warning, and the English table survives both.
  I18n::setLanguage("xx");
  EXPECT_TRUE(log.contains("G1_Pondro/i18n/res/label/xx is not a JSON object", eng::LogLevel::Error));
  I18n::setLanguage("fr");
  EXPECT_TRUE(log.contains("no label table G1_Pondro/i18n/res/label/fr", eng::LogLevel::Warning));
  EXPECT_EQ(I18n::getString("levelx"), "Level");

  // The folder name is part of every label and picture path, so without it even the existing zh
  // files are out of reach.
  I18n::GameName.clear();
  I18n::setLanguage("zh");
  EXPECT_TRUE(log.contains("GameName未填写", eng::LogLevel::Warning));
  EXPECT_EQ(I18n::getString("levelx"), "Level") << "nothing loads without the game's folder";
  EXPECT_EQ(I18n::getSprite("logo"), nullptr);
}

TEST_F(I18nTest, ALabelShowsItsTextWithItsParametersAndFollowsTheLanguage) {
  I18n::setLanguage("en");
  eng::Text& text = labelled("greet");
  // getString without parameters would keep "#0" and "#1"; a label starts with two absent ones
  // instead.
  EXPECT_EQ(text.text(), "Hello  and ") << "its two absent parameters remove \"#0\" and \"#1\"";

  auto* label = text.getComponent<G1_Pondro_i18nLabel>();
  label->init("greet", {"Ann", "Bo"});
  EXPECT_EQ(text.text(), "Hello Ann and Bo");
  label->I18n_string("levelx");
  EXPECT_EQ(text.text(), "Level");

  I18n::setLanguage("zh");
  EXPECT_EQ(text.text(), "关卡");
  // A marker text: any redraw would put "关卡" back in its place.
  text.setText("drawn by hand");
  I18n::setLanguage("zh");
  EXPECT_EQ(text.text(), "drawn by hand") << "the current language again reloads nothing";

  text.node()->destroy();
  // The frame completes the destruction, after which the manager's list must not hold the label,
  // or a later language change would reach a dead component.
  stepFrames(1);
  EXPECT_TRUE(I18n::labelArr.empty()) << "a destroyed label is no longer redrawn";
}

TEST_F(I18nTest, ALabelChoosesTheLanguageWhenNoneIsChosenYet) {
  // Set before the label exists, since no setLanguage follows and the starting label has to make
  // the choice itself.
  eng::Platform::setSystemLanguage("ChineseSimplified");
  EXPECT_EQ(labelled("levelx").text(), "关卡");
}

TEST_F(I18nTest, CopiesOfATemplateKeepTheLabelsParameters) {
  // The template names its components by "$type", so the engine's and the game's types must be
  // registered before it is parsed.
  eng::registerEngineTypes();
  registerGameTypes();
  I18n::setLanguage("en");
  auto panel = eng::Template::parse("panel", R"({"children": [
      {"name": "plain", "components": [{"$type": "Text"}, {"$type": "G1_Pondro_i18nLabel", "i8n_string": "greet"}]},
      {"name": "given", "components": [{"$type": "Text"},
          {"$type": "G1_Pondro_i18nLabel", "i8n_string": "greet", "i18n_params": ["7", null]}]}]})",
                                    world.service<eng::Resources>());
  eng::Node* copy = panel->instantiate(nullptr);
  stepFrames(1);
  // This label has no "i18n_params" in the template and falls back on two absent ones; in the
  // other, null stands for an absent parameter after "7".
  EXPECT_EQ(copy->find("plain")->getComponent<eng::Text>()->text(), "Hello  and ");
  EXPECT_EQ(copy->find("given")->getComponent<eng::Text>()->text(), "Hello 7 and ");
}

TEST_F(I18nTest, APictureFollowsTheLanguageAtItsOwnSize) {
  I18n::setLanguage("zh");
  eng::Node* node = world.createNode("logo");
  auto& image = node->addComponent<eng::Image>();
  auto& picture = node->addComponent<G1_Pondro_i18nSprite>();
  picture.I18n_string("logo");
  EXPECT_EQ(image.sprite()->path(), "G1_Pondro/i18n/res/sprite/zh/logo");
  EXPECT_EQ(node->rect().sizeDelta.x, 128);

  I18n::setLanguage("en");
  EXPECT_EQ(image.sprite()->path(), "G1_Pondro/i18n/res/sprite/en/logo");
  EXPECT_EQ(node->rect().sizeDelta.x, 240);
  EXPECT_EQ(node->rect().sizeDelta.y, 96);

  // There is no such picture in the tree, so the lookup fails while the image still shows the
  // English logo.
  picture.I18n_string("none");
  EXPECT_EQ(image.sprite()->path(), "G1_Pondro/i18n/res/sprite/en/logo") << "without a picture it keeps its own";
  // Takes the key from the picture on show, whose path ends in "logo", and so replaces "none".
  picture.chooseSpriteName();
  EXPECT_EQ(picture.I18n_string(), "logo");

  // Switching off and on enables the component a second time, which must not leave two entries for
  // it in spriteArr.
  node->setActive(false);
  node->setActive(true);
  EXPECT_EQ(I18n::spriteArr.size(), 1u) << "enabled again, listed once";
}

}  // namespace
