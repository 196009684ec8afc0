#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Sprite;
}  // namespace eng

class G1_Pondro_i18nLabel;
class G1_Pondro_i18nSprite;

// The game's languages, "zh" and "en": the label table of the current one, its pictures, and
// the label and picture components that follow it. The language is chosen once per run, from
// the player's choice or the system language, before the first scene; setLanguage() can still
// switch it and redraws every live label and picture.
//
// Label tables are the text resources GameName + "/i18n/res/label/" + language: one JSON object
// from label keys to texts, which may hold the placeholders "#0", "#1", … for parameters.
// Pictures are the sprites GameName + "/i18n/res/sprite/" + language + "/" + name.
class G1_Pondro_i18nMgr {
 public:
  // Parameters of a text: "#i" becomes parameter i; an absent one removes its placeholder, and
  // an empty one ends the substitution there.
  using Params = std::vector<std::optional<std::string>>;

  static std::string GameName;                                         // the root folder of the localised resources
  static std::string language;                                         // "" until chosen, then "zh" or "en"
  static std::optional<std::map<std::string, std::string>> labelData;  // none before a table loads
  static std::vector<eng::Weak<G1_Pondro_i18nLabel>> labelArr;         // the live labels
  static std::vector<eng::Weak<G1_Pondro_i18nSprite>> spriteArr;       // the live pictures

  // Chooses the language from the system, unless one is chosen: "zh" for every Chinese, "en"
  // for everything else.
  static void checkInit();
  // Switches to `lan` and redraws everything; the current language again does nothing.
  static void setLanguage(const std::string& lan);

  // The text of `key` with its parameters. A key that cannot be resolved (no table loaded, or
  // not in it) gives the key itself, so that the gap shows, and is logged once.
  static std::string getString(const std::string& key, const Params& para = {});
  // The same for the label component: chooses the language first.
  static std::string getLabel(const std::string& key, const Params& para);
  // The picture `path` in the current language; null when there is none.
  static std::shared_ptr<eng::Sprite> getSprite(const std::string& path);

  static void addOrDelLabel(G1_Pondro_i18nLabel* label, bool isAdd);
  static void addOrDelSprite(G1_Pondro_i18nSprite* sprite, bool isAdd);
  // Loads the current language's table and redraws every label; a table that cannot be loaded
  // leaves the previous one in place.
  static void reloadLabel();
  static void reloadSprite();
};
