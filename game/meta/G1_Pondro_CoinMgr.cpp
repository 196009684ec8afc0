#include "game/meta/G1_Pondro_CoinMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"

namespace {

constexpr int64_t kMostCoins = std::numeric_limits<int32_t>::max();

eng::Prefs& prefs() { return eng::World::current().service<eng::Prefs>(); }

// The unusable stored values already reported, so that a widget reading the balance every
// change says it once.
std::set<std::string>& reported() {
  static std::set<std::string> values;
  return values;
}

const bool resetRegistered = (eng::Statics::onReset([] { reported().clear(); }), true);

// Skips the decimal digits at the start of `text`; false when there are none.
bool skipDigits(std::string_view& text) {
  size_t count = 0;
  while (count < text.size() && text[count] >= '0' && text[count] <= '9') ++count;
  text.remove_prefix(count);
  return count > 0;
}

// A number as the game and the SDK write it: "250", "-3", "350.5", and the exponent form the
// SDK's shortest decimal text takes for tiny fractions ("1e-05").
bool isCoinText(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (!skipDigits(text)) return false;
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    if (!skipDigits(text)) return false;
  }
  if (text.starts_with('e') || text.starts_with('E')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
    if (!skipDigits(text)) return false;
  }
  return text.empty();
}

// The number rounded down to a whole one within 0 … kMostCoins; none when it is no coin text.
std::optional<int32_t> parseCoins(std::string_view text) {
  if (!isCoinText(text)) return std::nullopt;
  double value = 0;
  auto [end, error] = eng::fromChars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: the sign of the number, or of its exponent, says which.
    bool tiny = text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
    return tiny || text.starts_with('-') ? 0 : int32_t(kMostCoins);
  }
  if (error != std::errc()) return std::nullopt;
  return static_cast<int32_t>(std::clamp(std::floor(value), 0.0, double(kMostCoins)));
}

void reportUnusable(const std::string& shown) {
  if (!reported().insert(shown).second) return;
  eng::Log::warning(std::string("G1_Pondro_CoinMgr: \"") + TesmerSDK_GlobalValue::Key_Gold + "\" holds " + shown +
                    ", not a number of coins; read as 0");
}

}  // namespace

int32_t G1_Pondro_CoinMgr::getVal() {
  const char* key = TesmerSDK_GlobalValue::Key_Gold;
  std::optional<eng::Prefs::Value> stored = prefs().find(key);
  const auto* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
  if (stored && !text) {
    reportUnusable("a number where its text belongs");
    return 0;
  }
  if (!text || text->empty()) {
    prefs().setString(key, std::to_string(kFirstCoins));
    return kFirstCoins;
  }
  if (std::optional<int32_t> coins = parseCoins(*text)) return *coins;
  reportUnusable("\"" + *text + "\"");
  return 0;
}

int32_t G1_Pondro_CoinMgr::add(int32_t num) {
  auto sum = static_cast<int32_t>(std::clamp(int64_t(getVal()) + num, int64_t(0), kMostCoins));
  prefs().setString(TesmerSDK_GlobalValue::Key_Gold, std::to_string(sum));
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(UPDATE_COIN, true);
  return sum;
}
