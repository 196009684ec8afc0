#pragma once

#include <cstdint>
#include <string>

// The SDK's copy of the coin balance. The balance itself lives in storage under "Key_Gold", as
// the decimal text of a whole number (what the game writes) or of a decimal one, shared with the
// game; the copy is refreshed by OnInit (start-up, and whenever storage reports a change of
// "Key_Gold") and by AddCoin, which reads the stored balance first, so that it adds to coins the
// game has just changed instead of overwriting them. Balances stay within 0 … 2147483647, the
// range the game's whole-number reading takes. Returns to its first state on World::reset().
class TesmerSDK_CoinData {
 public:
  static constexpr const char* ON_COIN_CHANGE = "ON_COIN_CHANGE";
  static constexpr double kMaxCoin = 2147483647;
  // The text stored under "Key_Gold" when it is absent.
  static std::string CoinInitVal;

  // Reads the balance from storage (storing CoinInitVal when it is absent) into the copy. A
  // stored text that is neither a whole nor a decimal number reads as 0, with a log line.
  static void OnInit();

  static float coin() { return _coin; }
  // Keeps `value` within 0 … kMaxCoin; stores it under "Key_Gold" only when that is absent.
  static void setCoin(float value);

  // Adds a signed amount to the stored balance, stores the sum and raises ON_COIN_CHANGE; a
  // debit larger than the balance changes nothing and returns false. `delayTime` is accepted
  // and not used.
  static bool AddCoin(int32_t addCoin, float delayTime);
  static bool AddCoin(float addCoin, float delayTime);
  static bool CheckCoinEnough(float need) { return need <= _coin; }

  // The text a balance is stored and shown as, within 0 … kMaxCoin: whole numbers in all their
  // digits ("2147483647"), others as the shortest decimal text ("350.5").
  static std::string coinText(double value);

 private:
  static double readStoredBalance();
  static void keep(double value);
  static bool add(double amount);

  static float _coin;
  static const bool resetRegistered;  // defined beside the fields, so that using them links it in
};
