#pragma once

#include <cstdint>
#include <string>

// The SDK's copy of the coin balance. The balance itself lives in storage under "Key_Gold"
// (decimal text, shared with the game); the copy is refreshed only by OnInit (start-up, and
// whenever storage reports a change of "Key_Gold") and by AddCoin. Returns to its first state
// on World::reset().
class TesmerSDK_CoinData {
 public:
  static constexpr const char* ON_COIN_CHANGE = "ON_COIN_CHANGE";
  // The text stored under "Key_Gold" when it is absent.
  static std::string CoinInitVal;

  // Reads the balance from storage (storing CoinInitVal when it is absent) into the copy.
  static void OnInit();

  static float coin() { return _coin; }
  // Keeps `value` (a negative one as 0); stores it under "Key_Gold" only when that is absent.
  static void setCoin(float value);

  // Adds a signed amount, stores the balance and raises ON_COIN_CHANGE; a debit larger than
  // the balance changes nothing and returns false. `delayTime` is accepted and not used.
  static bool AddCoin(int32_t addCoin, float delayTime);
  static bool AddCoin(float addCoin, float delayTime);
  static bool CheckCoinEnough(float need) { return need <= _coin; }

 private:
  static float _coin;
  static const bool resetRegistered;  // defined beside the fields, so that using them links it in
};
