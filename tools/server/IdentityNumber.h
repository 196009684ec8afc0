#pragma once

#include <string_view>

// The resident identity number: 18 characters (17 digits and a check character, a digit or
// "x"/"X") or the older 15 digits without a check character. Both begin with a province code
// and hold the date of birth, "yyyyMMdd" from the 7th character or "yyMMdd" in the 15-digit form.
namespace identity {

bool valid(std::string_view number);
bool valid18(std::string_view number);
bool valid15(std::string_view number);

}  // namespace identity
