// The game's label tables as shipped: the same keys in both languages, with the same
// placeholders, and every key that the game's code and its panels and screens name.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/assets/Resources.h"
#include "game/meta/G1_Pondro_i18nMgr.h"
#include "support/WorldFixture.h"

namespace {

using I18n = G1_Pondro_i18nMgr;
using Table = std::map<std::string, std::string>;

// The keys the game asks for: in code, then by the panel and screen that shows them.
const char* const kUsedKeys[] = {
    // code
    "notcoin",
    "tour_timeout",
    "toast_get_success",
    "btn_free2",
    "levelx",
    "setting",
    "props_text_hint",
    "props_text_upset",
    "props_text_bomb",
    "no_video",
    // loading and home screens
    "game_title",
    "loading",
    "health_advice",
    "btn_play",
    "btn_turntable",
    "btn_store",
    // board: pause title, props
    "pause",
    "props_desc_hint",
    "props_desc_upset",
    "props_desc_bomb",
    // level result
    "win_title",
    "fail_title",
    "stars_got",
    "gift_progress",
    "btn_next",
    "btn_restart",
    "btn_home",
    "btn_revive_coin",
    "btn_revive_video",
    "revive_tips",
    // reward panels and the prop offer
    "award_title",
    "gift_box_title",
    "btn_get",
    "btn_double",
    "prop_buy_coin",
    "prop_buy_video",
    // coins
    "coin",
    "coin_count",
    // daily sign-in
    "sign_title",
    "sign_day",
    "btn_sign",
    "btn_sign_video",
    "signed",
    // prize wheel
    "turntable_title",
    "btn_free_spin",
    "btn_video_spin",
    // lucky box
    "lucky_box",
    "lucky_box_tips",
    "btn_free",
    // store
    "store_title",
    "store_video_coin",
    "btn_watch",
    // settings, prop list, album
    "music",
    "sound",
    "vibration",
    "btn_resume",
    "btn_album",
    "btn_prop_list",
    "prop_list_title",
    "prop_count",
    "album_title",
    // dialogs
    "btn_ok",
    "btn_cancel",
    "btn_close",
    "btn_back",
};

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

TEST(LabelTables, HoldEveryKeyTheGameUses) {
  for (const char* language : {"zh", "en"}) {
    const Table table = readTable(language);
    for (const char* key : kUsedKeys) EXPECT_TRUE(table.contains(key)) << language << ": " << key;
  }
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
