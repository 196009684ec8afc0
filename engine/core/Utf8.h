#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One character of a UTF-8 text: where its bytes are and its code point. A malformed byte is a
// character of its own, U+FFFD, so no text is ever rejected.
struct Utf8Char {
  size_t begin = 0;
  size_t end = 0;
  char32_t value = 0;
};

std::vector<Utf8Char> splitUtf8(std::string_view text);
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace eng
