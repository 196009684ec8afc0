#pragma once

#include <charconv>
#include <concepts>

namespace eng {

// Numbers to and from text the way std::from_chars and std::to_chars do it (no locale, no
// leading white space or plus sign, the longest valid prefix is read), for every arithmetic type
// on every standard library: the library of the web build's compiler has them for integers only.
//
// Floating point reads decimal text, "inf", "infinity" and "nan" (in any case, with a leading
// minus allowed) and rounds correctly; a finite number too large for the type, or a nonzero one
// that rounds to zero, is std::errc::result_out_of_range and leaves `value` as it was. It is
// written in its shortest form that reads back as the same value: fixed or scientific,
// whichever is shorter ("0.1", "1e-07", "3.4e+38", "123456792", "nan", "-inf").
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toChars(char* first, char* last, double value);

template <std::integral Integer>
std::from_chars_result fromChars(const char* first, const char* last, Integer& value) {
  return std::from_chars(first, last, value);
}

template <std::integral Integer>
std::to_chars_result toChars(char* first, char* last, Integer value) {
  return std::to_chars(first, last, value);
}

}  // namespace eng
