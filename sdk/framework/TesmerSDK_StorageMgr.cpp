/*
 * Stores typed values in eng::Prefs and keeps, in the same store, a JSON index that maps full keys
 * to type tags. The typed setters write the value and then list its key; the typed getters list
 * the key first and then read, writing the default where nothing was stored. Listing goes through
 * AddKey(), which also raises the storage change event, so reads raise it too. The index lets
 * FixedKey() turn text into the right type and lets a deletion tell whether listeners need to hear
 * of it. ParsedIndex stands between these methods and the index text, so that the JSON is parsed
 * again just when that text differs.
 */
#include "sdk/framework/TesmerSDK_StorageMgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>

#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_CoinData.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalEventValue.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageObjects.h"

namespace {

using Json = nlohmann::ordered_json;

// The index is itself an entry of the store, so deleteAll() removes it together with the values.
constexpr const char* kIndexKey = TesmerSDK_StorageMgr::INDEX_KEY;
// These words are saved inside the index. Renaming one would make isTag() refuse indexes already
// written, and such an index is then read as empty.
constexpr const char* kStringTag = "string";
constexpr const char* kIntTag = "int";
constexpr const char* kFloatTag = "float";
constexpr const char* kBoolTag = "bool";

constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";

// Asked of the current world at each call rather than kept, so no reference outlives a change of
// world.
eng::Prefs& store() { return eng::World::current().service<eng::Prefs>(); }

void raiseStorageChange() {
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(TesmerSDK_StorageMgr::ON_STORAGE_CHANGE);
}

std::string_view trimmed(std::string_view text) {
  // The result is a view into `text` and lives no longer than it. For " 12 " the first kept
  // position is 1 and the last 2, which gives a length of 2; text of white space alone gives an
  // empty view.
  size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal gets no end for `b` and would read past a
  // shorter one. The casts are needed because std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "true" or "false" in any letter case, white space around it allowed.
std::optional<bool> parseBoolWord(std::string_view text) {
  text = trimmed(text);
  if (equalsIgnoringCase(text, "true")) return true;
  if (equalsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

// A decimal number of type T filling the whole text, white space around it and one leading
// sign allowed.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
  text = trimmed(text);
  if (text.starts_with('+')) {
    text.remove_prefix(1);  // the number reader takes no plus sign
    // Without this test "+-5" would lose its plus and pass as -5.
    if (text.starts_with('-')) return std::nullopt;
  }
  T value{};
  auto [end, error] = eng::fromChars(text.data(), text.data() + text.size(), value);
  // The reader must have stopped at the very end, so "12abc" is refused instead of being read as
  // 12.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Booleans are stored as text, so it is the index tag that tells them from strings.
const char* encodeBool(bool value) { return value ? "1" : "0"; }

// A boolean word reads as itself (text written by hand or by other tools); anything else is
// true only as "1".
bool decodeBool(std::string_view text) { return parseBoolWord(text).value_or(text == "1"); }

// The overloads let storedOrDefault() write a default in the kind that belongs to its type.
void storeValue(const std::string& key, const std::string& value) { store().setString(key, value); }
void storeValue(const std::string& key, int32_t value) { store().setInt(key, value); }
void storeValue(const std::string& key, float value) { store().setFloat(key, value); }

// The value under `fullKey`, after storing `defaultVal` there when the key was absent; a value
// of another kind reads as the default.
template <class T>
T storedOrDefault(const std::string& fullKey, const T& defaultVal) {
  std::optional<eng::Prefs::Value> stored = store().find(fullKey);
  if (!stored) {
    storeValue(fullKey, defaultVal);
    return defaultVal;
  }
  // `stored` is a local copy, so its content can be moved out. A value of another kind stays in
  // the store as it is; the default is written just for an absent key.
  T* typed = std::get_if<T>(&*stored);
  return typed ? std::move(*typed) : defaultVal;
}

// The values already reported unusable, by key and a hash of the stored value: a hash, so that
// a 10 MB value is not kept twice.
std::set<std::pair<std::string, size_t>>& reportedValues() {
  // A static inside the function exists from the first call on, whatever the order in which
  // globals are initialised.
  static std::set<std::pair<std::string, size_t>> reported;
  return reported;
}

// Registers the clearing at start-up; the comma expression merely gives the constant a value.
// After a reset the same bad value is reported again.
const bool reportsForgottenOnReset = (eng::Statics::onReset([] { reportedValues().clear(); }), true);

// Indent -1 keeps the text on one line. The replace handler substitutes invalid UTF-8 in a key,
// where dump() would otherwise throw.
std::string compactJson(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool isTag(const Json& value) {
  // get_ref() needs a value that really is a string, so the kind is checked first.
  if (!value.is_string()) return false;
  const auto& tag = value.get_ref<const std::string&>();
  return tag == kStringTag || tag == kIntTag || tag == kFloatTag || tag == kBoolTag;
}

std::string tagOf(const Json& index, const std::string& key) {
  auto entry = index.find(key);
  return entry != index.end() && entry->is_string() ? entry->get<std::string>() : std::string();
}

}  // namespace

namespace tesmer_detail {

std::optional<float> parseDecimalFloat(std::string_view text) {
  std::optional<float> value = parseNumber<float>(text);
  // Infinity and NaN count as no number here, even where the reader accepts them.
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string recordNumberProblem(const nlohmann::ordered_json& record) {
  if (record.is_number_float()) {
    double number = record.get<double>();
    // The bounds are open and lie one outside the int32 range, so a number passes if dropping its
    // fraction leaves an int32: 2147483647.5 passes, 2147483648.0 does not. NaN fails both
    // comparisons and is reported.
    if (number > -2147483649.0 && number < 2147483648.0) return {};
    return "it holds " + record.dump() + ", beyond what a record's numbers may be";
  }
  if (record.is_structured()) {
    // Searches nested objects and arrays depth first and stops at the first problem; an empty
    // string means none was found.
    for (const auto& member : record) {
      if (std::string problem = recordNumberProblem(member); !problem.empty()) return problem;
    }
  }
  return {};
}

std::string decimalText(float value) {
  std::array<char, 32> text{};
  auto [end, error] = eng::toChars(text.data(), text.data() + text.size(), value);
  // A failed conversion gives an empty string, since both ends of the range are then the start of
  // the buffer.
  return std::string(text.data(), error == std::errc() ? end : text.data());
}

}  // namespace tesmer_detail

// Keeps the index text and its parsed form as a pair; read() and write() replace both together,
// and the text decides whether the parsed form still holds.
struct TesmerSDK_StorageMgr::ParsedIndex {
  // The index as the store holds it now. Its text is read from the store, so that edits made
  // behind the storage's back (by the inspector or another tool) are seen at once, but parsed
  // again only when it changed.
  const Json& read() {
    std::string current = store().getString(kIndexKey);
    if (current != text) {
      // A damaged text is remembered as well, with an empty index beside it, so it is not parsed
      // again at each access. The reference returned shows whatever a later read() or write() puts
      // there.
      index = parse(current);
      text = std::move(current);
    }
    return index;
  }

  void write(Json updated) {
    // Remembering the text just written makes the next read() find it equal and skip the parsing.
    text = compactJson(updated);
    store().setString(kIndexKey, text);
    index = std::move(updated);
  }

  // Whether `key` may enter `index`; says once a run why a key may not.
  bool admits(const Json& listed, const std::string& key) {
    // Callers ask this for keys not yet listed, so a full index does not stand in the way of those
    // already in it.
    std::string refusal;
    if (key.size() > kMaxIndexedKeyBytes) {
      refusal = "a key of " + std::to_string(key.size()) + " bytes (" + eng::clipped(key, 40) + ") is longer than " +
                std::to_string(kMaxIndexedKeyBytes) + " bytes";
    } else if (listed.size() >= kMaxIndexEntries) {
      refusal = "the index is full at " + std::to_string(kMaxIndexEntries) + " keys";
    } else {
      return true;
    }
    // One flag serves both reasons, so the refusal that happens first is the one logged.
    if (!refusedOnce) {
      eng::Log::warning("TesmerSDK_StorageMgr: " + refusal + "; the key is kept but not listed in \"" + kIndexKey +
                        "\" (said once)");
      refusedOnce = true;
    }
    return false;
  }

 private:
  // An absent index is empty; a damaged or oversized one is too, with a warning once per text,
  // and the next write replaces it.
  static Json parse(const std::string& text) {
    if (text.empty()) return Json::object();
    // This reason stands for text that is valid JSON but not an object; the branches below replace
    // it with theirs.
    std::string problem = "not an object";
    std::optional<Json> parsed = eng::tryReadJson(text, kMaxIndexBytes, &problem);
    if (parsed && parsed->is_object()) {
      // Exactly kMaxIndexEntries keys are still accepted, which is as far as admits() lets the
      // index grow. A single member that is no tag rejects the whole index.
      if (parsed->size() > kMaxIndexEntries) {
        problem = "more than " + std::to_string(kMaxIndexEntries) + " keys";
      } else if (!std::all_of(parsed->begin(), parsed->end(), isTag)) {
        problem = "a member that is no type tag";
      } else {
        return std::move(*parsed);
      }
    }
    TesmerSDK_StorageMgr::ReportUnusable(kIndexKey, text,
                                         std::string("TesmerSDK_StorageMgr: \"") + kIndexKey +
                                             "\" does not hold a JSON object (" + problem +
                                             "); read as an empty index");
    return Json::object();
  }

  // Empty text and an empty object match, so an absent index needs no parsing at all.
  std::string text;
  Json index = Json::object();
  bool refusedOnce = false;
};

// Opens a batch on the store when a Batch is made and closes it when that Batch is destroyed.
struct TesmerSDK_StorageMgr::Batch::Scope {
  eng::Prefs::Batch batch{store()};
};

TesmerSDK_StorageMgr::Batch::Batch() : scope_(std::make_unique<Scope>()) {}

// Defined here because the unique_ptr can destroy a Scope just where that type is complete; the
// manager's destructor needs the same for ParsedIndex.
TesmerSDK_StorageMgr::Batch::~Batch() = default;

TesmerSDK_StorageMgr::TesmerSDK_StorageMgr() : index_(std::make_unique<ParsedIndex>()) {}

TesmerSDK_StorageMgr::~TesmerSDK_StorageMgr() = default;

std::string TesmerSDK_StorageMgr::FullKey(const std::string& key, bool addPrefix) {
  // The game name is put in front without a separator: with the name "Foo", key "gold" becomes
  // "Foogold". Prefixed values are therefore found only under the game name they were stored with.
  return addPrefix ? TesmerSDK_GlobalValue::GameName + key : key;
}

void TesmerSDK_StorageMgr::SetString(const std::string& key, const std::string& val, bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  // The value goes in before AddKey(), whose event may make listeners read it.
  store().setString(fullKey, val);
  AddKey(fullKey, kStringTag);
}

void TesmerSDK_StorageMgr::SetInt(const std::string& key, int32_t val, bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  store().setInt(fullKey, val);
  AddKey(fullKey, kIntTag);
}

void TesmerSDK_StorageMgr::SetFloat(const std::string& key, float val, bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  store().setFloat(fullKey, val);
  AddKey(fullKey, kFloatTag);
}

void TesmerSDK_StorageMgr::SetBool(const std::string& key, bool val, bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  store().setString(fullKey, encodeBool(val));
  AddKey(fullKey, kBoolTag);
}

std::string TesmerSDK_StorageMgr::GetString(const std::string& key, const std::optional<std::string>& defaultVal,
                                            bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  AddKey(fullKey, kStringTag);
  // Without a default nothing is written for an absent key, though the key is listed by then.
  return defaultVal ? storedOrDefault(fullKey, *defaultVal) : store().getString(fullKey);
}

int32_t TesmerSDK_StorageMgr::GetInt(const std::string& key, int32_t defaultVal, bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  AddKey(fullKey, kIntTag);
  return storedOrDefault(fullKey, defaultVal);
}

float TesmerSDK_StorageMgr::GetFloat(const std::string& key, float defaultVal, bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  AddKey(fullKey, kFloatTag);
  return storedOrDefault(fullKey, defaultVal);
}

bool TesmerSDK_StorageMgr::GetBool(const std::string& key, bool defaultVal, bool addPrefix) {
  std::string fullKey = FullKey(key, addPrefix);
  AddKey(fullKey, kBoolTag);
  // The default takes the same text form as stored values: true is written as "1" when the key is
  // absent. A stored "TRUE" reads as true, and "yes" as false.
  return decodeBool(storedOrDefault(fullKey, std::string(encodeBool(defaultVal))));
}

std::string TesmerSDK_StorageMgr::ReadObjectText(const std::string& fullKey, const std::string& defaultText) {
  // Takes a full key, lists nothing and raises no event, unlike the typed getters; an absent key
  // still gets the default written.
  return storedOrDefault(fullKey, defaultText);
}

bool TesmerSDK_StorageMgr::JudgeHasKey(const std::string& key, bool addPrefix) {
  // Asks the store and not the index, so a key that was refused a place in the index is found too.
  return store().hasKey(FullKey(key, addPrefix));
}

TesmerSDK_KeyIndex TesmerSDK_StorageMgr::GetAllKey() {
  TesmerSDK_KeyIndex keys;
  // The ordered JSON type yields the keys in the order in which they were added.
  for (const auto& [key, tag] : index_->read().items()) {
    keys.emplace_back(key, tag.is_string() ? tag.get<std::string>() : "");
  }
  return keys;
}

void TesmerSDK_StorageMgr::SetAllKey(const TesmerSDK_KeyIndex& allSavePrefs) {
  Json index = Json::object();
  for (const auto& [key, tag] : allSavePrefs) {
    // The test for a listed key comes first, so a duplicate replaces the earlier tag even when the
    // index is full. The new index starts empty, so keys not passed in drop out of it while their
    // values stay.
    if (index.contains(key) || index_->admits(index, key)) index[key] = tag;
  }
  index_->write(std::move(index));
}

void TesmerSDK_StorageMgr::ReportUnusable(const std::string& fullKey, std::string_view stored,
                                          const std::string& line) {
  // emplace() reports success the first time a key and hash pair is seen, so a different bad value
  // under the same key is logged again.
  if (reportedValues().emplace(fullKey, std::hash<std::string_view>{}(stored)).second) eng::Log::warning(line);
}

void TesmerSDK_StorageMgr::AddKey(const std::string& key, const std::string& typeName) {
  const Json& index = index_->read();
  if (!index.contains(key) && index_->admits(index, key)) {
    // `index` refers to the cached index itself, so the new key goes into a copy and write() then
    // replaces text and cache together.
    Json updated = index;
    updated[key] = typeName;
    index_->write(std::move(updated));
  }
  // Raised on every call, whether or not the index changed.
  raiseStorageChange();
}

std::string TesmerSDK_StorageMgr::GetValInBuriedPointInfo(const std::string& typeName, const std::string& key) {
  eng::Prefs& prefs = store();
  if (typeName == kStringTag) return prefs.getString(key);
  if (typeName == kIntTag) return std::to_string(prefs.getInt(key));
  if (typeName == kFloatTag) return tesmer_detail::decimalText(prefs.getFloat(key));
  if (typeName == kBoolTag) return prefs.getString(key) == "1" ? "True" : "False";
  // An unknown tag gives empty text.
  return {};
}

void TesmerSDK_StorageMgr::FixedKey(const std::string& key, const std::string& fixedVal) {
  const Json& index = index_->read();
  if (!index.contains(key)) return;
  // A copy of the tag, because the setters below go through AddKey(), which may replace the cached
  // index behind `index`.
  std::string tag = tagOf(index, key);
  bool parsed = true;
  if (tag == kStringTag) {
    SetString(key, fixedVal, false);
  } else if (tag == kIntTag) {
    auto value = parseNumber<int32_t>(fixedVal);
    // The assignment inside the condition records whether the text was valid: "3.5" for an int key
    // leaves `parsed` false and the stored value alone.
    if ((parsed = value.has_value())) SetInt(key, *value, false);
  } else if (tag == kFloatTag) {
    auto value = tesmer_detail::parseDecimalFloat(fixedVal);
    if ((parsed = value.has_value())) SetFloat(key, *value, false);
  } else if (tag == kBoolTag) {
    auto value = parseBoolWord(fixedVal);
    if ((parsed = value.has_value())) SetBool(key, *value, false);
  }
  if (!parsed) {
    eng::Log::warning("TesmerSDK_StorageMgr: \"" + eng::clipped(fixedVal) + "\" is not a valid " + tag + " for \"" +
                      key + "\"; the value is left unchanged");
  }
  // Both events follow a refused text too.
  ChangeKeyValEventTrigger(key);
  raiseStorageChange();
}

void TesmerSDK_StorageMgr::DeleteListedKey(const std::string& fullKey, const std::string& topicKey) {
  Json index = index_->read();
  store().deleteKey(fullKey);
  // The value is gone by now even if the key was never listed; in that case there is no event.
  // Otherwise listeners are told after both value and index are updated.
  if (index.erase(fullKey) == 0) return;
  index_->write(std::move(index));
  ChangeKeyValEventTrigger(topicKey);
  raiseStorageChange();
}

void TesmerSDK_StorageMgr::DelateKey(const std::string& key) { DeleteListedKey(key, key); }

void TesmerSDK_StorageMgr::DelateKey(const std::string& key, bool addPrefix) {
  // The value is deleted under the full key, while the listeners are told the plain one, which is
  // what the setting names are compared with.
  DeleteListedKey(FullKey(key, addPrefix), key);
}

void TesmerSDK_StorageMgr::DelateKey() {
  store().deleteAll();
  // The empty key stands for a change to everything. The cached index needs no clearing, as the
  // next read() finds the text gone.
  ChangeKeyValEventTrigger("");
  raiseStorageChange();
}

// Unlike DelateKey() without arguments, this tells no listener.
void TesmerSDK_StorageMgr::DelateAllKey() { store().deleteAll(); }

void TesmerSDK_StorageMgr::ChangeKeyValEventTrigger(const std::string& key) {
  auto* events = TesmerSDK_EventCenter::GetInstance();
  if (key.empty()) {
    // The coin data is set up again before its event goes out, here and for the gold key below.
    TesmerSDK_CoinData::OnInit();
    for (const char* name : {TesmerSDK_CoinData::ON_COIN_CHANGE, TesmerSDK_GlobalEventValue::soundTogChange,
                             TesmerSDK_GlobalEventValue::musTogChange, TesmerSDK_GlobalEventValue::vibrateTogChange,
                             TesmerSDK_GlobalEventValue::audioVolChange}) {
      events->EventTrigger(name);
    }
    return;
  }
  static constexpr std::array<std::pair<std::string_view, const char*>, 4> kSettingEvents = {{
      {TesmerSDK_GlobalValue::MusicSwitch, TesmerSDK_GlobalEventValue::musTogChange},
      {TesmerSDK_GlobalValue::SoundSwitch, TesmerSDK_GlobalEventValue::soundTogChange},
      {TesmerSDK_GlobalValue::VibrateSwitch, TesmerSDK_GlobalEventValue::vibrateTogChange},
      {TesmerSDK_GlobalValue::AudioVolControl, TesmerSDK_GlobalEventValue::audioVolChange},
  }};
  for (const auto& [settingKey, event] : kSettingEvents) {
    // Keys must match exactly; one that is neither in this table nor the gold key raises nothing
    // here.
    if (key == settingKey) events->EventTrigger(event);
  }
  if (key == TesmerSDK_GlobalValue::Key_Gold) {
    TesmerSDK_CoinData::OnInit();
    events->EventTrigger(TesmerSDK_CoinData::ON_COIN_CHANGE);
  }
}
