#pragma once

// The one reader of JSON that comes from outside the program: templates, bundles, stored
// records, board files. Include it only where JSON is read: it brings the JSON library.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// How deeply arrays and objects may nest. Far beyond any document of ours, and shallow enough
// that copying, comparing or printing a document can never exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

// Why a text could not be read as JSON, in one line that quotes at most a short piece of it.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `text` as one JSON value, member order kept. Throws JsonError when it is not JSON, holds a
// number beyond a double, or nests deeper than kMaxJsonDepth. Takes time in proportion to the
// text, however many members an object has.
nlohmann::ordered_json readJson(std::string_view text);

// `text` cut to at most `limit` bytes, at a character boundary, with "…" when it was cut: how
// messages quote outside input.
std::string clipped(std::string_view text, size_t limit = 80);

}  // namespace eng
