/*
 * Resolves label keys and picture names in the current language and passes a change of language on
 * to the components that show them. Switching stores the code, tells the SDK, loads the new table,
 * redraws the listed labels and last the pictures. The state is static and shared: the language,
 * the table, two lists of weak component references and the set of keys already reported. The
 * language can be ahead of the table, since a failed load keeps the previous one.
 */
#include "game/meta/G1_Pondro_i18nMgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "engine/assets/JsonReader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/platform/Platform.h"
#include "game/meta/G1_Pondro_i18nLabel.h"
#include "game/meta/G1_Pondro_i18nSprite.h"
#include "sdk/framework/TesmerSDK_ResMgr.h"
#include "sdk/framework/TesmerSDK_Texts.h"

namespace {

constexpr const char* kGameName = "G1_Pondro";

// The keys already reported as unresolved since the table last loaded.
std::set<std::string>& reportedKeys() {
  static std::set<std::string> keys;
  return keys;
}

// Puts the shared statics back to their starting values, so a static added to the class needs a
// line here too. With the language empty again, the next checkInit() chooses anew.
void restoreFirstValues() {
  G1_Pondro_i18nMgr::GameName = kGameName;
  G1_Pondro_i18nMgr::language.clear();
  G1_Pondro_i18nMgr::labelData.reset();
  G1_Pondro_i18nMgr::labelArr.clear();
  G1_Pondro_i18nMgr::spriteArr.clear();
  reportedKeys().clear();
}

// The comma expression registers the hook while this constant is initialised, then yields true.
const bool resetsRegistered = (eng::Statics::onReset(restoreFirstValues), true);

// True, after a warning, when the resource root is empty; callers then give up, as their paths
// would begin with "/".
bool warnWithoutGameName() {
  if (!G1_Pondro_i18nMgr::GameName.empty()) return false;
  eng::Log::warning("GameName未填写");
  return true;
}

// The table's text for `key`; none, logged once per key, when it cannot be resolved.
const std::string* lookUp(const std::string& key) {
  const auto& table = G1_Pondro_i18nMgr::labelData;
  if (table) {
    // The pointer leads into the table itself and holds until labelData is replaced; getString()
    // copies the text at once.
    if (auto found = table->find(key); found != table->end()) return &found->second;
  }
  if (reportedKeys().insert(key).second) {
    eng::Log::warning("G1_Pondro_i18nMgr: no label \"" + key + "\" in " +
                      (table ? "the \"" + G1_Pondro_i18nMgr::language + "\" table" : "any table: none has loaded") +
                      "; the key is shown");
  }
  return nullptr;
}

void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains the placeholder cannot
  // loop: "#0" with "#0!" gives "#0!".
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// "#0", "#1", … replaced by the parameters in turn, up to the first empty one.
std::string substituted(std::string text, const G1_Pondro_i18nMgr::Params& para) {
  for (size_t i = 0; i < para.size(); ++i) {
    // An absent parameter passes this test and becomes "", an empty one stops the loop: {"5", "",
    // "7"} turns "#0 #1 #2" into "5 #1 #2".
    if (para[i] && para[i]->empty()) break;
    replaceAll(text, "#" + std::to_string(i), para[i].value_or(""));
  }
  return text;
}

// The label table of a text resource; none, logged, when it is not a JSON object. Members
// that are no text are left out, logged.
std::optional<std::map<std::string, std::string>> parseTable(const eng::TextAsset& asset) {
  std::string why = "not an object";
  std::optional<nlohmann::ordered_json> parsed = eng::tryReadJson(asset.text(), eng::kMaxAssetJsonBytes, &why);
  if (!parsed || !parsed->is_object()) {
    eng::Log::error("G1_Pondro_i18nMgr: the label table " + asset.path() + " is not a JSON object (" + why +
                    "); it is not used");
    return std::nullopt;
  }
  std::map<std::string, std::string> table;
  for (const auto& [key, text] : parsed->items()) {
    if (text.is_string()) {
      table.emplace(key, text.get<std::string>());
    } else {
      eng::Log::warning("G1_Pondro_i18nMgr: the label \"" + key + "\" of " + asset.path() + " is no text");
    }
  }
  return table;
}

template <class T>
void addOrDel(std::vector<eng::Weak<T>>& list, T* item, bool isAdd) {
  // Purges entries whose component is gone. It must precede the search, as erasing would
  // invalidate the iterator found.
  std::erase_if(list, [](const eng::Weak<T>& entry) { return !entry; });
  auto listed = std::find(list.begin(), list.end(), eng::Weak<T>(item));
  if (isAdd) {
    list.emplace_back(item);
  } else if (listed != list.end()) {
    list.erase(listed);
  }
}

// The live entries, copied: a redraw may add or remove components.
template <class T>
std::vector<T*> live(const std::vector<eng::Weak<T>>& list) {
  std::vector<T*> items;
  for (const auto& entry : list) {
    if (entry) items.push_back(entry.get());
  }
  return items;
}

}  // namespace

