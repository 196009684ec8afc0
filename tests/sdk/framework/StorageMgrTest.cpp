/*
 * Checks the storage manager from both sides: calls go in through TesmerSDK_StorageMgr, and the
 * outcome is read back from the raw eng::Prefs entries, the JSON index under "allKey" and the
 * events raised. The fixture registers its listeners before a test body runs, so `events` holds
 * names in the order of delivery, and tests clear it before the step they are about. The index
 * pairs a listed key with a type tag, which decides how FixedKey parses a text. Getters and
 * setters given false as their last argument use the key without the game name in front.
 */
#include "sdk/framework/TesmerSDK_StorageMgr.h"

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalEventValue.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageObjects.h"
#include "support/WorldFixture.h"

namespace {

using Events = std::vector<std::string>;

constexpr const char* S = "ON_STORAGE_CHANGE";
constexpr const char* Coin = "ON_COIN_CHANGE";

// A record as the game keeps them: members in declaration order.
struct Archive {
  int level = 0;
  std::string name;
  std::vector<int> cells;
};
// ordered_json keeps members in the order they are inserted; the plain json type would sort them
// by name and put cells before level.
void to_json(nlohmann::ordered_json& json, const Archive& archive) {
  json = {{"level", archive.level}, {"name", archive.name}, {"cells", archive.cells}};
}
// at throws for a missing member and get_to for one of the wrong kind. Those errors mark a text
// that is not an Archive, and GetObject then answers with its default.
void from_json(const nlohmann::ordered_json& json, Archive& archive) {
  json.at("level").get_to(archive.level);
  json.at("name").get_to(archive.name);
  json.at("cells").get_to(archive.cells);
}

// Notes every storage, coin and settings event in order.
class StorageTest : public WorldTest {
 protected:
  void SetUp() override {
    for (const char* name :
         {S, Coin, TesmerSDK_GlobalEventValue::musTogChange, TesmerSDK_GlobalEventValue::soundTogChange,
          TesmerSDK_GlobalEventValue::vibrateTogChange, TesmerSDK_GlobalEventValue::audioVolChange}) {
      TesmerSDK_EventCenter::GetInstance()->AddEventListener(name, [this, name] { events.push_back(name); });
    }
  }

  TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }
  // "<absent>" tells an index that was never written, or was deleted, from an empty one, which is
  // stored as "{}".
  std::string index() { return prefs().getString("allKey", "<absent>"); }

  Events events;
};

TEST_F(StorageTest, AFirstReadStoresTheDefaultListsTheKeyAndRaisesOnce) {
  // Reading a missing key with a default is also a write: the default is stored and the key
  // listed, and the two together raise one change.
  EXPECT_TRUE(storage().GetBool("Key_Sound", true, false));
  EXPECT_EQ(prefs().getString("Key_Sound"), "1");
  EXPECT_EQ(index(), R"({"Key_Sound":"bool"})");
  EXPECT_EQ(events, Events{S});

  events.clear();
  EXPECT_EQ(storage().GetInt("lives", 3, false), 3);
  EXPECT_EQ(storage().GetFloat("Key_AudioVol", 1, false), 1.0f);
  EXPECT_EQ(storage().GetString("name", "pondro", false), "pondro");
  EXPECT_EQ(prefs().getInt("lives"), 3);
  EXPECT_EQ(prefs().getFloat("Key_AudioVol"), 1.0f);
  EXPECT_EQ(prefs().getString("name"), "pondro");
  EXPECT_EQ(events, (Events{S, S, S})) << "reads raise no topic events";

  // Without a default the key still enters the index, though the store holds no value for it.
  EXPECT_EQ(storage().GetString("free text", std::nullopt, false), "");
  EXPECT_FALSE(prefs().hasKey("free text")) << "no default, nothing stored";
  EXPECT_EQ(index(),
            R"({"Key_Sound":"bool","lives":"int","Key_AudioVol":"float","name":"string","free text":"string"})");
}

