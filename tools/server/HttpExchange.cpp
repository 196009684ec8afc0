#include "tools/server/HttpExchange.h"

#include <algorithm>
#include <cctype>

std::string_view ServiceRequest::header(std::string_view name) const {
  auto sameName = [name](const auto& header) {
    return std::equal(name.begin(), name.end(), header.first.begin(), header.first.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  auto found = std::find_if(headers.begin(), headers.end(), sameName);
  return found == headers.end() ? std::string_view() : std::string_view(found->second);
}
