#include "tools/server/IdentityNumber.h"

#include <algorithm>
#include <array>

namespace identity {

namespace {

constexpr std::string_view kRegions =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x82x91";
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view kCheckCharacters = "10x98765432";

bool digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int decimal(std::string_view twoOrFourDigits) {
  int value = 0;
  for (char c : twoOrFourDigits) value = value * 10 + (c - '0');
  return value;
}

bool knownRegion(std::string_view number) {
  for (size_t at = 0; at + 2 <= kRegions.size(); at += 3) {
    if (kRegions.substr(at, 2) == number.substr(0, 2)) return true;
  }
  return false;
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool calendarDate(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  int days = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
  return day <= days;
}

// Two-digit years 00 to 29 are read as 2000 to 2029, 30 to 99 as 1930 to 1999.
int fullYear(int twoDigits) { return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits; }

char expectedCheckCharacter(std::string_view first17) {
  int sum = 0;
  for (size_t i = 0; i < kWeights.size(); ++i) sum += (first17[i] - '0') * kWeights[i];
  return kCheckCharacters[sum % 11];
}

}  // namespace

bool valid18(std::string_view number) {
  if (number.size() != 18 || !digits(number.substr(0, 17)) || number[0] == '0') return false;
  char check = number[17] == 'X' ? 'x' : number[17];
  if (check != 'x' && !digits(number.substr(17))) return false;
  return knownRegion(number) &&
         calendarDate(decimal(number.substr(6, 4)), decimal(number.substr(10, 2)), decimal(number.substr(12, 2))) &&
         check == expectedCheckCharacter(number);
}

bool valid15(std::string_view number) {
  if (number.size() != 15 || !digits(number) || number[0] == '0') return false;
  return knownRegion(number) && calendarDate(fullYear(decimal(number.substr(6, 2))), decimal(number.substr(8, 2)),
                                             decimal(number.substr(10, 2)));
}

bool valid(std::string_view number) {
  if (number.size() == 18) return valid18(number);
  if (number.size() == 15) return valid15(number);
  return false;
}

}  // namespace identity
