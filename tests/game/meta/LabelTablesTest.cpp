// The game's label tables as shipped: the same keys in both languages, with the same
// placeholders, and every key that the game's code and its templates name (and every SDK text
// key its templates and code name).
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/assets/Resources.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "sdk/framework/TesmerSDK_Texts.h"
#include "support/WorldFixture.h"

namespace {

using I18n = G1_Pondro_i18nMgr;
using Table = std::map<std::string, std::string>;

Table readTable(const std::string& language) {
  std::ifstream file(std::string(SOURCE_ASSETS) + "/G1_Pondro/i18n/res/label/" + language + ".json");
  auto json = nlohmann::json::parse(file, nullptr, false);
  Table table;
  if (json.is_object()) {
    for (const auto& [key, text] : json.items()) table[key] = text.is_string() ? text.get<std::string>() : "";
  }
  return table;
}

std::set<std::string> placeholdersOf(const std::string& text) {
  static const std::regex placeholder("#[0-9]+");
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.insert(it->str());
  return found;
}

TEST(LabelTables, BothLanguagesHoldTheSameKeysWithTheSamePlaceholders) {
  const Table zh = readTable("zh"), en = readTable("en");
  ASSERT_FALSE(zh.empty());
  ASSERT_EQ(zh.size(), en.size());
  for (const auto& [key, text] : zh) {
    ASSERT_TRUE(en.contains(key)) << key << " is missing in English";
    EXPECT_FALSE(text.empty()) << key;
    EXPECT_FALSE(en.at(key).empty()) << key;
    EXPECT_EQ(placeholdersOf(text), placeholdersOf(en.at(key))) << key;
  }
}

// ---------------------------------------------------------------- the keys named anywhere

// The label keys named in the sources and the templates, found by reading them: a misspelt key
// fails here rather than showing itself on screen.
struct NamedKeys {
  std::set<std::string> game;          // looked up in the game's tables
  std::set<std::string> gamePrefixes;  // the fixed start of a key completed at run time
  std::set<std::string> sdk;           // looked up in the SDK's texts
  std::set<std::string> places;        // where they were found, to show that the search saw them
};

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The named text constants (constexpr const char* kName = "text") of a source file and of its
// header or source beside it.
std::map<std::string, std::string> constantsBeside(const std::filesystem::path& file) {
  static const std::regex constant(R"re(constexpr\s+const\s+char\s*\*\s*(k\w+)\s*=\s*"([^"]*)")re");
  std::map<std::string, std::string> constants;
  for (const char* extension : {".h", ".cpp"}) {
    std::filesystem::path sibling = file;
    sibling.replace_extension(extension);
    const std::string text = fileText(sibling);
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
      constants[(*it)[1]] = (*it)[2];
    }
  }
  return constants;
}

// A key argument of a lookup: a literal or a named constant, whole or followed by "+" (a prefix).
void addCodeKeys(const std::filesystem::path& file, NamedKeys& keys) {
  static const std::regex gameLookup(
      R"re((?:i18nMgr::getString|i18nMgr::getLabel|\binit|\bI18n_string)\(\s*("[^"]*"|k\w+)\s*(\+)?)re");
  static const std::regex sdkLookup(R"re(TesmerSDK_Texts::Get\(\s*"([^"]*)")re");
  const std::string text = fileText(file);
  std::map<std::string, std::string> constants;
  for (std::sregex_iterator it(text.begin(), text.end(), gameLookup), end; it != end; ++it) {
    std::string argument = (*it)[1];
    if (argument.front() == '"') {
      argument = argument.substr(1, argument.size() - 2);
    } else {
      if (constants.empty()) constants = constantsBeside(file);
      ASSERT_TRUE(constants.contains(argument)) << file << ": the key constant " << argument << " is not found";
      argument = constants.at(argument);
    }
    ((*it)[2].matched ? keys.gamePrefixes : keys.game).insert(argument);
    keys.places.insert(file.filename().string());
  }
  for (std::sregex_iterator it(text.begin(), text.end(), sdkLookup), end; it != end; ++it) {
    keys.sdk.insert((*it)[1]);
    keys.places.insert(file.filename().string());
  }
}

// Every label component of a template: the game's by "i8n_string", the SDK's by "key".
void addTemplateKeys(const nlohmann::json& node, const std::string& name, NamedKeys& keys) {
  if (node.is_array()) {
    for (const auto& element : node) addTemplateKeys(element, name, keys);
    return;
  }
  if (!node.is_object()) return;
  const std::string type = node.value("$type", "");
  if (type == "G1_Pondro_i18nLabel" && node.contains("i8n_string")) {
    keys.game.insert(node["i8n_string"].get<std::string>());
    keys.places.insert(name);
  } else if (type == "TesmerSDK_Label" && node.contains("key")) {
    keys.sdk.insert(node["key"].get<std::string>());
    keys.places.insert(name);
  }
  for (const auto& [member, value] : node.items()) addTemplateKeys(value, name, keys);
}

NamedKeys namedKeys() {
  NamedKeys keys;
  namespace fs = std::filesystem;
  for (const char* folder : {"game", "sdk", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOURCE_TREE) / folder)) {
      if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") addCodeKeys(entry.path(), keys);
    }
  }
  for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ASSETS)) {
    if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "label") continue;
    auto json = nlohmann::json::parse(fileText(entry.path()), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << entry.path();
    addTemplateKeys(json, entry.path().filename().string(), keys);
  }
  return keys;
}

