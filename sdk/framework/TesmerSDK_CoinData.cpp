/*
 * Turns the stored balance text into a number, does the arithmetic and writes the sum back as
 * text. Sums are made in double from the stored text, not from `_coin`: a float is exact for every
 * whole number only up to 16777216, so adding to the copy could lose single coins in large
 * balances. Both AddCoin forms end in add, and outside a reset the copy is written through keep,
 * which clamps it.
 */
#include "sdk/framework/TesmerSDK_CoinData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Statics.h"
#include "sdk/framework/TesmerSDK_EventCenter.h"
#include "sdk/framework/TesmerSDK_GlobalValue.h"
#include "sdk/framework/TesmerSDK_StorageMgr.h"

namespace {

const std::string kInitialCoinText = "0";

TesmerSDK_StorageMgr& storage() { return *TesmerSDK_StorageMgr::GetInstance(); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole or decimal number as the game and the SDK write it ("250", "-3", "350.5"), white
// space around it allowed; none for anything else (exponents, "inf", words).
std::optional<double> parseBalance(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  std::string_view number = text;
  if (number.starts_with('+')) number.remove_prefix(1);
  std::string_view digits = number.starts_with('-') ? number.substr(1) : number;
  size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  // Without a point the fraction counts as "0", so "250" passes the same test as "350.5"; "5." and
  // ".5" fail because one side is empty.
  std::string_view fraction = point == std::string_view::npos ? std::string_view("0") : digits.substr(point + 1);
  bool wellFormed = !whole.empty() && !fraction.empty() && std::all_of(whole.begin(), whole.end(), isDigit) &&
                    std::all_of(fraction.begin(), fraction.end(), isDigit);
  if (!wellFormed) return std::nullopt;
  double value = 0;
  auto [end, error] = eng::fromChars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace

// Must stay below kInitialCoinText: these strings are initialised from top to bottom, and this one
// copies it.
std::string TesmerSDK_CoinData::CoinInitVal = kInitialCoinText;
float TesmerSDK_CoinData::_coin = 0;
// The comma operator drops the result of onReset and makes the flag true; the initialiser runs for
// its registration.
const bool TesmerSDK_CoinData::resetRegistered = (eng::Statics::onReset([] {
                                                    CoinInitVal = kInitialCoinText;
                                                    _coin = 0;
                                                  }),
                                                  true);

std::string TesmerSDK_CoinData::coinText(double value) {
  // Clamping first keeps the cast to int64_t in range; -3 gives "0" and 250.0 gives "250".
  value = std::clamp(value, 0.0, kMaxCoin);
  if (value == std::floor(value)) return std::to_string(static_cast<int64_t>(value));
  return tesmer_detail::decimalText(static_cast<float>(value));
}

double TesmerSDK_CoinData::readStoredBalance() {
  std::string text = storage().GetString(TesmerSDK_GlobalValue::Key_Gold, CoinInitVal, false);
  if (auto balance = parseBalance(text)) return *balance;
  TesmerSDK_StorageMgr::ReportUnusable(TesmerSDK_GlobalValue::Key_Gold, text,
                                       std::string("TesmerSDK_CoinData: \"") + TesmerSDK_GlobalValue::Key_Gold +
                                           "\" holds \"" + eng::clipped(text) + "\", not a number of coins; read as 0");
  return 0;
}

void TesmerSDK_CoinData::keep(double value) { _coin = static_cast<float>(std::clamp(value, 0.0, kMaxCoin)); }

void TesmerSDK_CoinData::OnInit() { keep(readStoredBalance()); }

void TesmerSDK_CoinData::setCoin(float value) {
  keep(value);
  // A stored balance wins: with "100" stored, setCoin(50) puts 50 in the copy, but the next
  // AddCoin starts from 100.
  if (!storage().JudgeHasKey(TesmerSDK_GlobalValue::Key_Gold, false)) {
    storage().SetString(TesmerSDK_GlobalValue::Key_Gold, coinText(value), false);
  }
}

bool TesmerSDK_CoinData::AddCoin(int32_t addCoin, float /*delayTime*/) { return add(addCoin); }

bool TesmerSDK_CoinData::AddCoin(float addCoin, float /*delayTime*/) { return add(addCoin); }

bool TesmerSDK_CoinData::add(double amount) {
  // Storage, not the copy, is the balance: the game may have changed it since the copy was made.
  double balance = readStoredBalance();
  // Refreshes the copy even if the debit is refused: with 100 stored, -150 returns false and
  // leaves `_coin` at 100, while -100 passes and gives 0.
  keep(balance);
  if (amount < 0 && balance < -amount) return false;
  double sum = std::clamp(balance + amount, 0.0, kMaxCoin);
  keep(sum);
  storage().SetString(TesmerSDK_GlobalValue::Key_Gold, coinText(sum), false);
  // Raised last, so that listeners find the copy already at the new sum.
  TesmerSDK_EventCenter::GetInstance()->EventTrigger(ON_COIN_CHANGE);
  return true;
}
