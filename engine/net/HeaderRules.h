#pragma once

#include <algorithm>
#include <string_view>

namespace eng {

// A header name is a token: visible characters without separators.
inline bool validHeaderName(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](unsigned char c) {
    return c <= ' ' || c >= 0x7f || std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos;
  });
}

// A value that cannot break the request into further lines.
inline bool validHeaderValue(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == value.npos;
}

}  // namespace eng
