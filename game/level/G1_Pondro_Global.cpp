/*
 * Keeps the game's saved values and opens its panels by name. Counters and the prop inventory are
 * stored as text inside a small JSON envelope, written by setLinkLocal and read by getLinkLocal;
 * the gift box, lucky box, sign-in days and album go through the storage manager as plain values.
 * The functions that add to a value read it from the store, change it and write it back, and no
 * copy is kept here between calls. Unusable stored values are reported and replaced by a default
 * instead of stopping the game. The static fields hold the state of the run; the prices stay empty
 * until init.
 */
#include "game/level/G1_Pondro_Global.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <variant>

#include "engine/assets/JsonReader.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/level/TemplateLoad.h"
#include "game/meta/MO_Tool.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"
#include "sdk/services/TesmerSDKManager.h"

namespace {

using Json = nlohmann::ordered_json;

// Written as "v" with each envelope. Reading does not compare it, but the message in envelopeData
// spells the 5 out and has to change with it.
constexpr int kEnvelopeVersion = 5;
// The count of a prop that has no entry in the inventory yet.
constexpr int32_t kPropsAtFirst = 100;
constexpr const char* kNextProp = "next";  // an inventory entry that starts at 0
constexpr size_t kDaysOfAWeek = 7;
constexpr const char* kLevelMode = "level";  // the mode of the level analytics
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

// Has to match the initial values of the static members defined below, or a reset would start
// differently from a fresh process.
void restoreFirstValues() {
  G1_Pondro_Global::isPause = true;
  G1_Pondro_Global::screenRect = {};
  G1_Pondro_Global::bannerH = 120;
  G1_Pondro_Global::curLevelStar = 0;
  G1_Pondro_Global::propKey = {"hint", "upset", "bomb"};
  G1_Pondro_Global::propPrice.clear();
  G1_Pondro_Global::GameVersion = 2;
}

// Registered beside the definitions, so that any use of the hub links it in.
const bool resetsRegistered = (eng::Statics::onReset(restoreFirstValues), true);

eng::Prefs& prefs() { return eng::World::current().service<eng::Prefs>(); }
TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

// Writes JSON on one line. Broken UTF-8 is replaced, where the library's default would throw, so
// damaged text can still be logged or stored.
std::string compact(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The start of a stored text, for a log line.
std::string excerpt(std::string_view text) {
  constexpr size_t kShown = 60;
  // Cutting at 60 bytes can split a character; compact replaces the broken end. It also quotes the
  // text and escapes line breaks, which keeps the log entry on one line.
  std::string shown = compact(Json(std::string(text.substr(0, kShown))));
  return text.size() > kShown ? shown + "…" : shown;
}

// Logs, once per key and stored text in a run, that the text is unusable and what is read
// instead: the readers run every second and on every tap.
void reportCorrupt(const std::string& key, const std::string& stored, const std::string& problem,
                   const std::string& readAs = "the default") {
  TesmerSDK_StorageMgr::ReportUnusable(
      key, stored,
      "G1_Pondro_Global: \"" + key + "\" holds " + excerpt(stored) + ", which " + problem + "; read as " + readAs);
}

// The JSON of a stored text; none when it is not JSON, nests too deeply or is longer than a
// stored value may be (reported as `problem`, followed by the reader's reason).
std::optional<Json> storedJson(const std::string& key, const std::string& text, const std::string& problem) {
  std::string why;
  std::optional<Json> json = eng::tryReadJson(text, eng::kMaxStoredJsonBytes, &why);
  if (!json) reportCorrupt(key, text, problem + " (" + why + ")");
  return json;
}

std::string describe(const eng::Prefs::Value& value) {
  if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
  if (const auto* number = std::get_if<float>(&value)) return std::to_string(*number);
  return std::get<std::string>(value);
}

// A decimal whole number filling the whole text.
std::optional<int64_t> parseWhole(std::string_view text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12" gives
  // 12, while "12a", " 12" and "+12" give nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A JSON whole number of 32 bits, `lowest` or more.
std::optional<int32_t> wholeMember(const Json& value, int32_t lowest) {
  int64_t number = 0;
  // Unsigned values come first because the library calls them integers as well, and one beyond the
  // signed 64-bit range would turn negative in the other branch. A number written as 3.0 is a
  // float and is refused.
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > uint64_t(kHighest)) return std::nullopt;
    number = static_cast<int64_t>(value.get<uint64_t>());
  } else if (value.is_number_integer()) {
    number = value.get<int64_t>();
  } else {
    return std::nullopt;
  }
  if (number < lowest || number > kHighest) return std::nullopt;
  return static_cast<int32_t>(number);
}

// Adds in 64 bits and stops at the limits of 32: 2147483647 plus 5 stays 2147483647 instead of
// overflowing.
int32_t saturatingAdd(int32_t value, int64_t add) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) + add, kLowest, kHighest));
}

