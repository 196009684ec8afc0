/*
 * Refuses request text that is malformed or could be read in two ways. queryParameters() splits
 * the query first, then decodes each piece and passes it to utf8(). jsonAmbiguity() runs the body
 * through a streaming parser whose events go to AmbiguityFinder, so no document is built. Nothing
 * is shared between calls.
 */
#include "tools/server/RequestChecks.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/JsonReader.h"

namespace checks {

bool utf8(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    unsigned char lead = *at;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    // C0, C1 and F5 to FF start no valid sequence, and neither does a lone continuation byte. For
    // the euro sign, E2 82 AC, `more` is 2.
    int more = lead >= 0xC2 && lead <= 0xDF   ? 1
               : lead >= 0xE0 && lead <= 0xEF ? 2
               : lead >= 0xF0 && lead <= 0xF4 ? 3
                                              : -1;
    // Keeps the reads below inside the text: a sequence cut off at the end has too few bytes left
    // and is refused.
    if (more < 0 || end - at <= more) return false;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (at[1] < low || at[1] > high) return false;
    for (int i = 2; i <= more; ++i) {
      if ((at[i] & 0xC0) != 0x80) return false;
    }
    at += more + 1;
  }
  return true;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%') {
      // Both digits must be there: "%41" becomes "A", while "%4" at the end is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Notes each object's member names, and stops at the first repeated one or at too deep a nest.
class AmbiguityFinder {
 public:
  using number_integer_t = nlohmann::json::number_integer_t;
  using number_unsigned_t = nlohmann::json::number_unsigned_t;
  using number_float_t = nlohmann::json::number_float_t;
  using string_t = nlohmann::json::string_t;
  using binary_t = nlohmann::json::binary_t;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(number_integer_t) { return true; }
  bool number_unsigned(number_unsigned_t) { return true; }
  bool number_float(number_float_t, const string_t&) { return true; }
  bool string(string_t&) { return true; }
  bool binary(binary_t&) { return true; }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(string_t& name) {
    // The name goes into the set of the innermost open object. In {"a":{"a":1},"a":2} the inner
    // "a" has a set of its own, and the third one is refused. Returning false stops the parser.
    if (!open_.back().insert(name).second) {
      problem = "the member '" + eng::clipped(name, 40) + "' appears twice in one object";
      return false;
    }
    return true;
  }
  // Ends the scan with `problem` still empty, so a syntax error is not reported as an ambiguity.
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }

  std::string problem;

 private:
  bool open(bool) {
    // Tested before the new level is added, so exactly kMaxJsonDepth levels are accepted.
    if (open_.size() >= static_cast<size_t>(eng::kMaxJsonDepth)) {
      problem = "arrays and objects nest deeper than " + std::to_string(eng::kMaxJsonDepth) + " levels";
      return false;
    }
    open_.emplace_back();
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  std::vector<std::set<std::string>> open_;  // an array's entry stays empty
};

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> queryParameters(std::string_view query,
                                                                                std::string& problem) {
  std::vector<std::pair<std::string, std::string>> parameters;
  while (!query.empty()) {
    std::string_view piece = query.substr(0, query.find('&'));
    // The last piece has no '&' after it; min keeps the removal from running past the end.
    query.remove_prefix(std::min(query.size(), piece.size() + 1));
    if (piece.empty()) continue;
    size_t equals = piece.find('=');
    // Decoding after the split keeps an escaped "%26" or "%3D" inside its name or value. Only the
    // first '=' separates, so "a=b=c" gives "a" and "b=c".
    auto name = percentDecoded(piece.substr(0, equals));
    auto value = percentDecoded(equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1));
    if (!name || !value) {
      problem = "the query holds a malformed escape";
      return std::nullopt;
    }
    if (!utf8(*name) || !utf8(*value)) {
      problem = "the query is not UTF-8 text";
      return std::nullopt;
    }
    for (const auto& parameter : parameters) {
      // Compares decoded names, so "%61=1&a=2" counts as naming "a" twice.
      if (parameter.first == *name) {
        problem = "the query names '" + eng::clipped(*name, 40) + "' twice";
        return std::nullopt;
      }
    }
    parameters.emplace_back(std::move(*name), std::move(*value));
  }
  return parameters;
}

std::string jsonAmbiguity(std::string_view text) {
  AmbiguityFinder finder;
  nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
  return finder.problem;
}

}  // namespace checks