TEST_F(StorageTest, TheKeyIsListedBeforeTheDefaultIsStored) {
  std::vector<bool> storedWhenAnnounced;
  // The listener notes at each change whether the value is there yet. GetInt lists the key, which
  // raises the change, and only then stores 5, so the note is false; GetObject stores first, so it
  // is true. Deleting all keys in between raises nothing, or there would be a third entry.
  TesmerSDK_EventCenter::GetInstance()->AddEventListener(S,
                                                         [&] { storedWhenAnnounced.push_back(prefs().hasKey("k")); });
  storage().GetInt("k", 5, false);
  storage().DelateAllKey();
  storage().GetObject<Archive>("k", Archive{}, false);
  EXPECT_EQ(storedWhenAnnounced, (std::vector<bool>{false, true})) << "an object read lists the key last";
}

TEST_F(StorageTest, NothingIsWrittenUntilAKeyIsListed) {
  EXPECT_FALSE(storage().JudgeHasKey("Key_Gold", false));
  EXPECT_TRUE(storage().GetAllKey().empty());
  EXPECT_EQ(storage().GetValInBuriedPointInfo("string", "Key_Gold"), "");
  EXPECT_EQ(index(), "<absent>");
  EXPECT_TRUE(events.empty());
}

TEST_F(StorageTest, PrefixedKeysStartWithTheGameName) {
  storage().SetString("k", "before start-up");
  EXPECT_EQ(prefs().getString("YouGameNamek"), "before start-up");
  TesmerSDK_GlobalValue::GameName = "G1_Pondro";
  storage().SetInt("checkinData_checkCount", 3);
  storage().SetInt("checkinData_checkCount", 4, false);
  EXPECT_EQ(prefs().getInt("G1_PondrocheckinData_checkCount"), 3);
  EXPECT_EQ(prefs().getInt("checkinData_checkCount"), 4);
  EXPECT_TRUE(storage().JudgeHasKey("checkinData_checkCount"));
  // The game name is looked up at each call, so after the change this asks for "G1_Pondrok", and
  // the value saved earlier under "YouGameNamek" is not found.
  EXPECT_FALSE(storage().JudgeHasKey("k"));
  EXPECT_EQ(storage().GetAllKey(), (TesmerSDK_KeyIndex{{"YouGameNamek", "string"},
                                                       {"G1_PondrocheckinData_checkCount", "int"},
                                                       {"checkinData_checkCount", "int"}}));
}

TEST_F(StorageTest, ATagIsFixedWhenTheKeyFirstEntersTheIndex) {
  // A read is enough to fix the tag at string; the int and float writes that follow change the
  // value and raise their events but leave the entry alone.
  storage().GetString("k", std::nullopt, false);
  storage().SetInt("k", 5, false);
  storage().SetFloat("k", 0.5f, false);
  EXPECT_EQ(storage().GetAllKey(), (TesmerSDK_KeyIndex{{"k", "string"}}));
  EXPECT_EQ(prefs().getFloat("k"), 0.5f) << "the value itself is written as given";
  EXPECT_EQ(events, (Events{S, S, S}));
}

TEST_F(StorageTest, BoolsAreStoredAsOneOrZeroAndReadFromWordsToo) {
  storage().SetBool("k", false, false);
  EXPECT_EQ(prefs().getString("k"), "0");
  EXPECT_FALSE(storage().GetBool("k", true, false));
  storage().SetBool("k", true, false);
  EXPECT_EQ(prefs().getString("k"), "1");

  // Words count in any mix of cases, but the digit must stand alone: "tRuE" is true, " 1" is not.
  // A text that is neither, such as "yes", reads as false and not as the default.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"1", true},    {"0", false}, {"TRUE", true}, {"  false\t", false}, {"tRuE", true},
      {"yes", false}, {"", false},  {" 1", false},  {"2", false},         {"truex", false},
  };
  for (const auto& [text, expected] : cases) {
    storage().SetString("k", text, false);
    // The default passed is the opposite of the expected answer, so a read that fell back on it
    // would fail.
    EXPECT_EQ(storage().GetBool("k", !expected, false), expected) << '"' << text << '"';
  }
  prefs().setInt("k", 1);
  EXPECT_TRUE(storage().GetBool("k", true, false)) << "a value of another kind reads as the default";
  EXPECT_FALSE(storage().GetBool("k", false, false));
}

