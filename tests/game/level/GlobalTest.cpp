// The game's persisted keys as the preference store holds them, both ways, and what the game
// reads when the stored value has been tampered with.
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "support/WorldFixture.h"

namespace {

using Global = G1_Pondro_Global;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These pointers convert to std::string wherever a helper takes a key, so the tests and the tables
// below name a key exactly as the game does.
constexpr const char* kLevel = Global::localKey::LEVEL;
constexpr const char* kProps = Global::localKey::LEVEL_MODE_PROP_NUM;
constexpr const char* kStar = Global::localKey::STAR;
constexpr const char* kDressUp = Global::localKey::ROOM_DRESS_UP_COIN;

// Flattens the record in the order curStar, configIndex, goalStar, so {12, 0, 1500} becomes
// "12/0/1500". One comparison then covers three fields, and CorruptCase can hold its expected
// result as a plain string.
std::string text(const Global::GiftBoxData& data) {
  return std::to_string(data.curStar) + "/" + std::to_string(data.configIndex) + "/" + std::to_string(data.goalStar);
}

// The set has already sorted the codes and dropped duplicates, so {7, 3, 7} comes out as "[3,7]"
// and an empty set as "[]".
std::string text(const std::set<int32_t>& codes) {
  std::string joined;
  // The separator is chosen while joined still lacks the new code: nothing before the first one, a
  // comma before the later ones.
  for (int32_t code : codes) joined += (joined.empty() ? "" : ",") + std::to_string(code);
  return "[" + joined + "]";
}

// Keeps the order of the vector, unlike the overload for codes, so a change in the order of the
// days shows up as a difference.
std::string text(const std::vector<std::string>& days) {
  std::string joined;
  for (const auto& day : days) joined += (joined.empty() ? "" : ",") + day;
  return "[" + joined + "]";
}

// Goes around Global straight to the preference store, the key index and the log, so a test can
// check what a call left behind as well as what it returned.
class GlobalTest : public WorldTest {
 protected:
  eng::Prefs& prefs() { return world.service<eng::Prefs>(); }

  // The stored value as a text: a text as it stands, a number as "int N", nothing as "absent".
  std::string raw(const std::string& key) {
    // The kind is part of the result: an integer 2 reads "int 2" while the text "2" reads "2", so
    // a value saved as the wrong kind fails the comparison.
    auto value = prefs().find(key);
    if (!value) return "absent";
    if (auto* number = std::get_if<int32_t>(&*value)) return "int " + std::to_string(*number);
    if (auto* number = std::get_if<float>(&*value)) return "float " + std::to_string(*number);
    // Only a text is left at this point. A further kind added to Prefs::Value would make this get
    // throw std::bad_variant_access instead of being misreported.
    return std::get<std::string>(*value);
  }

  // Looks the key up in the storage manager's index, which is separate from the store: a key can
  // be listed without a value, and a value can be stored without being listed.
  std::string tag(const std::string& key) {
    for (const auto& [listed, type] : TesmerSDK_StorageMgr::GetInstance()->GetAllKey()) {
      if (listed == key) return type;
    }
    return "unlisted";
  }

  // Writes by the kind the variant holds and skips Global, so no check or envelope is applied to
  // the value. It handles integers and texts; a float would throw in std::get.
  void store(const std::string& key, const eng::Prefs::Value& value) {
    if (auto* number = std::get_if<int32_t>(&value)) {
      prefs().setInt(key, *number);
    } else {
      prefs().setString(key, std::get<std::string>(value));
    }
  }

