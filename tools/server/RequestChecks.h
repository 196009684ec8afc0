#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The checks every part of a request passes before a route reads it: outside input is refused
// with a reason that names the part, never half-read.
namespace checks {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool utf8(std::string_view text);

// The parameters of a query ("a=1&b=2"), percent-decoded, in order; none, and `problem` set,
// when one is malformed, decodes to something other than UTF-8, or is named twice.
std::optional<std::vector<std::pair<std::string, std::string>>> queryParameters(std::string_view query,
                                                                                std::string& problem);

// Why `text` is not JSON that can be taken as it stands: a name repeated within one object
// (which value would count?) or nesting deeper than the JSON reader takes. Empty when neither;
// other faults are the reader's to name.
std::string jsonAmbiguity(std::string_view text);

}  // namespace checks