TEST_F(StorageTest, TheInspectorShowsValuesByTagWithoutTouchingTheIndex) {
  // These values are written past the manager, so an index entry can come only from the calls
  // under test.
  prefs().setString("word", "TRUE");
  prefs().setString("one", "1");
  prefs().setInt("count", -42);
  prefs().setFloat("volume", 0.5f);
  prefs().setString("text", "hi");
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"bool", "word", "False"},  {"bool", "one", "True"},  {"bool", "absent", "False"}, {"int", "count", "-42"},
      {"float", "volume", "0.5"}, {"string", "text", "hi"}, {"string", "absent", ""},    {"", "text", ""},
      {"long", "count", ""},      {"int", "absent", "0"},
  };
  for (const auto& [tag, key, shown] : cases) {
    EXPECT_EQ(storage().GetValInBuriedPointInfo(tag, key), shown) << tag << " " << key;
  }
  // The inspector showed this same text as False, since "1" is what it shows as True and a word is
  // not. This GetBool is also the first call here that lists a key, which is why the index below
  // holds "word" alone.
  EXPECT_TRUE(storage().GetBool("word", false, false)) << "yet a boolean word reads as true";
  EXPECT_EQ(index(), R"({"word":"bool"})");
}

struct FixCase {
  std::string key;
  std::string tag;
  std::string text;
  std::string shownAfter;
  Events events;
};

TEST_F(StorageTest, FixedKeyParsesByTagAndAnnouncesTheChangeEvenWhenTheTextIsRefused) {
  // The rows share one store, so a refused text shows what an earlier row left: "abc" leaves the
  // volume at 0.25. An accepted text raises the change for the write and again at the end, with
  // the key's topic, if it has one, in between; a refused text lacks just the first. The number
  // 2147483648 is one above the largest int, and "1" is refused as a bool here although GetBool
  // reads it as true.
  const std::vector<FixCase> cases = {
      {"Key_AudioVol", "float", "0.25", "0.25", {S, "audioVolChange", S}},
      {"Key_AudioVol", "float", "abc", "0.25", {"audioVolChange", S}},
      {"Key_AudioVol", "float", "inf", "0.25", {"audioVolChange", S}},
      {"Key_BgMusic", "bool", " FALSE ", "False", {S, "musTogChange", S}},
      {"Key_BgMusic", "bool", "1", "False", {"musTogChange", S}},
      {"Key_Sound", "bool", "true", "True", {S, "soundTogChange", S}},
      {"Key_Vibrate", "bool", "False", "False", {S, "vibrateTogChange", S}},
      {"Key_Vibrate_Force", "int", " -12 ", "-12", {S, S}},
      {"Key_Vibrate_Force", "int", "+3", "3", {S, S}},
      {"Key_Vibrate_Force", "int", "abc", "3", {S}},
      {"Key_Vibrate_Force", "int", "2147483648", "3", {S}},
      {"Key_Vibrate_Force", "int", "1.5", "3", {S}},
      {"Key_Vibrate_Force", "int", "+-4", "3", {S}},
      {"nickname", "string", " any text ", " any text ", {S, S}},
  };
  for (const auto& fix : cases) {
    // FixedKey passes over unlisted keys, so the key is listed first, and the events from that are
    // cleared away.
    storage().AddKey(fix.key, fix.tag);
    events.clear();
    storage().FixedKey(fix.key, fix.text);
    EXPECT_EQ(storage().GetValInBuriedPointInfo(fix.tag, fix.key), fix.shownAfter) << fix.key << " " << fix.text;
    EXPECT_EQ(events, fix.events) << fix.key << " " << fix.text;
  }
  EXPECT_TRUE(log.contains("\"abc\" is not a valid int for \"Key_Vibrate_Force\"", eng::LogLevel::Warning));
}

