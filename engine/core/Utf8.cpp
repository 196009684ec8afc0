/*
 * Turns UTF-8 bytes into code points and back. splitUtf8 does the decoding and records the byte
 * range of each character; decodeUtf8 keeps just the code points. encodeUtf8 goes the other way
 * and writes U+FFFD for a value that is no valid code point, so neither direction fails on bad
 * input.
 */
#include "engine/core/Utf8.h"

namespace eng {
namespace {

// The length is read from the lead byte's top bits; 0 means the byte cannot begin a character, as
// with a stray continuation byte (0x80 to 0xBF) or 0xF8 and above.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::vector<Utf8Char> splitUtf8(std::string_view text) {
  std::vector<Utf8Char> characters;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = sequenceLength(lead);
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) valid = isContinuation(text[i + k]);
    char32_t value = 0xFFFD;
    if (valid) {
      // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82
      // AC gives 2, then 0x82, then 0x20AC.
      value = length == 1 ? lead : lead & (0x7Fu >> length);
      for (size_t k = 1; k < length; ++k) value = value << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
      // Overlong forms, surrogates and values past U+10FFFF are malformed too.
      constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      if (value < kSmallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) valid = false;
    }
    if (!valid) {
      // Only one byte is given up, so decoding resumes at the very next one: E2 82 41 yields two
      // U+FFFD and then 'A'.
      characters.push_back({i, i + 1, 0xFFFD});
      ++i;
      continue;
    }
    characters.push_back({i, i + length, value});
    i += length;
  }
  return characters;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string decoded;
  for (const Utf8Char& character : splitUtf8(text)) decoded.push_back(character.value);
  return decoded;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string encoded;
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      encoded.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      encoded.push_back(static_cast<char>(0xC0 | (c >> 6)));
      encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      encoded.push_back(static_cast<char>(0xE0 | (c >> 12)));
      encoded.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      encoded.push_back(static_cast<char>(0xF0 | (c >> 18)));
      encoded.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      encoded.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      encoded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return encoded;
}

}  // namespace eng
