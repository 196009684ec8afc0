#pragma once

#include <string>
#include <vector>

// The SDK's own texts (its compliance dialogs, their toasts and the age notice's title) in
// Chinese and English, by key. The language is the game's: the game sets it at start-up (and
// on every switch); until it does, the system language decides, Chinese for every Chinese and
// English for everything else. Documents from the content host are not among them: they are
// shown as they come.
class TesmerSDK_Texts {
 public:
  // "zh" or "en"; anything else is logged and leaves the language as it was.
  static void SetLanguage(const std::string& language);
  static bool Chinese();

  // The text of `key` in the current language; an unknown key gives itself, logged.
  static std::string Get(const std::string& key);
  static bool Has(const std::string& key);
  // Every key, for the checks that a template names only existing ones.
  static std::vector<std::string> Keys();
};