TEST_F(StorageTest, FixedKeyOnTheBalanceRereadsTheCoinsAndIgnoresUnlistedKeys) {
  storage().GetString("Key_Gold", "0", false);
  events.clear();
  storage().FixedKey("Key_Gold", "120");
  EXPECT_EQ(prefs().getString("Key_Gold"), "120");
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 120);
  EXPECT_EQ(events, (Events{S, S, Coin, S})) << "the write, the re-read, the coins, the storage";

  events.clear();
  // Key_Sound has no index entry and so no tag to parse by; the text is neither stored nor
  // announced.
  storage().FixedKey("Key_Sound", "false");
  EXPECT_FALSE(prefs().hasKey("Key_Sound"));
  EXPECT_TRUE(events.empty());
}

TEST_F(StorageTest, DeletingAListedKeyUnlistsItAndAnnouncesItsTopic) {
  storage().GetBool("Key_Sound", true, false);
  prefs().setString("unlisted", "x");
  events.clear();

  // When left out, DelateKey's prefix flag is false, the reverse of the setters, so this removes
  // the bare key.
  storage().DelateKey("unlisted");
  EXPECT_FALSE(prefs().hasKey("unlisted"));
  EXPECT_TRUE(events.empty()) << "an unlisted key goes silently";

  storage().DelateKey("Key_Sound");
  EXPECT_FALSE(prefs().hasKey("Key_Sound"));
  EXPECT_EQ(index(), "{}");
  EXPECT_EQ(events, (Events{"soundTogChange", S}));

  TesmerSDK_GlobalValue::GameName = "G1_Pondro";
  storage().SetBool("Key_BgMusic", false);
  events.clear();
  storage().DelateKey("Key_BgMusic", true);
  EXPECT_FALSE(prefs().hasKey("G1_PondroKey_BgMusic"));
  EXPECT_EQ(events, (Events{"musTogChange", S})) << "the topic is chosen by the key as passed";

  events.clear();
  storage().DelateKey("never there", false);
  EXPECT_TRUE(events.empty());
}

TEST_F(StorageTest, WipingTheStoreAnnouncesEverythingAfterTheCoinReread) {
  storage().SetString("Key_Gold", "500", false);
  storage().SetBool("Key_BgMusic", false, false);
  // Loads 500 into the coin data, which would go on holding it after the wipe if the coins were
  // not read again.
  TesmerSDK_CoinData::OnInit();
  ASSERT_EQ(TesmerSDK_CoinData::coin(), 500);
  events.clear();

  storage().DelateKey();
  // The re-read after the wipe finds no Key_Gold, so it stores "0" and lists the key again. That
  // raises the first change in this list and is why the wiped store still holds one key.
  EXPECT_EQ(events, (Events{S, Coin, "soundTogChange", "musTogChange", "vibrateTogChange", "audioVolChange", S}));
  EXPECT_EQ(TesmerSDK_CoinData::coin(), 0);
  EXPECT_EQ(prefs().getString("Key_Gold"), "0");
  EXPECT_FALSE(prefs().hasKey("Key_BgMusic"));
  EXPECT_EQ(index(), R"({"Key_Gold":"string"})");

  events.clear();
  // Unlike DelateKey without a key, this neither reads the coins again nor announces anything, so
  // the index itself stays gone.
  storage().DelateAllKey();
  EXPECT_FALSE(prefs().hasKey("Key_Gold"));
  EXPECT_EQ(index(), "<absent>");
  EXPECT_TRUE(events.empty());
}

