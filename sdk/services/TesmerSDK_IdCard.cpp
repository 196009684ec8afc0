/*
 * Tests an identity number in dependent steps, with no state kept between calls. Length and digits
 * come first, because the region lookup, the date and the weighted sum subtract '0' and index
 * tables without tests of their own. The region table is filled at compile time from a text, and
 * both number forms share it and the calendar test.
 */
#include "sdk/services/TesmerSDK_IdCard.h"

#include <array>

namespace {

constexpr std::string_view kRegions =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x82x91";
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view kCheckCharacters = "10x98765432";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first `count` characters are digits, the first of them not 0.
bool leadingDigits(std::string_view text, size_t count) {
  // The size is compared first, so text[0] is not read on an empty text.
  if (text.size() < count || text[0] == '0') return false;
  for (size_t i = 0; i < count; ++i) {
    if (!isDigit(text[i])) return false;
  }
  return true;
}

// The value of the digits text[at … at + count).
int decimal(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The table lists the codes as two digits and a separator each.
constexpr std::array<bool, 100> regionTable() {
  std::array<bool, 100> known{};
  // The last code has no separator after it, hence `at + 2`. "11x22" marks 11 at position 0 and 22
  // at position 3.
  for (size_t at = 0; at + 2 <= kRegions.size(); at += 3)
    known[(kRegions[at] - '0') * 10 + (kRegions[at + 1] - '0')] = true;
  return known;
}
constexpr std::array<bool, 100> kKnownRegion = regionTable();

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool calendarDate(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // February gains a day in leap years: 29 February passes for 2000 but fails for 1900, which
  // divides by 100 and not by 400.
  return day <= kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
}

int fullYear(int twoDigits) { return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits; }

}  // namespace

bool TesmerSDK_IdCard::CheckIDCard(std::string_view Id) {
  if (Id.size() == 18) return CheckIDCard18(Id);
  if (Id.size() == 15) return CheckIDCard15(Id);
  return false;
}

bool TesmerSDK_IdCard::CheckIDCard18(std::string_view Id) {
  if (Id.size() != 18 || !leadingDigits(Id, 17)) return false;
  char check = Id[17] == 'X' ? 'x' : Id[17];
  if (check != 'x' && !isDigit(check)) return false;
  // Two leading digits, the first not 0, give 10 to 99, within the table's 100 entries.
  if (!kKnownRegion[decimal(Id, 0, 2)]) return false;
  if (!calendarDate(decimal(Id, 6, 4), decimal(Id, 10, 2), decimal(Id, 12, 2))) return false;
  int sum = 0;
  for (size_t i = 0; i < kWeights.size(); ++i) sum += (Id[i] - '0') * kWeights[i];
  // The remainder picks the character: a sum of 167 leaves 2, and position 2 holds 'x', which is
  // why 'X' was lowered above.
  return check == kCheckCharacters[sum % 11];
}

bool TesmerSDK_IdCard::CheckIDCard15(std::string_view Id) {
  if (Id.size() != 15 || !leadingDigits(Id, 15)) return false;
  return kKnownRegion[decimal(Id, 0, 2)] &&
         calendarDate(fullYear(decimal(Id, 6, 2)), decimal(Id, 8, 2), decimal(Id, 10, 2));
}