// "yyyy-MM-dd" with a month and a day that a calendar has.
bool isDateText(std::string_view text) {
  // The length is tested first, which makes the fixed positions below valid to read.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  int month = (text[5] - '0') * 10 + (text[6] - '0');
  int day = (text[8] - '0') * 10 + (text[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// --- values of the storage manager, unprefixed

// The text under `key`, entering it into the key index; none when the key is absent, or holds
// a number (reported).
std::optional<std::string> storedText(const std::string& key) {
  // GetString is called for its entry in the key index as well as for the text; whether the key
  // exists, and as what kind, is decided by the prefs below.
  std::string text = storage().GetString(key, std::nullopt, false);
  std::optional<eng::Prefs::Value> stored = prefs().find(key);
  if (!stored) return std::nullopt;
  if (!std::holds_alternative<std::string>(*stored)) {
    reportCorrupt(key, describe(*stored), "is a number, not a text");
    return std::nullopt;
  }
  return text;
}

// The whole number under `key`, storing `def` when the key is absent; `def` for a value of
// another kind or outside [lowest, highest] (reported).
int32_t storedInt(const std::string& key, int32_t def, int32_t lowest, int32_t highest) {
  // Only an absent key gets `def` stored. For a value of the wrong kind or range this function
  // returns `def` and writes nothing itself.
  int32_t value = storage().GetInt(key, def, false);
  std::optional<eng::Prefs::Value> stored = prefs().find(key);
  if (stored && !std::holds_alternative<int32_t>(*stored)) {
    reportCorrupt(key, describe(*stored), "is not a whole number");
    return def;
  }
  if (value < lowest) {
    reportCorrupt(key, std::to_string(value), "is below " + std::to_string(lowest));
    return def;
  }
  if (value > highest) {
    reportCorrupt(key, std::to_string(value), "is above " + std::to_string(highest));
    return def;
  }
  return value;
}

// --- the envelope

// The text of the envelope's "data" under `key`; none when the key is absent or its text is no
// envelope (reported).
std::optional<std::string> envelopeData(const std::string& key, bool format) {
  std::optional<eng::Prefs::Value> stored = prefs().find(key);
  if (!stored) return std::nullopt;
  const auto* text = std::get_if<std::string>(&*stored);
  if (!text) {
    reportCorrupt(key, describe(*stored), "is a number, not a saved text");
    return std::nullopt;
  }
  // An empty text is treated like an absent key, without a report.
  if (text->empty()) return std::nullopt;
  const std::string notAnEnvelope = "is not a saved value {\"v\":5,\"data\":…}";
  std::optional<Json> envelope = storedJson(key, *text, notAnEnvelope);
  if (!envelope) return std::nullopt;
  // Members are looked up only in an object; anything else takes end() and is turned away by the
  // test below.
  auto data = envelope->is_object() ? envelope->find("data") : envelope->end();
  if (!envelope->is_object() || data == envelope->end()) {
    reportCorrupt(key, *text, notAnEnvelope);
    return std::nullopt;
  }
  if (!format && data->is_string()) return data->get<std::string>();
  return compact(*data);
}

// The counter under `key` plus `add`, kept at `lowest` or above and written back.
int32_t addCounter(int32_t add, const std::string& key, int32_t def, int32_t lowest) {
  int32_t value = def;
  std::string data = G1_Pondro_Global::getLinkLocal(key, false);
  if (!data.empty()) {
    std::optional<int64_t> number = parseWhole(data);
    if (number && *number >= lowest && *number <= kHighest) {
      value = static_cast<int32_t>(*number);
    } else {
      // Reports the whole envelope as it is stored, not just the text taken out of it.
      reportCorrupt(key, prefs().getString(key), "is no whole number of " + std::to_string(lowest) + " or more");
    }
  }
  if (add != 0) value = std::max(lowest, saturatingAdd(value, add));
  G1_Pondro_Global::setLinkLocal(key, std::to_string(value));
  return value;
}

// The prop inventory as stored, less the entries that are no count (reported).
Json propInventory() {
  const std::string key = G1_Pondro_Global::localKey::LEVEL_MODE_PROP_NUM;
  std::string data = G1_Pondro_Global::getLinkLocal(key, false);
  if (data.empty()) return Json::object();
  std::string why;
  // Calls the reader directly instead of storedJson, so that the report can show the stored
  // envelope and not only its inner text.
  std::optional<Json> inventory = eng::tryReadJson(data, eng::kMaxStoredJsonBytes, &why);
  if (!inventory || !inventory->is_object()) {
    reportCorrupt(key, prefs().getString(key), "holds no inventory of props" + (why.empty() ? "" : " (" + why + ")"));
    return Json::object();
  }
  Json counts = Json::object();
  for (const auto& [prop, count] : inventory->items()) {
    if (auto number = wholeMember(count, 0)) {
      counts[prop] = *number;
    } else {
      reportCorrupt(key, prefs().getString(key), "counts \"" + prop + "\" as no whole number of 0 or more");
    }
  }
  return counts;
}

// The gift-box meter read from its JSON text, member by member: a member that is missing or
// unusable reads as its default, the others are kept.
G1_Pondro_Global::GiftBoxData parseGiftBox(const std::string& text) {
  const std::string key = G1_Pondro_Global::GIFT_BOX_RECORD_KEY;
  G1_Pondro_Global::GiftBoxData data;
  std::optional<Json> parsed = storedJson(key, text, "is not a JSON object");
  if (!parsed) return data;
  const Json& record = *parsed;
  if (!record.is_object()) {
    reportCorrupt(key, text, "is not a JSON object");
    return data;
  }
  std::string unusable;
  // Collects the names of the unusable members, so a record with several of them gives one report.
  // With curStar 5 and goalStar 0, the 5 is kept and only the goal takes its default.
  auto read = [&](const char* name, int32_t& field, int32_t lowest) {
    auto member = record.find(name);
    std::optional<int32_t> number = member != record.end() ? wholeMember(*member, lowest) : std::nullopt;
    if (number) {
      field = *number;
    } else {
      unusable += (unusable.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    }
  };
  read("curStar", data.curStar, 0);
  read("configIndex", data.configIndex, 0);
  // The goal must be at least 1, while the other two may be 0.
  read("goalStar", data.goalStar, 1);
  if (!unusable.empty()) {
    reportCorrupt(key, text, "has no usable " + unusable + " (whole numbers of 0 or more, a goal of 1 or more)",
                  "the default for that, the stored value for the rest");
  }
  return data;
}

// The sign-in days as stored: at most seven date texts, or none at all (reported).
std::vector<std::string> storedSignDays() {
  const std::string key = G1_Pondro_Global::SIGN_RECORD_KEY;
  std::optional<std::string> text = storedText(key);
  if (!text || text->empty()) return {};
  const std::string notADateList = "is not a list of at most seven dates \"yyyy-MM-dd\"";
  std::optional<Json> parsed = storedJson(key, *text, notADateList);
  if (!parsed) return {};
  const Json& days = *parsed;
  // The order matters: the size and the entries mean something only for an array, and a day is
  // read as text only once it is known to be a string.
  bool usable = days.is_array() && days.size() <= kDaysOfAWeek &&
                std::all_of(days.begin(), days.end(),
                            [](const Json& day) { return day.is_string() && isDateText(day.get<std::string>()); });
  if (!usable) {
    reportCorrupt(key, *text, notADateList);
    return {};
  }
  return days.get<std::vector<std::string>>();
}

// The album as stored: tile codes of 1 to kHighestTileCode, each once; none at all when the
// value is anything else (reported).
std::set<int32_t> storedAlbumCodes() {
  const std::string key = G1_Pondro_Global::ALBUM_RECORD_KEY;
  std::optional<std::string> text = storedText(key);
  if (!text || text->empty()) return {};
  const std::string notACodeList =
      "is not a list of tile codes 1 to " + std::to_string(G1_Pondro_Global::kHighestTileCode);
  std::optional<Json> parsed = storedJson(key, *text, notACodeList);
  if (!parsed) return {};
  std::set<int32_t> codes;
  bool usable = parsed->is_array();
  for (size_t i = 0; usable && i < parsed->size(); ++i) {
    std::optional<int32_t> code = wholeMember((*parsed)[i], 1);
    // insert reports false for a code already in the set, so a repeated code makes the list
    // unusable: [3,5,3] reads as an empty album.
    usable = code && *code <= G1_Pondro_Global::kHighestTileCode && codes.insert(*code).second;
  }
  if (!usable) {
    reportCorrupt(key, *text, notACodeList, "an empty album");
    return {};
  }
  return codes;
}

void storeSignDays(const std::vector<std::string>& days) {
  storage().SetString(G1_Pondro_Global::SIGN_RECORD_KEY, compact(Json(days)), false);
}

eng::Node* activeCanvas() { return eng::World::current().scenes().activeScene().find("Canvas"); }

}  // namespace

bool G1_Pondro_Global::isPause = true;
eng::Rect G1_Pondro_Global::screenRect{};
int32_t G1_Pondro_Global::bannerH = 120;
int32_t G1_Pondro_Global::curLevelStar = 0;
std::vector<std::string> G1_Pondro_Global::propKey = {"hint", "upset", "bomb"};
std::map<std::string, int32_t> G1_Pondro_Global::propPrice;
int32_t G1_Pondro_Global::GameVersion = 2;

// Lists the names under which values lie in the store. The game's own keys stand as they are; an
// SDK key marked as prefixed gets GAME_NAME put in front.
std::vector<std::string> G1_Pondro_Global::storedKeys() {
  std::vector<std::string> keys = {
      localKey::LEVEL,
      localKey::LEVEL_MODE_PROP_NUM,
      localKey::STAR,
      localKey::ROOM_DRESS_UP_COIN,
      GIFT_BOX_RECORD_KEY,
      LUCKY_BOX_RECORD_KEY,
      SIGN_RECORD_KEY,
      TURNTABLE_FREE_DAY_KEY,
      GAME_ARCHIVE_RECORD_KEY,
      LOCAL_VERSION_RECORD_KEY,
      ALBUM_RECORD_KEY,
      MO_Tool::VIBRATE_LEVEL_KEY,
  };
  for (const TesmerSDKManager::StoredKey& sdkKey : TesmerSDKManager::StoredKeys()) {
    keys.push_back(sdkKey.prefixed ? std::string(GAME_NAME) + sdkKey.key : std::string(sdkKey.key));
  }
  return keys;
}

void G1_Pondro_Global::init() { propPrice = {{"bomb", 50}, {"upset", 100}, {"hint", 50}}; }

// Has no floor of its own, so unlike the level and the stars such a counter can go below 0.
int32_t G1_Pondro_Global::addNumByKey(int32_t add, const std::string& key, int32_t def) {
  return addCounter(add, key, def, kLowest);
}

// The level starts at 1 and cannot be taken below it.
int32_t G1_Pondro_Global::addLevel(int32_t add) { return addCounter(add, localKey::LEVEL, 1, 1); }

int32_t G1_Pondro_Global::addStar(int32_t add) { return addCounter(add, localKey::STAR, 0, 0); }

// With `add` 0 it only reads and stores nothing. Otherwise the new count is kept at 0 or above and
// the inventory is written back: the first hint spent turns the implied 100 into a stored 99.
int32_t G1_Pondro_Global::getPropNumByKey(const std::string& key, int32_t add) {
  Json inventory = propInventory();
  auto entry = inventory.find(key);
  int32_t count = entry != inventory.end() ? entry->get<int32_t>() : key == kNextProp ? 0 : kPropsAtFirst;
  if (add == 0) return count;
  count = std::max(0, saturatingAdd(count, add));
  inventory[key] = count;
  setLinkLocal(localKey::LEVEL_MODE_PROP_NUM, compact(inventory));
  return count;
}

// Returns an empty text for a value that is absent or unusable, so callers test for empty before
// parsing. The key is entered into the index in either case.
std::string G1_Pondro_Global::getLinkLocal(const std::string& key, bool format) {
  std::string data = envelopeData(key, format).value_or("");
  storage().AddKey(key, "string");
  return data;
}

// The value is always stored as a JSON string, even a number or the inventory's JSON, so
// getLinkLocal with `format` false returns exactly what was passed in.
void G1_Pondro_Global::setLinkLocal(const std::string& key, const std::string& val) {
  prefs().setString(key, compact(Json{{"v", kEnvelopeVersion}, {"data", val}}));
}

std::string G1_Pondro_Global::getLocal(const std::string& key) { return storage().GetString(key); }

void G1_Pondro_Global::setLocal(const std::string& key, const std::string& value) { storage().SetString(key, value); }

bool G1_Pondro_Global::GetBool(const std::string& key, bool val, bool fix) { return storage().GetBool(key, val, fix); }

void G1_Pondro_Global::SetBool(const std::string& key, bool val, bool fix) { storage().SetBool(key, val, fix); }

std::string G1_Pondro_Global::GetString(const std::string& key, const std::string& /*defaultVal*/) {
  return prefs().getString(key);
}

void G1_Pondro_Global::SetString(const std::string& key, const std::string& val) { prefs().setString(key, val); }

// Only a positive `add` changes the meter; zero or less just reads it. A write stores the whole
// record, so members that had fallen back to their default are then saved as such.
G1_Pondro_Global::GiftBoxData G1_Pondro_Global::getGiftBoxData(int32_t add) {
  std::optional<std::string> text = storedText(GIFT_BOX_RECORD_KEY);
  GiftBoxData data = text && !text->empty() ? parseGiftBox(*text) : GiftBoxData{};
  if (add > 0) {
    data.curStar = saturatingAdd(data.curStar, add);
    setGiftBoxData(data);
  }
  return data;
}

void G1_Pondro_Global::setGiftBoxData(const GiftBoxData& data) {
  Json record{{"curStar", data.curStar}, {"configIndex", data.configIndex}, {"goalStar", data.goalStar}};
  storage().SetString(GIFT_BOX_RECORD_KEY, compact(record), false);
}

// Reads the countdown in seconds, -1 when none was stored. `reduct` lowers it, possibly below 0,
// and `reset` sets the full length whatever `reduct` did before.
int32_t G1_Pondro_Global::getLuckyBox(int32_t reduct, bool reset) {
  // The countdown keeps falling while nobody claims the box; above its full length it is no
  // countdown the game started.
  int32_t seconds = storedInt(LUCKY_BOX_RECORD_KEY, -1, kLowest, kLuckyBoxSeconds);
  if (reduct > 0) {
    // The amount is widened before it is negated, so the subtraction cannot overflow.
    seconds = saturatingAdd(seconds, -int64_t(reduct));
    storage().SetInt(LUCKY_BOX_RECORD_KEY, seconds, false);
  }
  if (reset) {
    storage().SetInt(LUCKY_BOX_RECORD_KEY, kLuckyBoxSeconds, false);
    return kLuckyBoxSeconds;
  }
  return seconds;
}

// Returns the days signed in during the current round of seven, which need not follow each other.
// A full round stays visible on the day it was completed and is emptied by the first call on
// another day, even one that only reads.
std::vector<std::string> G1_Pondro_Global::getSignData(bool add) {
  std::vector<std::string> days = storedSignDays();
  const std::string today = MO_Tool::getTodayDate();
  if (days.size() >= kDaysOfAWeek && days.back() != today) {
    days.clear();
    storeSignDays(days);
  }
  if (add) {
    // A second sign-in on one day would count a day the player did not play.
    if (!days.empty() && days.back() == today) {
      eng::Log::warning("G1_Pondro_Global: already signed in on " + today + "; the day is not counted again");
    } else {
      days.push_back(today);
      storeSignDays(days);
    }
  }
  return days;
}

bool G1_Pondro_Global::checkCanSignToday() {
  std::vector<std::string> days = getSignData(false);
  return days.empty() || days.back() != MO_Tool::getTodayDate();
}

// The turntable is free unless today's date is stored, so an absent or unusable text also counts
// as free.
bool G1_Pondro_Global::isFreeTurnTable() {
  std::string day = storedText(TURNTABLE_FREE_DAY_KEY).value_or("");
  if (!day.empty() && !isDateText(day)) reportCorrupt(TURNTABLE_FREE_DAY_KEY, day, "is not a date \"yyyy-MM-dd\"");
  return day != MO_Tool::getTodayDate();
}

// Returns the version stored before this call and then stores the current one, so a change of
// version shows only in the first call after it. Nothing stored reads as 1.
int32_t G1_Pondro_Global::checkGameVersion() {
  int32_t stored = storedInt(LOCAL_VERSION_RECORD_KEY, 1, 1, kHighest);
  storage().SetInt(LOCAL_VERSION_RECORD_KEY, GameVersion, false);
  return stored;
}

int32_t G1_Pondro_Global::getDressUpCoin() { return storedInt(localKey::ROOM_DRESS_UP_COIN, 2, 0, kHighest); }

std::set<int32_t> G1_Pondro_Global::getAlbumCodes() { return storedAlbumCodes(); }

std::set<int32_t> G1_Pondro_Global::addAlbumCodes(const std::vector<int32_t>& codes) {
  std::set<int32_t> album = storedAlbumCodes();
  bool grew = false;
  for (int32_t code : codes) {
    // Codes outside the album's range are skipped. The insert stands before `|| grew`: the other
    // way round, the codes after the first new one would not be inserted.
    if (code >= 1 && code <= kHighestTileCode) grew = album.insert(code).second || grew;
  }
  // Written only when a new picture was added, since most clears repeat known ones.
  if (grew) storage().SetString(ALBUM_RECORD_KEY, compact(Json(album)), false);
  return album;
}

void G1_Pondro_Global::gameDotStart(int32_t level) { TesmerSDKManager::GetInstance()->DotGameStart(kLevelMode, level); }

void G1_Pondro_Global::gameDotFail(int32_t level) { TesmerSDKManager::GetInstance()->DotGameFail(kLevelMode, level); }

void G1_Pondro_Global::gameDotFinish(int32_t level) {
  TesmerSDKManager::GetInstance()->DotGameFinish(kLevelMode, level);
}

// Opens a panel under `parent`, else under the canvas if asked for, else as a root node. The panel
// is passed on through a callback, so callers set it up in `call`, which runs once the node has
// its name, parent, scale and position.
void G1_Pondro_Global::showUiPrefab(const std::string& name, bool parentIsCanvas, std::function<void(eng::Node*)> call,
                                    eng::Node* parent, const eng::Object* owner) {
  eng::Weak<eng::Node> target = parent ? parent : parentIsCanvas ? activeCanvas() : nullptr;
  if (!target && parentIsCanvas) {
    eng::Log::warning("G1_Pondro_Global: the scene has no node \"Canvas\"; the panel " + name +
                      " opens as a root node");
  }
  // An empty target can later mean that none was wanted or that it has gone. This flag, taken
  // before loading, tells the two apart, so a panel does not open as a root node in place of a
  // lost parent.
  const bool underTarget = bool(target);
  const std::string path = TesmerSDK_ResMgr::RootedPath("prefab/" + name, false);
  auto open = [name, path, call = std::move(call), target, underTarget](std::shared_ptr<eng::Template> panel) {
    if (!panel) {
      eng::Log::warning("预制体加载失败---" + path);
      return;
    }
    if (underTarget && !target) return;  // the parent went while the panel was loading
    std::shared_ptr<eng::Node> node = panel->instantiate();
    node->setName(name);
    node->setParent(target.get());
    node->setLocalScale({1, 1, 1});
    node->setLocalPosition({0, 0, 0});
    if (call) call(node.get());
  };
  pondro_detail::loadTemplateLater(path, std::move(open), owner ? owner : target.get());
}