TEST_F(StorageTest, AListenerThatReadsStorageIsNotRaisedAgainByItsOwnReads) {
  // As a key list does that rebuilds itself on every change: each typed read raises the change
  // once more, inside its delivery.
  std::vector<int32_t> seen;
  // If the change raised by this read were delivered, the listener would call itself without end.
  // It is dropped, so one outer change adds one entry to `seen`.
  TesmerSDK_EventCenter::GetInstance()->AddEventListener(S, [&] { seen.push_back(storage().GetInt("level")); });
  storage().SetInt("level", 3);
  storage().SetInt("level", 4);
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(events, (Events{S, S}));

  // Raises one after the other keep their order.
  storage().GetString("Key_Gold", "0", false);
  events.clear();
  storage().FixedKey("Key_Gold", "120");
  // The order is the same as without the reading listener: a raise is dropped while its own event
  // is being delivered, not when it comes after that delivery.
  EXPECT_EQ(events, (Events{S, S, Coin, S}));
  events.clear();
  storage().DelateKey();
  EXPECT_EQ(events, (Events{S, Coin, "soundTogChange", "musTogChange", "vibrateTogChange", "audioVolChange", S}));

  int nestingWarnings = 0;
  for (const auto& line : log.lines()) nestingWarnings += line.text.find("raised again") != std::string::npos;
  EXPECT_EQ(nestingWarnings, 1) << "logged once, not on every drop";
}

TEST_F(StorageTest, TheIndexIsWrittenWholeAndABrokenOneReadsAsEmpty) {
  storage().SetAllKey({{"b", "int"}, {"a", "bool"}});
  EXPECT_EQ(index(), R"({"b":"int","a":"bool"})");
  EXPECT_EQ(storage().GetAllKey(), (TesmerSDK_KeyIndex{{"b", "int"}, {"a", "bool"}}));

  // Copying a document this deep once overflowed the stack, on every start, on the first read.
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const std::string& broken : {std::string("[1,2]"), std::string("{\"a\":"), std::string("plain text"), deep}) {
    prefs().setString("allKey", broken);
    EXPECT_TRUE(storage().GetAllKey().empty()) << broken.substr(0, 20);
    // An index read as empty has no entry for c, so this read lists the key and writes a new index
    // over the broken text.
    EXPECT_EQ(storage().GetInt("c", 1, false), 1);
    EXPECT_EQ(index(), R"({"c":"int"})") << "the next new key starts a fresh index";
  }
  EXPECT_TRUE(log.contains("\"allKey\" does not hold a JSON object (not an object); read as an empty index",
                           eng::LogLevel::Warning));
  EXPECT_TRUE(log.contains("\"allKey\" does not hold a JSON object (arrays and objects nest deeper than 256 levels)",
                           eng::LogLevel::Warning));

  log.clear();
  prefs().setString("allKey", "[]");
  for (int i = 0; i < 3; ++i) storage().GetBool("c", false, false);
  EXPECT_EQ(log.lines().size(), 1u) << "one warning for a broken index, not one per call";
}

TEST_F(StorageTest, TheIndexIsBoundedInSizeAndInEntries) {
  // A valid index of more text than an index may have, or of members that are no type tags,
  // reads as empty, and the first new key replaces it.
  std::string oversized = "{";
  // Entries are added until the text passes the limit, and then the brace is closed. The result is
  // valid JSON, so its size is the one ground for refusing it.
  for (size_t i = 0; oversized.size() <= TesmerSDK_StorageMgr::kMaxIndexBytes; ++i) {
    oversized += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"int\"";
  }
  oversized += "}";
  // A single member that is no tag, the 5, makes the whole index read as empty, the valid "a"
  // included.
  for (const std::string& unusable : {oversized, std::string(R"({"a":"int","v":5})")}) {
    prefs().setString("allKey", unusable);
    EXPECT_TRUE(storage().GetAllKey().empty());
    EXPECT_EQ(storage().GetInt("c", 1, false), 1);
    EXPECT_EQ(index(), R"({"c":"int"})");
  }
  EXPECT_TRUE(log.contains("\"allKey\" does not hold a JSON object (the text is", eng::LogLevel::Warning));
  EXPECT_TRUE(log.contains("(a member that is no type tag)", eng::LogLevel::Warning));

  // A full index, or a key longer than a listed key may be, lists nothing more; the value is
  // stored all the same, and the refusal is said once.
  TesmerSDK_KeyIndex full;
  for (size_t i = 0; i < TesmerSDK_StorageMgr::kMaxIndexEntries; ++i) full.emplace_back("k" + std::to_string(i), "int");
  storage().SetAllKey(full);
  log.clear();
  storage().SetInt("one more", 5, false);
  storage().SetInt("and another", 6, false);
  EXPECT_EQ(storage().GetAllKey(), full);
  EXPECT_EQ(prefs().getInt("and another"), 6);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("the index is full at 1024 keys; the key is kept but not listed", eng::LogLevel::Warning));

  // This clears the index too, so the next key is refused for its length, one byte over the limit,
  // and not for want of room.
  prefs().deleteAll();
  storage().SetString(std::string(TesmerSDK_StorageMgr::kMaxIndexedKeyBytes + 1, 'x'), "v", false);
  EXPECT_EQ(index(), "<absent>");
}