TEST(LabelTables, HoldEveryKeyNamedInTheCodeOrATemplate) {
  const NamedKeys keys = namedKeys();
  // The search must see the lookups it is meant to check, in code and in templates of both kinds.
  for (const char* place : {"G1_Pondro_Gameover.cpp", "G1_Pondro_Setting.cpp", "G1_Pondro_PropListShow.cpp",
                            "G1_Pondro_Loading.json", "yinsiConfirm.json", "TesmerSDK_verified.cpp"}) {
    EXPECT_TRUE(keys.places.contains(place)) << place;
  }
  EXPECT_TRUE(keys.game.contains("setting"));  // through a named constant
  EXPECT_TRUE(keys.game.contains("tour_timeout"));
  EXPECT_GE(keys.game.size(), 40u);

  for (const char* language : {"zh", "en"}) {
    const Table table = readTable(language);
    for (const std::string& key : keys.game) EXPECT_TRUE(table.contains(key)) << language << ": " << key;
    // A key completed at run time ("album_name_" + code, "props_text_" + prop) is checked whole
    // by the tests of its feature; here its fixed start must begin some key of the table.
    for (const std::string& prefix : keys.gamePrefixes) {
      auto after = table.lower_bound(prefix);
      EXPECT_TRUE(after != table.end() && after->first.starts_with(prefix)) << language << ": " << prefix << "…";
    }
  }
  EXPECT_FALSE(keys.sdk.empty());
  for (const std::string& key : keys.sdk) EXPECT_TRUE(TesmerSDK_Texts::Has(key)) << "SDK: " << key;
}

class ShippedLabels : public WorldTest {
 protected:
  void SetUp() override { world.service<eng::Resources>().setRoots({SOURCE_ASSETS}); }
};

TEST_F(ShippedLabels, ReadWithTheirParametersInEachLanguage) {
  I18n::setLanguage("zh");
  EXPECT_EQ(I18n::getString("revive_tips", {"90"}), "复活后增加 90 秒");
  EXPECT_EQ(I18n::getString("sign_day", {"3"}), "第3天");
  I18n::setLanguage("en");
  EXPECT_EQ(I18n::getString("revive_tips", {"90"}), "Revive for 90 more seconds");
  EXPECT_EQ(I18n::getString("store_video_coin", {"200"}), "Watch a video for 200 coins");
  EXPECT_EQ(I18n::getString("props_text_upset"), "Shuffle");
  EXPECT_FALSE(log.contains("G1_Pondro_i18nMgr", eng::LogLevel::Warning));
}

}  // namespace
