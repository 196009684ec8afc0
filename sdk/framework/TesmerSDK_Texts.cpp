/*
 * Looks up the SDK's dialog texts in a constant table that holds both languages in each row. A
 * lookup finds the row by key, then picks the column by asking for the current language on each
 * call, so a language switch shows only in texts fetched afterwards. The chosen language and the
 * unknown keys already logged share one state object, which goes back to its initial values when
 * the engine resets its statics.
 */
#include "sdk/framework/TesmerSDK_Texts.h"

#include <set>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/platform/Platform.h"

namespace {

struct Entry {
  // Views of string literals, which live as long as the program, so rows can be handed out by
  // pointer without copying.
  std::string_view key;
  std::string_view zh;
  std::string_view en;
};

// Both languages side by side: a text cannot exist in one and be missing in the other.
constexpr Entry kTexts[] = {
    // the privacy consent and its two documents
    {"tesmer_yinsi_title", "用户协议与隐私政策", "User Agreement and Privacy Policy"},
    {"tesmer_yinsi_body",
     "感谢您使用本游戏！我们非常重视您的个人信息和隐私保护。在您开始游戏前，请仔细阅读《用户协议》与《隐私政策》，"
     "了解我们如何收集、使用和保护您的信息。\n点击“同意”即表示您已阅读并同意全部条款。",
     "Thank you for playing! We care about your personal information and your privacy. Before you start, please "
     "read the User Agreement and the Privacy Policy to learn how we collect, use and protect your information.\n"
     "Tap \"Agree\" to confirm that you have read and accept all of their terms."},
    {"tesmer_yinsi_user", "《用户协议》", "User Agreement"},
    {"tesmer_yinsi_policy", "《隐私政策》", "Privacy Policy"},
    {"tesmer_yinsi_no", "不同意", "Disagree"},
    {"tesmer_yinsi_sure", "同意", "Agree"},
    {"tesmer_yinsi_policy_title", "隐私政策", "Privacy Policy"},
    {"tesmer_yinsi_user_title", "用户协议", "User Agreement"},
    {"tesmer_loading", "加载中…", "Loading…"},
    // the real-name verification
    {"tesmer_verified_title", "实名认证", "Real-Name Verification"},
    {"tesmer_verified_desc",
     "根据国家相关规定，游戏用户需进行实名认证。请填写您本人的真实姓名和身份证号码，信息仅用于本次认证，不会保存在本机。",
     "By law, players must verify their real name. Please enter your own full name and resident identity card "
     "number: they are used for this verification only and are not kept on this device."},
    {"tesmer_verified_name", "姓名", "Name"},
    {"tesmer_verified_name_hint", "请输入真实姓名", "Your full name"},
    {"tesmer_verified_number", "身份证号", "ID number"},
    {"tesmer_verified_number_hint", "请输入18位或15位身份证号", "18- or 15-digit ID number"},
    {"tesmer_verified_submit", "提交认证", "Verify"},
    {"tesmer_verified_ok", "认证成功", "Verification succeeded"},
    {"tesmer_verified_rejected", "信息错误，认证失败", "Incorrect details: verification failed"},
    // the age notice (its text is TesmerSDK_AgeNotice's)
    {"tesmer_age_title", "适龄提示", "Age Reminder"},
};

struct State {
  std::string language;  // "" until the game sets it: the system's then
  std::set<std::string, std::less<>> reported;
};

// The initializer runs once, on first use, and so registers the reset hook once. The hook calls
// state() again, so it must not run before this initialization has finished.
State& state() {
  static State current = [] {
    eng::Statics::onReset([] { state() = State{}; });
    return State{};
  }();
  return current;
}

// A linear scan in which the first match wins: a second row with the same key would never be
// shown.
const Entry* find(std::string_view key) {
  for (const Entry& entry : kTexts) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace

void TesmerSDK_Texts::SetLanguage(const std::string& language) {
  // The match is exact: "zh-CN" or "ZH" is refused, and so is "", so a language once set returns
  // to the system's only through a reset.
  if (language != "zh" && language != "en") {
    eng::Log::warning("TesmerSDK_Texts: no language \"" + language + "\"; the texts stay as they are");
    return;
  }
  state().language = language;
}

bool TesmerSDK_Texts::Chinese() {
  const std::string& language = state().language;
  if (!language.empty()) return language == "zh";
  // Matches by substring, so a name such as "ChineseSimplified" counts, while a code such as "zh"
  // would not.
  return eng::Platform::systemLanguage().find("Chinese") != std::string::npos;
}

std::string TesmerSDK_Texts::Get(const std::string& key) {
  const Entry* entry = find(key);
  if (!entry) {
    // insert reports true only for a key not yet in the set, so a text fetched every frame warns
    // once.
    if (state().reported.insert(key).second) {
      eng::Log::warning("TesmerSDK_Texts: no text \"" + key + "\"; the key is shown");
    }
    return key;
  }
  return std::string(Chinese() ? entry->zh : entry->en);
}

bool TesmerSDK_Texts::Has(const std::string& key) { return find(key) != nullptr; }

std::vector<std::string> TesmerSDK_Texts::Keys() {
  std::vector<std::string> keys;
  // Keys come out in table order, each copied into a string of its own.
  for (const Entry& entry : kTexts) keys.emplace_back(entry.key);
  return keys;
}