TEST_F(StorageTest, AnUnusableValueIsReportedOncePerKeyAndValue) {
  prefs().setString("archive", "[");
  for (int i = 0; i < 3; ++i) storage().GetObject<Archive>("archive", std::nullopt, false);
  EXPECT_EQ(log.lines().size(), 1u) << "a reader called on every frame says it once";
  // The text "]" is new under "archive" and then new under "record", which takes the count from
  // one line to three.
  prefs().setString("archive", "]");
  storage().GetObject<Archive>("archive", std::nullopt, false);
  prefs().setString("record", "]");
  storage().GetObject<Archive>("record", std::nullopt, false);
  EXPECT_EQ(log.lines().size(), 3u) << "another value, or another key, is said again";
}

TEST_F(StorageTest, ObjectsAreKeptAsCompactJsonInDeclarationOrder) {
  // An object is listed with the tag string, because its JSON text is what the store holds.
  storage().SetObject("archive", Archive{7, "board", {1, -1, 2}}, false);
  EXPECT_EQ(prefs().getString("archive"), R"({"level":7,"name":"board","cells":[1,-1,2]})");
  EXPECT_EQ(storage().GetAllKey(), (TesmerSDK_KeyIndex{{"archive", "string"}}));
  auto archive = storage().GetObject<Archive>("archive", std::nullopt, false);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->level, 7);
  EXPECT_EQ(archive->cells, (std::vector<int>{1, -1, 2}));

  EXPECT_FALSE(storage().GetObject<Archive>("none", std::nullopt, false));
  EXPECT_EQ(prefs().getString("none"), "null") << "an absent default is stored as null";
  EXPECT_EQ(storage().GetObject<std::vector<int>>("list", std::vector<int>{4}, false), std::vector<int>{4});
  EXPECT_EQ(prefs().getString("list"), "[4]");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StorageTest, AnObjectThatDoesNotParseReadsAsTheDefault) {
  Archive fallback{1, "fallback", {}};
  const std::string deep =
      R"({"level":1,"name":"x","cells":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The texts fail in different ways: cut short, a member of the wrong kind, no object at all,
  // nested too deep, and two with a number no int can hold, of which -3e9 sits inside the array.
  // Converting such a floating-point number to int is undefined in C++, so it has to be caught
  // before from_json reaches it, in nested values as well.
  for (const std::string& text : {std::string("{\"level\":"), std::string(R"({"level":"seven","name":"x","cells":[]})"),
                                  std::string("[]"), deep, std::string(R"({"level":5.5e53,"name":"x","cells":[]})"),
                                  std::string(R"({"level":1,"name":"x","cells":[-3e9]})")}) {
    prefs().setString("archive", text);
    auto archive = storage().GetObject<Archive>("archive", fallback, false);
    ASSERT_TRUE(archive) << text.substr(0, 20);
    EXPECT_EQ(archive->name, "fallback") << text.substr(0, 20);
    EXPECT_EQ(prefs().getString("archive"), text) << "the stored text is left as it is";
  }
  EXPECT_TRUE(log.contains("the text under \"archive\" is not the object asked for (arrays and objects nest deeper",
                           eng::LogLevel::Warning));
  EXPECT_TRUE(log.contains("(it holds -3000000000.0, beyond what a record's numbers may be)", eng::LogLevel::Warning))
      << "no number is converted to an integer that cannot hold it";
}

}  // namespace
