#include "engine/core/NumberText.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace eng {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNanTagChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [at, last) starts with `word` (lower case), in any case.
bool startsWithWord(const char* at, const char* last, std::string_view word) {
  if (static_cast<size_t>(last - at) < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lowerAscii(at[i]) != word[i]) return false;
  }
  return true;
}

// The C library converts in the C locale here whatever locale the program has set, so that the
// decimal point is always '.'.
locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

float fromDecimalText(const char* text, float) { return strtof_l(text, nullptr, cLocale()); }
double fromDecimalText(const char* text, double) { return strtod_l(text, nullptr, cLocale()); }

// Where the decimal number at `first` ends (digits with an optional point, at least one digit,
// then an optional exponent), or nullptr when none starts there. `nonzero`: whether a digit of
// the mantissa is not 0.
const char* decimalEnd(const char* first, const char* last, bool& nonzero) {
  const char* at = first;
  bool anyDigit = false;
  nonzero = false;
  auto skipDigits = [&] {
    for (; at != last && isDigit(*at); ++at) {
      anyDigit = true;
      nonzero = nonzero || *at != '0';
    }
  };
  skipDigits();
  if (at != last && *at == '.') {
    ++at;
    skipDigits();
  }
  if (!anyDigit) return nullptr;
  if (at != last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent != last && isDigit(*exponent)) {
      for (at = exponent; at != last && isDigit(*at);) ++at;
    }
  }
  return at;
}

template <class Float>
std::from_chars_result parse(const char* first, const char* last, Float& value) {
  const char* at = first;
  const bool negative = at != last && *at == '-';
  if (negative) ++at;
  const Float sign = negative ? -1 : 1;
  if (startsWithWord(at, last, "inf")) {
    at += startsWithWord(at, last, "infinity") ? 8 : 3;
    value = sign * std::numeric_limits<Float>::infinity();
    return {at, std::errc{}};
  }
  if (startsWithWord(at, last, "nan")) {
    at += 3;
    if (at != last && *at == '(') {
      const char* close = at + 1;
      while (close != last && isNanTagChar(*close)) ++close;
      if (close != last && *close == ')') at = close + 1;
    }
    value = std::copysign(std::numeric_limits<Float>::quiet_NaN(), sign);
    return {at, std::errc{}};
  }
  bool nonzero = false;
  const char* end = decimalEnd(at, last, nonzero);
  if (!end) return {first, std::errc::invalid_argument};
  const std::string text(first, end);  // the C library reads terminated texts only
  const Float parsed = fromDecimalText(text.c_str(), Float{});
  if (std::isinf(parsed) || (parsed == 0 && nonzero)) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc{}};
}

// A positive number as significant digits d1 d2 … (no sign, no point) and the power of ten of d1.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// `value` correctly rounded to `count` significant digits.
Decimal rounded(double value, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  Decimal decimal;
  const char* at = text;
  for (; *at && *at != 'e'; ++at) {
    if (isDigit(*at)) decimal.digits += *at;  // whatever decimal point the locale printed is skipped
  }
  decimal.exponent = *at ? std::atoi(at + 1) : 0;
  return decimal;
}

// The next number of as many significant digits above (`up`) or below `decimal`.
Decimal neighbour(Decimal decimal, bool up) {
  std::string& digits = decimal.digits;
  const char wraps = up ? '9' : '0';
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == wraps) digits[--i] = up ? '0' : '9';
  if (up && i == 0) {  // 99…9 + 1 = 100…0, one power of ten higher
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++decimal.exponent;
    return decimal;
  }
  digits[i - 1] = static_cast<char>(digits[i - 1] + (up ? 1 : -1));
  if (digits.front() == '0') {  // 100…0 - 1 = 99…9, one power of ten lower
    digits.erase(digits.begin());
    digits.push_back('9');
    --decimal.exponent;
  }
  return decimal;
}

std::string scientific(const Decimal& decimal) {
  std::string text(1, decimal.digits.front());
  if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", decimal.exponent < 0 ? '-' : '+', std::abs(decimal.exponent));
  return text + exponent;
}

template <class Float>
bool readsBack(const Decimal& decimal, Float value) {
  return fromDecimalText(scientific(decimal).c_str(), Float{}) == value;
}

// The fewest significant digits that read back as `value` (finite, positive); of several such,
// the nearest. When the nearest number of a length misses, the one on the other side of `value`
// can still hit: below a power of two the gap to the next smaller value is half the gap above.
template <class Float>
Decimal shortest(Float value) {
  for (int count = 1;; ++count) {
    const Decimal nearest = rounded(value, count);
    if (readsBack(nearest, value)) return nearest;
    for (bool up : {false, true}) {
      Decimal other = neighbour(nearest, up);
      if (readsBack(other, value)) return other;
    }
  }
}

// Fixed or scientific, whichever is shorter (fixed when both are as long).
template <class Float>
std::string shortestText(Float value) {
  const Decimal decimal = shortest(value);
  const int count = static_cast<int>(decimal.digits.size());
  const int exponent = decimal.exponent;
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
  const int fixedLength = exponent >= count - 1 ? exponent + 1 : exponent >= 0 ? count + 1 : count + 1 - exponent;
  if (fixedLength > scientificLength) return scientific(decimal);
  if (exponent >= count - 1) {
    // A whole number is written with all its digits, not the shortest ones padded with zeros.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
  }
  if (exponent >= 0) return decimal.digits.substr(0, exponent + 1) + "." + decimal.digits.substr(exponent + 1);
  return "0." + std::string(-exponent - 1, '0') + decimal.digits;
}

template <class Float>
std::string text(Float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  return sign + shortestText(std::fabs(value));
}

template <class Float>
std::to_chars_result format(char* first, char* last, Float value) {
  const std::string written = text(value);
  if (static_cast<size_t>(last - first) < written.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, written.data(), written.size());
  return {first + written.size(), std::errc{}};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, float& value) { return parse(first, last, value); }
std::from_chars_result fromChars(const char* first, const char* last, double& value) { return parse(first, last, value); }
std::to_chars_result toChars(char* first, char* last, float value) { return format(first, last, value); }
std::to_chars_result toChars(char* first, char* last, double value) { return format(first, last, value); }

}  // namespace eng
