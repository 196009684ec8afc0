#pragma once

#include <cstdint>

// The game's coin balance: the decimal text of a whole number of 0 … 2147483647 under "Key_Gold"
// in the preference store, unprefixed, shared with the SDK's coin code. Nothing caches it; every
// change raises "updateCoin" (true), which the coin widgets follow.
class G1_Pondro_CoinMgr {
 public:
  static constexpr const char* UPDATE_COIN = "updateCoin";
  // What an absent or empty balance reads as, and is then stored as.
  static constexpr int32_t kFirstCoins = 20;

  // The balance. A whole or decimal number (what the SDK writes: "350.5" reads as 350) is kept
  // within 0 … 2147483647; anything else reads as 0, logged once per stored value.
  static int32_t getVal();
  // Adds a signed amount, kept within 0 … 2147483647 (spending more than there is leaves 0),
  // stores the result, raises "updateCoin" and returns the result.
  static int32_t add(int32_t num);
};