std::string G1_Pondro_i18nMgr::GameName = kGameName;
std::string G1_Pondro_i18nMgr::language;
std::optional<std::map<std::string, std::string>> G1_Pondro_i18nMgr::labelData;
std::vector<eng::Weak<G1_Pondro_i18nLabel>> G1_Pondro_i18nMgr::labelArr;
std::vector<eng::Weak<G1_Pondro_i18nSprite>> G1_Pondro_i18nMgr::spriteArr;

void G1_Pondro_i18nMgr::checkInit() {
  if (!language.empty()) return;
  // A substring test, so a name such as "ChineseSimplified" gives "zh", and an empty one "en".
  setLanguage(eng::Platform::systemLanguage().find("Chinese") != std::string::npos ? "zh" : "en");
}

void G1_Pondro_i18nMgr::setLanguage(const std::string& lan) {
  if (lan == language) return;
  // Assigned before the reloads: they build their paths from it, and a redraw that reaches
  // checkInit() finds a language chosen instead of entering here again.
  language = lan;
  TesmerSDK_Texts::SetLanguage(lan);  // the SDK's dialogs read in the game's language
  reloadLabel();
  reloadSprite();
}

// Reads whatever table is loaded and chooses no language itself. For an unresolved key the
// parameters are ignored.
std::string G1_Pondro_i18nMgr::getString(const std::string& key, const Params& para) {
  const std::string* text = lookUp(key);
  return text ? substituted(*text, para) : key;
}

// checkInit() comes first because choosing a language loads the table that getString() then reads.
std::string G1_Pondro_i18nMgr::getLabel(const std::string& key, const Params& para) {
  checkInit();
  return getString(key, para);
}

std::shared_ptr<eng::Sprite> G1_Pondro_i18nMgr::getSprite(const std::string& path) {
  if (warnWithoutGameName()) return nullptr;
  checkInit();
  return TesmerSDK_ResMgr::GetInstance()->LoadByPath<eng::Sprite>(GameName + "/i18n/res/sprite/" + language + "/" +
                                                                  path);
}

void G1_Pondro_i18nMgr::addOrDelLabel(G1_Pondro_i18nLabel* label, bool isAdd) { addOrDel(labelArr, label, isAdd); }

void G1_Pondro_i18nMgr::addOrDelSprite(G1_Pondro_i18nSprite* sprite, bool isAdd) { addOrDel(spriteArr, sprite, isAdd); }

void G1_Pondro_i18nMgr::reloadLabel() {
  if (warnWithoutGameName()) return;
  const std::string path = GameName + "/i18n/res/label/" + language;
  auto asset = TesmerSDK_ResMgr::GetInstance()->LoadByPath<eng::TextAsset>(path);
  if (!asset) {
    eng::Log::warning("G1_Pondro_i18nMgr: no label table " + path + "; the labels stay as they are");
    return;
  }
  auto table = parseTable(*asset);
  if (!table) return;
  eng::Log::debug("G1_Pondro_i18nMgr: language " + language + ", " + std::to_string(table->size()) + " labels");
  labelData = std::move(table);
  // Cleared before the redraw, so that keys missing from the new table are reported against it.
  reportedKeys().clear();
  for (G1_Pondro_i18nLabel* label : live(labelArr)) label->setEndValue();
}

// Pictures have no table to load; the components are asked to show theirs again, and the language
// must be set by then.
void G1_Pondro_i18nMgr::reloadSprite() {
  for (G1_Pondro_i18nSprite* sprite : live(spriteArr)) sprite->setSprite();
}
