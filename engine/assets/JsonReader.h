#pragma once

// The one reader of JSON that comes from outside the program: templates, bundles, stored
// records, board files. Include it only where JSON is read: it brings the JSON library.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// How deeply arrays and objects may nest. Far beyond any document of ours (a template's node
// tree takes two levels a node), and shallow enough that copying, comparing, destroying or
// printing a document can never exhaust the stack.
inline constexpr int kMaxJsonDepth = 256;

// The largest text each source may give, in bytes. A text over its source's size is refused
// before it is parsed: a value that size is damage or an attack, never data of ours.
inline constexpr size_t kMaxJsonBytes = size_t{16} << 20;         // any text; the store's own cap
inline constexpr size_t kMaxStoredJsonBytes = size_t{1} << 20;    // a value of the preference store
inline constexpr size_t kMaxAnswerJsonBytes = size_t{1} << 20;    // a server's answer
inline constexpr size_t kMaxMessageJsonBytes = size_t{64} << 10;  // a message of the phone's host
inline constexpr size_t kMaxAssetJsonBytes = size_t{8} << 20;     // a template, table or settings file

// Why a text could not be read as JSON, in one line that quotes at most a short piece of it.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `text` as one JSON value, member order kept. Throws JsonError when it is longer than
// `maxBytes`, is not JSON, holds a number beyond a double, or nests deeper than kMaxJsonDepth.
// Takes time in proportion to the text, however many members an object has, and never builds
// more than kMaxJsonDepth levels of a document it refuses.
nlohmann::ordered_json readJson(std::string_view text, size_t maxBytes = kMaxJsonBytes);

// The same without throwing: none, with the reason in `problem` when one is given.
std::optional<nlohmann::ordered_json> tryReadJson(std::string_view text, size_t maxBytes,
                                                  std::string* problem = nullptr);

// `text` cut to at most `limit` bytes, at a character boundary, with "…" when it was cut: how
// messages quote outside input.
std::string clipped(std::string_view text, size_t limit = 80);

}  // namespace eng