  size_t warningsAbout(const std::string& key) const {
    size_t count = 0;
    // The key is searched for with its quotes, so a key that is merely part of a longer one is not
    // counted. Each comparison adds 0 or 1 to the count.
    for (const auto& line : log.lines()) {
      count += line.level == eng::LogLevel::Warning && line.text.find("\"" + key + "\"") != std::string::npos;
    }
    return count;
  }
};

TEST_F(GlobalTest, CountersAndTheInventoryAreStoredInTheEnvelope) {
  // Adding 0 is how the tests read the level, but it is not a pure read: the next line finds the
  // default 1 already stored.
  EXPECT_EQ(Global::addLevel(0), 1) << "a fresh install is on level 1";
  EXPECT_EQ(raw(kLevel), R"({"v":5,"data":"1"})") << "read and written back";
  EXPECT_EQ(Global::addLevel(1), 2);
  EXPECT_EQ(raw(kLevel), R"({"v":5,"data":"2"})");
  EXPECT_EQ(Global::addStar(35), 35);
  EXPECT_EQ(raw(kStar), R"({"v":5,"data":"35"})");

  EXPECT_EQ(Global::getPropNumByKey("hint", 0), 100);
  EXPECT_EQ(raw(kProps), "absent") << "the inventory is stored only after its first change";
  // The default of 100 less one gives 99, and this change is what creates the record.
  EXPECT_EQ(Global::getPropNumByKey("hint", -1), 99);
  // The inventory is itself a JSON text inside the envelope's data, hence the escaped quotes.
  EXPECT_EQ(raw(kProps), R"({"v":5,"data":"{\"hint\":99}"})");
  // 100 - 250 would be -150; the count stops at 0, and that 0 is stored, so the prop does not fall
  // back to its default of 100 later.
  EXPECT_EQ(Global::getPropNumByKey("bomb", -250), 0) << "never below 0";
  // Unlike hint and bomb this prop starts at 0, and reading it adds no entry to the record checked
  // below.
  EXPECT_EQ(Global::getPropNumByKey("next", 0), 0);
  EXPECT_EQ(raw(kProps), R"({"v":5,"data":"{\"hint\":99,\"bomb\":0}"})");

  EXPECT_EQ(tag(kLevel), "string") << "every envelope read enters the key index";
  EXPECT_EQ(tag(kProps), "string");
}

TEST_F(GlobalTest, RecordsAreStoredUnprefixedThroughTheStorage) {
  EXPECT_EQ(text(Global::getGiftBoxData(0)), "0/0/1500");
  EXPECT_EQ(raw(Global::GIFT_BOX_RECORD_KEY), "absent") << "reading the gift box never writes it";
  // The argument is added to curStar: 0 + 12 = 12. A change other than 0 is what makes the record
  // appear in the store.
  EXPECT_EQ(text(Global::getGiftBoxData(12)), "12/0/1500");
  EXPECT_EQ(raw(Global::GIFT_BOX_RECORD_KEY), R"({"curStar":12,"configIndex":0,"goalStar":1500})");
  Global::setGiftBoxData({3, 4, 1500});
  EXPECT_EQ(raw(Global::GIFT_BOX_RECORD_KEY), R"({"curStar":3,"configIndex":4,"goalStar":1500})");

  EXPECT_EQ(Global::getLuckyBox(0, false), -1) << "a new player's lucky box is free";
  // With true the box is claimed and the countdown starts again at 600, whatever was left of it.
  EXPECT_EQ(Global::getLuckyBox(0, true), 600);
  EXPECT_EQ(raw(Global::LUCKY_BOX_RECORD_KEY), "int 600");
  // The first argument is taken off the countdown, 600 - 1 = 599, and the result is saved at once
  // as an integer.
  EXPECT_EQ(Global::getLuckyBox(1, false), 599);
  EXPECT_EQ(raw(Global::LUCKY_BOX_RECORD_KEY), "int 599");
  EXPECT_EQ(tag(Global::LUCKY_BOX_RECORD_KEY), "int");

  EXPECT_THAT(Global::getSignData(true), ElementsAre(MO_Tool::getTodayDate()));
  EXPECT_EQ(raw(Global::SIGN_RECORD_KEY), "[\"" + MO_Tool::getTodayDate() + "\"]");

  // The first call reports 1 and leaves 2 in the store, so the answer changes on the second call.
  // A caller that needs the first answer has to keep it.
  EXPECT_EQ(Global::checkGameVersion(), 1);
  EXPECT_EQ(raw(Global::LOCAL_VERSION_RECORD_KEY), "int 2");
  EXPECT_EQ(Global::checkGameVersion(), 2);
  EXPECT_EQ(Global::getDressUpCoin(), 2);
  EXPECT_EQ(raw(kDressUp), "int 2");

  // setLocal puts GameName before the key, so the name has to be set before the call. The records
  // above are found under their bare keys.
  TesmerSDK_GlobalValue::GameName = "G1_Pondro";
  Global::setLocal("album_old_tips_first_show", "true");
  EXPECT_EQ(raw("G1_Pondroalbum_old_tips_first_show"), "true") << "with the game-name prefix";
}

TEST_F(GlobalTest, ReadsWhatTheStoreHoldsWhenWrittenByHand) {
  prefs().setString(kLevel, R"({"v":5,"data":"7"})");
  prefs().setString(kStar, R"({"v":5,"data":12})");
  prefs().setString(kProps, R"({"v":5,"data":"{\"hint\":3,\"bomb\":0}"})");
  prefs().setString(Global::GIFT_BOX_RECORD_KEY, R"({"curStar":40,"configIndex":2,"goalStar":1500})");
  // A negative countdown is a valid value here, so it has to come back unchanged and without a
  // warning.
  prefs().setInt(Global::LUCKY_BOX_RECORD_KEY, -75);
  prefs().setString(Global::SIGN_RECORD_KEY, R"(["2026-03-01","2026-03-02"])");
  // Today's date under this key means the free turn has been used, which is why isFreeTurnTable is
  // false below.
  prefs().setString(Global::TURNTABLE_FREE_DAY_KEY, MO_Tool::getTodayDate());
  prefs().setInt(kDressUp, 9);

  EXPECT_EQ(Global::addLevel(0), 7);
  EXPECT_EQ(Global::addStar(0), 12) << "a number in the envelope reads as well as its text";
  EXPECT_EQ(Global::getPropNumByKey("hint", 0), 3);
  EXPECT_EQ(Global::getPropNumByKey("bomb", 0), 0);
  // The stored inventory has no entry for this prop, so its own default applies while hint and
  // bomb keep their stored counts.
  EXPECT_EQ(Global::getPropNumByKey("upset", 0), 100);
  EXPECT_EQ(text(Global::getGiftBoxData(0)), "40/2/1500");
  EXPECT_EQ(Global::getLuckyBox(0, false), -75) << "the countdown keeps falling while nobody claims";
  EXPECT_THAT(Global::getSignData(false), ElementsAre("2026-03-01", "2026-03-02"));
  EXPECT_FALSE(Global::isFreeTurnTable());
  EXPECT_EQ(Global::getDressUpCoin(), 9);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(GlobalTest, TheEnvelopeHelpersGiveTheDataAsTextOrAsJson) {
  Global::setLinkLocal("k", "{\"a\":1}");
  EXPECT_EQ(raw("k"), R"({"v":5,"data":"{\"a\":1}"})");
  // With false the data comes back unescaped, ready to be parsed. With true, as on the next line,
  // it stays a JSON string literal with its outer quotes and backslashes.
  EXPECT_EQ(Global::getLinkLocal("k", false), R"({"a":1})");
  EXPECT_EQ(Global::getLinkLocal("k", true), R"("{\"a\":1}")");
  EXPECT_EQ(Global::getLinkLocal("absent", false), "");
  // The lookup that found nothing has still entered the key in the index.
  EXPECT_EQ(tag("absent"), "string");

  Global::SetString("plain", "x");
  EXPECT_EQ(Global::GetString("plain", "y"), "x");
  EXPECT_EQ(Global::GetString("missing", "y"), "") << "the read gives the empty text for an absent key";
  EXPECT_EQ(tag("plain"), "unlisted") << "straight in the store";
}

// Walks the clock through seven sign-ins, then one day further. The order within a day matters:
// the check, the sign-in, then the check and the sign-in again, to show that a second one adds
// nothing.
TEST_F(GlobalTest, AWeekOfSignInsStartsOverTheDayAfterItIsComplete) {
  eng::Clock::set(1772366400000);  // 2026-03-01, midday in most zones
  // Taken before the clock moves, because the last part of the test needs a date that is a week
  // old by then.
  const std::string first = MO_Tool::getTodayDate();
  for (int day = 0; day < 7; ++day) {
    EXPECT_TRUE(Global::checkCanSignToday()) << "day " << day;
    Global::getSignData(true);
    EXPECT_FALSE(Global::checkCanSignToday()) << "day " << day;
    EXPECT_EQ(Global::getSignData(true).size(), static_cast<size_t>(day + 1)) << "one sign-in a day";
    // The clock stays on the seventh day after the last sign-in, so the complete week can be read
    // on that same day before it starts over.
    if (day < 6) eng::Clock::advance(86'400'000);
  }
  EXPECT_EQ(Global::getSignData(false).size(), 7u) << "the last day of the week still reads complete";
  eng::Clock::advance(86'400'000);
  // Even a read without signing in starts the new week, and it saves the empty list, as the next
  // line shows.
  EXPECT_THAT(Global::getSignData(false), IsEmpty());
  EXPECT_EQ(raw(Global::SIGN_RECORD_KEY), "[]");
  EXPECT_TRUE(Global::checkCanSignToday());

  // Missed days do not reset a week that is not complete.
  prefs().setString(Global::SIGN_RECORD_KEY, "[\"" + first + "\",\"" + first + "\",\"" + first + "\"]");
  // Three old entries plus today's make four. The stored dates are a week old and all the same,
  // and neither fact empties the list.
  EXPECT_EQ(Global::getSignData(true).size(), 4u);
}

TEST_F(GlobalTest, TheAlbumGrowsByTheCodesClearedAndIsStoredOnlyWhenItGrows) {
  EXPECT_EQ(text(Global::getAlbumCodes()), "[]");
  EXPECT_EQ(raw(Global::ALBUM_RECORD_KEY), "absent") << "reading stores nothing";
  // The repeated 7 counts once and the codes are saved in ascending order, whatever order they
  // were passed in.
  EXPECT_EQ(text(Global::addAlbumCodes({7, 3, 7})), "[3,7]");
  EXPECT_EQ(raw(Global::ALBUM_RECORD_KEY), "[3,7]");
  EXPECT_EQ(tag(Global::ALBUM_RECORD_KEY), "string");
  EXPECT_EQ(text(Global::addAlbumCodes({24, 1})), "[1,3,7,24]");
  EXPECT_EQ(raw(Global::ALBUM_RECORD_KEY), "[1,3,7,24]");

  // The trailing blank serves as a marker: it does not change the parsed album, but writing the
  // album again would remove it.
  prefs().setString(Global::ALBUM_RECORD_KEY, "[1,3,7,24] ");  // the same album, written otherwise
  // The code 3 is already in the album, and 0, -1 and 101 lie outside the board's range, so
  // nothing is added and no write follows.
  EXPECT_EQ(text(Global::addAlbumCodes({3, 0, -1, 101})), "[1,3,7,24]") << "no picture of the board, none new";
  EXPECT_EQ(raw(Global::ALBUM_RECORD_KEY), "[1,3,7,24] ") << "not written again";
}

TEST_F(GlobalTest, AClearAfterADamagedAlbumStartsItAfresh) {
  prefs().setString(Global::ALBUM_RECORD_KEY, "{\"v\":5");
  // The unreadable record counts as an empty album, so the result holds just the new code, and
  // saving it replaces the damaged text.
  EXPECT_EQ(text(Global::addAlbumCodes({9})), "[9]");
  EXPECT_EQ(raw(Global::ALBUM_RECORD_KEY), "[9]");
  EXPECT_EQ(warningsAbout(Global::ALBUM_RECORD_KEY), 1u);
}

// One case per key of the game: a value of the wrong kind, one that does not parse, one out of
// range. Each reads as the key's default.
struct CorruptCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  std::string key;
  eng::Prefs::Value stored;
  // Reads the key through Global and gives the result as text, so that one test body serves keys
  // of every kind.
  std::function<std::string()> read;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; without it a
// failure would show the bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

std::vector<CorruptCase> corruptCases() {
  // Changing a counter by 0 reads it through the same checks as real use. These lambdas capture
  // nothing, so they stay valid after this function has returned.
  auto level = [] { return std::to_string(Global::addLevel(0)); };
  auto star = [] { return std::to_string(Global::addStar(0)); };
  auto hint = [] { return std::to_string(Global::getPropNumByKey("hint", 0)); };
  // The gift box falls back field by field: a curStar that is a text becomes 0 while configIndex 1
  // is kept, giving "0/1/1500", and a goalStar of 0 becomes 1500.
  auto giftBox = [] { return text(Global::getGiftBoxData(0)); };
  // Asked without a claim, so the stored countdown itself shows. A value above the full length of
  // 600, such as 86400, reads as -1.
  auto luckyBox = [] { return std::to_string(Global::getLuckyBox(0, false)); };
  auto signDays = [] { return text(Global::getSignData(false)); };
  auto freeTurn = [] { return Global::isFreeTurnTable() ? std::string("free") : std::string("used"); };
  auto version = [] { return std::to_string(Global::checkGameVersion()); };
  auto dressUp = [] { return std::to_string(Global::getDressUpCoin()); };
  auto album = [] { return text(Global::getAlbumCodes()); };
  // Well-formed JSON nested 100,000 levels deep. Code that recurses once per level could exhaust
  // the stack, so this must be refused by its depth, as its syntax is correct.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The dates are valid one by one; the list is refused for its length, one more than the seven
  // days of a week.
  const std::string eightDays = R"(["2026-03-01","2026-03-02","2026-03-03","2026-03-04","2026-03-05",)"
                                R"("2026-03-06","2026-03-07","2026-03-08"])";
  // The case with the NUL byte passes its length because a plain literal would end at the NUL: 18
  // characters of envelope, the NUL and 4 of junk make 23. The part before the NUL is a valid
  // level 7, so the expected 1 shows that the rest is not ignored.
  return {
      {"LevelNotJson", kLevel, std::string("level 9"), level, "1"},
      {"LevelWithoutData", kLevel, std::string(R"({"v":5})"), level, "1"},
      {"LevelNotANumber", kLevel, std::string(R"({"v":5,"data":"ten"})"), level, "1"},
      {"LevelZero", kLevel, std::string(R"({"v":5,"data":"0"})"), level, "1"},
      {"LevelBeyond32Bits", kLevel, std::string(R"({"v":5,"data":"99999999999"})"), level, "1"},
      {"LevelAsInteger", kLevel, int32_t{8}, level, "1"},
      // Writing a document this deep back out once overflowed the stack on every start.
      {"LevelNestedDeeply", kLevel, "{\"v\":5,\"data\":" + deep + "}", level, "1"},
      {"LevelBeforeANulByte", kLevel, std::string("{\"v\":5,\"data\":\"7\"}\0junk", 23), level, "1"},
      {"LevelOfTenMegabytes", kLevel, "{\"v\":5,\"data\":\"" + std::string(10'000'000, '7') + "\"}", level, "1"},
      {"StarsBelowZero", kStar, std::string(R"({"v":5,"data":"-3"})"), star, "0"},
      {"InventoryNotJson", kProps, std::string(R"({"v":5,"data":"{hint:3"})"), hint, "100"},
      {"InventoryAList", kProps, std::string(R"({"v":5,"data":"[1,2]"})"), hint, "100"},
      {"InventoryCountAText", kProps, std::string(R"({"v":5,"data":"{\"hint\":\"lots\"}"})"), hint, "100"},
      {"InventoryNestedDeeply", kProps, "{\"v\":5,\"data\":\"" + deep + "\"}", hint, "100"},
      {"InventoryCountNegative", kProps, std::string(R"({"v":5,"data":"{\"hint\":-5}"})"), hint, "100"},
      {"GiftBoxNotJson", Global::GIFT_BOX_RECORD_KEY, std::string("{\"curStar\":"), giftBox, "0/0/1500"},
      {"GiftBoxAList", Global::GIFT_BOX_RECORD_KEY, std::string("[12]"), giftBox, "0/0/1500"},
      {"GiftBoxNestedDeeply", Global::GIFT_BOX_RECORD_KEY, "{\"curStar\":" + deep + "}", giftBox, "0/0/1500"},
      {"GiftBoxAsInteger", Global::GIFT_BOX_RECORD_KEY, int32_t{12}, giftBox, "0/0/1500"},
      {"GiftBoxStarsAText", Global::GIFT_BOX_RECORD_KEY,
       std::string(R"({"curStar":"x","configIndex":1,"goalStar":1500})"), giftBox, "0/1/1500"},
      {"GiftBoxGoalZero", Global::GIFT_BOX_RECORD_KEY, std::string(R"({"curStar":90,"configIndex":1,"goalStar":0})"),
       giftBox, "90/1/1500"},
      {"LuckyBoxAsText", Global::LUCKY_BOX_RECORD_KEY, std::string("soon"), luckyBox, "-1"},
      {"LuckyBoxBeyondItsLength", Global::LUCKY_BOX_RECORD_KEY, int32_t{86400}, luckyBox, "-1"},
      {"SignInNotJson", Global::SIGN_RECORD_KEY, std::string("monday"), signDays, "[]"},
      {"SignInNoDates", Global::SIGN_RECORD_KEY, std::string(R"([1,2])"), signDays, "[]"},
      {"SignInBadDate", Global::SIGN_RECORD_KEY, std::string(R"(["2026-13-01"])"), signDays, "[]"},
      {"SignInNestedDeeply", Global::SIGN_RECORD_KEY, deep, signDays, "[]"},
      {"SignInEightDays", Global::SIGN_RECORD_KEY, eightDays, signDays, "[]"},
      {"FreeTurnAsInteger", Global::TURNTABLE_FREE_DAY_KEY, int32_t{20260301}, freeTurn, "free"},
      {"FreeTurnNoDate", Global::TURNTABLE_FREE_DAY_KEY, std::string("today"), freeTurn, "free"},
      {"VersionAsText", Global::LOCAL_VERSION_RECORD_KEY, std::string("2"), version, "1"},
      {"VersionZero", Global::LOCAL_VERSION_RECORD_KEY, int32_t{0}, version, "1"},
      {"DressUpCoinsNegative", kDressUp, int32_t{-5}, dressUp, "2"},
      {"AlbumNotJson", Global::ALBUM_RECORD_KEY, std::string("[1,2"), album, "[]"},
      {"AlbumAsInteger", Global::ALBUM_RECORD_KEY, int32_t{7}, album, "[]"},
      {"AlbumAnObject", Global::ALBUM_RECORD_KEY, std::string(R"({"1":true})"), album, "[]"},
      {"AlbumCodeAText", Global::ALBUM_RECORD_KEY, std::string(R"([1,"2"])"), album, "[]"},
      {"AlbumCodeZero", Global::ALBUM_RECORD_KEY, std::string("[0,3]"), album, "[]"},
      {"AlbumCodeBeyondTheBoard", Global::ALBUM_RECORD_KEY, std::string("[3,101]"), album, "[]"},
      {"AlbumCodeTwice", Global::ALBUM_RECORD_KEY, std::string("[3,3]"), album, "[]"},
      {"AlbumNestedDeeply", Global::ALBUM_RECORD_KEY, deep, album, "[]"},
  };
}

// A store holding a good value under every key of the game.
const std::map<std::string, eng::Prefs::Value> kGoodStore = {
    {kLevel, std::string(R"({"v":5,"data":"4"})")},
    {kStar, std::string(R"({"v":5,"data":"70"})")},
    {kProps, std::string(R"({"v":5,"data":"{\"hint\":2,\"upset\":5}"})")},
    {Global::GIFT_BOX_RECORD_KEY, std::string(R"({"curStar":300,"configIndex":1,"goalStar":1500})")},
    {Global::LUCKY_BOX_RECORD_KEY, int32_t{42}},
    {Global::SIGN_RECORD_KEY, std::string(R"(["2026-03-01"])")},
    {Global::TURNTABLE_FREE_DAY_KEY, std::string("2026-03-01")},
    {Global::LOCAL_VERSION_RECORD_KEY, int32_t{2}},
    {kDressUp, int32_t{6}},
    {Global::ALBUM_RECORD_KEY, std::string("[2,5]")},
    {"Key_Gold", std::string("250")},
};

// Combines the helpers of GlobalTest with a CorruptCase as parameter, so each row of the table
// runs as a test of its own.
class CorruptValue : public GlobalTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptValue, ReadsAsTheDefaultLoggedOnceAndLeavesEveryOtherKeyAlone) {
  const CorruptCase& c = GetParam();
  for (const auto& [key, value] : kGoodStore) store(key, value);
  // Has to come after the loop, which also stores a good value under this key and would otherwise
  // overwrite the corrupt one.
  store(c.key, c.stored);
  std::map<std::string, std::string> others;
  for (const auto& [key, value] : kGoodStore) {
    // The key under test is left out, since reading it may repair or rewrite it; the others must
    // come out exactly as they went in.
    if (key != c.key) others[key] = raw(key);
  }

  EXPECT_EQ(c.read(), c.expected);
  // Read again only to see whether a second warning appears. The result is not compared, because a
  // read may write: checkGameVersion gives 1 and then 2 on a fresh store.
  c.read();
  EXPECT_EQ(warningsAbout(c.key), 1u) << "logged once";
  for (const auto& [key, before] : others) EXPECT_EQ(raw(key), before) << key;
}

// The last argument names each test after its case; without it the tests would be numbered, and
// adding a row would shift the numbers.
INSTANTIATE_TEST_SUITE_P(EveryKey, CorruptValue, ::testing::ValuesIn(corruptCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(GlobalTest, ACorruptInventoryEntryCountsAsMissingAndTheOthersAreKept) {
  prefs().setString(kProps, R"({"v":5,"data":"{\"hint\":\"lots\",\"bomb\":7}"})");
  EXPECT_EQ(Global::getPropNumByKey("bomb", 0), 7);
  EXPECT_EQ(Global::getPropNumByKey("hint", -1), 99);
  // The bad entry was dropped, so hint started from its default: 100 - 1 = 99. It now stands after
  // bomb because it was added anew.
  EXPECT_EQ(raw(kProps), R"({"v":5,"data":"{\"bomb\":7,\"hint\":99}"})");
}

TEST_F(GlobalTest, CountsStayWithin32Bits) {
  prefs().setString(kStar, R"({"v":5,"data":"2147483600"})");
  // 2147483600 + 100 is 53 above the largest 32-bit value, so the sum stops at 2147483647 instead
  // of wrapping to a negative count.
  EXPECT_EQ(Global::addStar(100), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
  // direct int literal.
  prefs().setInt(Global::LUCKY_BOX_RECORD_KEY, -2147483647 - 1);
  EXPECT_EQ(Global::getLuckyBox(1, false), -2147483647 - 1);
  // The default of 100 plus the largest value stops at the limit too.
  EXPECT_EQ(Global::getPropNumByKey("hint", 2147483647), 2147483647);
}

}  // namespace
