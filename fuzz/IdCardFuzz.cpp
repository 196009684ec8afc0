// The identity-number check over any text. Beyond not crashing, a text that passes must have the
// shape of a number: 15 digits, or 17 digits and a digit or "x"/"X", and a pass never depends on
// the case of that last letter.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/services/TesmerSDK_IdCard.h"

namespace {

bool digits(const std::string& text, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!TesmerSDK_IdCard::CheckIDCard(text)) return 0;
  if (text.size() == 15) {
    if (!digits(text, 15)) std::abort();
    return 0;
  }
  if (text.size() != 18 || !digits(text, 17)) std::abort();
  char last = text[17];
  if (last == 'x' || last == 'X') {
    std::string other = text;
    other[17] = last == 'x' ? 'X' : 'x';
    if (!TesmerSDK_IdCard::CheckIDCard(other)) std::abort();
  } else if (last < '0' || last > '9') {
    std::abort();
  }
  return 0;
}
