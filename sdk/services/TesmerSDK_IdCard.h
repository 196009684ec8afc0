#pragma once

#include <string_view>

// The resident identity number, checked on its own text: no engine, no allocation, so that the
// dialog, the reference server, the benchmark and the fuzz target share one rule.
//
// 18 characters: 17 digits (the first not 0) and a check character, a digit or "x"/"X"; the
// first two digits a known region code, characters 7 to 14 a calendar date (yyyyMMdd), and the
// check character the one the weighted sum of the 17 digits gives (MOD 11-2). 15 characters:
// 15 digits (the first not 0), a known region and a date yyMMdd from character 7, the years 00
// to 29 read as 2000 to 2029 and 30 to 99 as 1930 to 1999; no check character.
class TesmerSDK_IdCard {
 public:
  static bool CheckIDCard(std::string_view Id);
  static bool CheckIDCard18(std::string_view Id);
  static bool CheckIDCard15(std::string_view Id);
};
