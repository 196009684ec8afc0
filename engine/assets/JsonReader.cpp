#include "engine/assets/JsonReader.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {
namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;

constexpr std::string_view kEllipsis = "…";

// The cut that keeps at most `limit` bytes of `text` without splitting a UTF-8 character.
size_t cutAt(std::string_view text, size_t limit) {
  size_t cut = std::min(limit, text.size());
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  return cut;
}

// The end of `text`, at most `limit` bytes of it: where a reading error shows itself.
std::string tailOf(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t start = text.size() - limit;
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) ++start;
  return std::string(kEllipsis) + std::string(text.substr(start));
}

// The parser's message without its "[json.exception.parse_error.101] " tag, quoting only the
// end of the token it stopped at.
std::string describe(const nlohmann::json::exception& error, const std::string& lastToken) {
  std::string message = error.what();
  if (size_t tagEnd = message.find("] "); message.starts_with("[json.exception.") && tagEnd != std::string::npos) {
    message.erase(0, tagEnd + 2);
  }
  if (lastToken.size() > 80) {
    if (size_t at = message.find(lastToken); at != std::string::npos) {
      message.replace(at, lastToken.size(), tailOf(lastToken, 80));
    }
  }
  return message;
}

// Builds the document from the parser's events. A member goes straight to the end of its
// object, with a table of the object's names beside it to find a repeated name (the last value
// wins, in the first one's place), so that an object costs time in proportion to its members:
// the ordered object itself would look every new name up from its front.
class DocumentBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return put(nullptr); }
  bool boolean(bool value) { return put(value); }
  bool number_integer(number_integer_t value) { return put(value); }
  bool number_unsigned(number_unsigned_t value) { return put(value); }
  bool number_float(number_float_t value, const string_t&) { return put(value); }
  bool string(string_t& value) { return put(std::move(value)); }
  bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool key(string_t& name) {
    Open& object = open_.back();
    Members& members = object.value->get_ref<Json::object_t&>();
    auto [named, isNew] = object.names.try_emplace(name, members.size());
    if (isNew) members.emplace_back(std::move(name), nullptr);
    slot_ = &members[named->second].second;
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t, const std::string& lastToken, const nlohmann::json::exception& error) {
    problem_ = describe(error, lastToken);
    return false;
  }

  Json& document() { return document_; }
  const std::string& problem() const { return problem_; }

 private:
  struct Open {
    Json* value;
    std::unordered_map<std::string, size_t> names;  // an object's member names, by place
  };

  // Where the next value goes. A container's own place never moves while it is open: only the
  // innermost open container grows.
  Json* place() {
    if (open_.empty()) return &document_;
    Json& container = *open_.back().value;
    if (container.is_array()) return &container.get_ref<Json::array_t&>().emplace_back();
    return slot_;
  }

  bool put(Json value) {
    *place() = std::move(value);
    return true;
  }

  bool open(Json container) {
    if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      problem_ = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    Json* at = place();
    *at = std::move(container);
    open_.push_back({at, {}});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json document_;
  std::vector<Open> open_;
  Json* slot_ = nullptr;
  std::string problem_;
};

}  // namespace

nlohmann::ordered_json readJson(std::string_view text, size_t maxBytes) {
  if (text.size() > maxBytes) {
    throw JsonError("the text is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(maxBytes) +
                    " allowed");
  }
  // The parser takes a NUL byte for the end of the text and would read what comes before it as
  // the whole; JSON has no place for one (a text member writes it as \u0000).
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw JsonError("the text holds a NUL byte at byte " + std::to_string(nul));
  }
  DocumentBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) throw JsonError(builder.problem());
  return std::move(builder.document());
}

std::optional<nlohmann::ordered_json> tryReadJson(std::string_view text, size_t maxBytes, std::string* problem) {
  try {
    return readJson(text, maxBytes);
  } catch (const JsonError& error) {
    if (problem) *problem = error.what();
    return std::nullopt;
  }
}

std::string clipped(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, cutAt(text, limit))) + std::string(kEllipsis);
}

}  // namespace eng
