#include "tools/server/HttpExchange.h"

#include <algorithm>
#include <cctype>

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string_view ServiceRequest::header(std::string_view name) const {
  auto found =
      std::find_if(headers.begin(), headers.end(), [name](const auto& field) { return sameName(field.first, name); });
  return found == headers.end() ? std::string_view() : std::string_view(found->second);
}

size_t ServiceRequest::headerCount(std::string_view name) const {
  return static_cast<size_t>(
      std::count_if(headers.begin(), headers.end(), [name](const auto& field) { return sameName(field.first, name); }));
}
