/*
 * Checks a request and answers it with JSON or a document. handle() tests the target, headers,
 * query and body before route() compares method and path, so the route methods work on UTF-8 text
 * and, for a POST, on a JSON object. A request that stores a record is answered from the store's
 * callback, which may run after handle() has returned; the other routes answer before they return.
 * Those callbacks and testRecords() share arrivals_, so both take arrivalsMutex_. setup_ is filled
 * by the constructor and only read afterwards.
 */
#include "tools/server/ReferenceServer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/assets/JsonReader.h"
#include "tools/server/IdentityNumber.h"
#include "tools/server/RequestChecks.h"

namespace {

using nlohmann::ordered_json;

constexpr const char* kJson = "application/json";
constexpr size_t kMaxNameCharacters = 30;
// In test runs, how many requests' headers are remembered (the oldest are forgotten first).
constexpr size_t kMaxArrivals = 100000;

// What a member of a record must hold: any text, or a whole number in decimal text.
enum class Kind { Text, Decimal };

struct RecordRoute {
  const char* path;
  const char* kind;  // as stored, and as /_test/records names it
  std::vector<std::pair<const char*, Kind>> members;
};

// Built at the first call and kept, so references and iterators into the table stay valid. One
// entry serves both the POST route and the kind that testRecords() accepts. The order of its
// members is the order in which a record's members are stored.
const std::vector<RecordRoute>& recordRoutes() {
  static const std::vector<RecordRoute> routes = {
      {"/mini/events/levelRecord",
       "level",
       {{"gameVersion", Kind::Decimal},
        {"level", Kind::Decimal},
        {"model", Kind::Text},
        {"time", Kind::Decimal},
        {"type", Kind::Decimal}}},
      {"/mini/events/customCheckpointRecord",
       "custom",
       {{"event", Kind::Text}, {"gameVersion", Kind::Decimal}, {"time", Kind::Decimal}, {"type", Kind::Decimal}}},
      {"/mini/events/adRecord",
       "ad",
       {{"action", Kind::Text},
        {"clickLocation", Kind::Text},
        {"location", Kind::Text},
        {"advertId", Kind::Text},
        {"type", Kind::Text}}},
  };
  return routes;
}

// Accepts an optional minus and 1 to 19 digits: "-5" and "007" pass, while "-", "+5", "1.0" and
// the empty text do not. The length is counted after the minus is removed. The text is never
// converted, so 19 digits may still exceed a 64-bit integer.
bool decimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.size() <= 19 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Uses `code` twice, as the HTTP status and as the "code" of the body, so the two cannot differ. A
// null `data` leaves the member out altogether instead of writing "data": null.
ServiceAnswer jsonAnswer(int code, const std::string& message, const ordered_json& data = nullptr) {
  ordered_json body = {{"code", code}, {"msg", message}};
  if (!data.is_null()) body["data"] = data;
  return {code, kJson, body.dump()};
}

// The members of `route` taken from `body`, in the route's order, or why `body` is not a
// record of `route`.
std::optional<ordered_json> recordMembers(const RecordRoute& route, const ordered_json& body, std::string& problem) {
  ordered_json members = ordered_json::object();
  // Walks the route's members, not the body's: extra members of the body are dropped, and the
  // first fault in route order is the one reported. A level record that holds only "time" is
  // refused because 'gameVersion' is missing.
  for (const auto& [name, kind] : route.members) {
    auto member = body.find(name);
    if (member == body.end()) {
      problem = std::string("the member '") + name + "' is missing";
      return std::nullopt;
    }
    // Numbers must come as text: "5" is accepted and a bare 5 is refused. The test also has to
    // precede get_ref below, which throws on a value that is not a string.
    if (!member->is_string()) {
      problem = std::string("the member '") + name + "' must be a text";
      return std::nullopt;
    }
    if (kind == Kind::Decimal && !decimal(member->get_ref<const std::string&>())) {
      problem = std::string("the member '") + name + "' must be a whole number in decimal text";
      return std::nullopt;
    }
    members[name] = *member;
  }
  return members;
}

std::string headersOf(const ServiceRequest& request) {
  ordered_json headers = ordered_json::object();
  // Assignment keeps one value per name, so of a header sent twice the last value is kept. dump()
  // throws on text that is not UTF-8, which is why headProblem() has to have passed the values
  // first.
  for (const auto& [name, value] : request.headers) headers[name] = value;
  return headers.dump();
}

size_t characterCount(std::string_view text) {
  // Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), which gives one per code
  // point: "é" is the two bytes C3 A9 and counts as 1. The text must already be valid UTF-8.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A name is some text of at most 30 characters without control characters.
bool plausibleName(std::string_view name) {
  // An empty name and one made of spaces alone both find no other character and are refused here.
  auto first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  return characterCount(name) <= kMaxNameCharacters &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

ordered_json statusData(RealNameStatus status) { return {{"authenticationStatus", static_cast<int>(status)}}; }

// Why the head of `request` cannot be read as text; empty when it can.
std::string headProblem(const ServiceRequest& request) {
  // Covers the raw bytes only. Percent escapes in the query can still decode to something else, so
  // queryParameters() checks its decoded names and values again.
  if (!checks::utf8(request.target)) return "the request target is not UTF-8 text";
  for (const auto& [name, value] : request.headers) {
    if (!checks::utf8(value)) return "the header '" + name + "' is not UTF-8 text";
  }
  // Which one would name the device?
  if (request.headerCount("uuid") > 1) return "the header 'uuid' appears more than once";
  return {};
}

// A device may read and change only its own status: the identifier it names must be the one
// its requests carry.
bool sameDevice(const ServiceRequest& request, std::string_view named, const char* what) {
  if (request.header("uuid") == named) return true;
  // path() is a view without a terminating zero, hence the explicit length in %.*s. The line names
  // the method, path and client address but neither of the two identifiers.
  std::fprintf(stderr, "pondro-server: refused %s %.*s from %s: the uuid header does not name the device %s\n",
               request.method.c_str(), static_cast<int>(request.path().size()), request.path().data(),
               request.clientAddress.c_str(), what);
  return false;
}

}  // namespace

struct ReferenceServer::Parsed {
  std::vector<std::pair<std::string, std::string>> query;
  ordered_json body;  // a POST's JSON object; null otherwise

  // The first match is the only one, because queryParameters() refuses a query that repeats a
  // name. A parameter given without a value is found and holds an empty text; an absent one gives
  // none.
  std::optional<std::string> parameter(std::string_view name) const {
    for (const auto& [known, value] : query) {
      if (known == name) return value;
    }
    return std::nullopt;
  }
};

ServiceAnswer ReferenceServer::refusal(int status, const std::string& why) { return jsonAnswer(status, why); }

std::string defaultLoginAnswer() {
  ordered_json gameConfig = {
      {"serverVersoin", 1},
      {"isOpenVideo", "1"},
      {"trackNum", "100"},
      {"isbn", "著作权人：Pondro 工作室~出版单位：本地参考服务器~审批文号与出版物号：本地测试，无"},
      {"ad_track_log", true},
  };
  // nlohmann reads a braced list whose entries are all pairs starting with a text as an object, so
  // "data" becomes an object with the members "gameConfig" and "AgeAppropriate".
  return ordered_json{{"code", 200}, {"msg", "ok"}, {"data", {{"gameConfig", gameConfig}, {"AgeAppropriate", 1}}}}
      .dump();
}

std::string loginAnswerFrom(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the configuration '" + file + "'");
  std::ostringstream text;
  text << in.rdbuf();
  ordered_json answer;
  try {
    // Parsing here makes a bad configuration fail when it is loaded, not at each login. The parsed
    // value is written out again by dump(), so the spacing of the file is not kept.
    answer = eng::readJson(text.str());
  } catch (const eng::JsonError& error) {
    throw std::runtime_error("the configuration '" + file + "' is not JSON: " + error.what());
  }
  if (!answer.is_object()) throw std::runtime_error("the configuration '" + file + "' is not a JSON object");
  return answer.dump();
}

ReferenceServer::ReferenceServer(RecordStore& store, Documents& documents, Setup setup)
    : store_(store), documents_(documents), setup_(std::move(setup)) {}

void ReferenceServer::handle(ServiceRequest request, AnswerSink answer) {
  // From here on each refusal returns at once, before route() is reached, so a request refused by
  // these checks has not touched the store.
  if (std::string problem = headProblem(request); !problem.empty()) return answer(refusal(400, problem));
  Parsed parsed;
  std::string problem;
  auto query = checks::queryParameters(request.query(), problem);
  if (!query) return answer(refusal(400, problem));
  parsed.query = std::move(*query);
  if (!checks::utf8(request.body)) return answer(refusal(400, "the body is not UTF-8 text"));
  if (request.method == "POST") {
    // Has to look at the raw text: a parsed object holds each name once, so a repetition could no
    // longer be seen after readJson(). It leaves syntax errors to the parser below.
    if (problem = checks::jsonAmbiguity(request.body); !problem.empty()) {
      return answer(refusal(400, "the body is ambiguous: " + problem));
    }
    try {
      parsed.body = eng::readJson(request.body);
    } catch (const eng::JsonError& error) {
      return answer(refusal(400, std::string("the body must be a JSON object: ") + error.what()));
    }
    if (!parsed.body.is_object()) return answer(refusal(400, "the body must be a JSON object"));
  }
  route(request, parsed, answer);
}

void ReferenceServer::route(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer) {
  std::string_view path = request.path();
  bool get = request.method == "GET", post = request.method == "POST";
  if (get && path == "/mini/login/login") return login(request, parsed, answer);
  // The path alone does not select a record route: a GET of one runs through the loop and ends in
  // the 404 at the bottom, as does a POST to the login path.
  for (const RecordRoute& route : recordRoutes()) {
    if (!post || path != route.path) continue;
    std::string problem;
    auto members = recordMembers(route, parsed.body, problem);
    if (!members) return answer(refusal(400, problem));
    // The time is taken before the record is queued, so waiting for a group commit does not shift
    // it.
    return storeRecord(request, {route.kind, members->dump(), nowMs()}, answer);
  }
  if (get && path == "/app/antiAddiction/authenticationQuery") return realNameQuery(request, parsed, answer);
  if (post && path == "/app/antiAddiction/authenticationCheck") return realNameCheck(request, parsed, answer);
  if (get && path.starts_with("/comm/company/")) return content(path, answer);
  if (get && setup_.testEndpoints && path == "/_test/records") return testRecords(parsed, answer);
  answer(refusal(404, "no such path"));
}

void ReferenceServer::login(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer) {
  ordered_json members = ordered_json::object();
  // Both parameters are required even when nothing is stored: "dataVersion=3" alone is refused
  // because 'gameVersion' is missing. Other parameters are ignored here.
  for (const char* name : {"dataVersion", "gameVersion"}) {
    auto value = parsed.parameter(name);
    if (!value || !decimal(*value)) {
      return answer(refusal(400, std::string("the query needs '") + name + "' as a whole number"));
    }
    members[name] = *value;
  }
  // Outside test runs a login never reaches the store, so it is answered even while records cannot
  // be stored.
  if (!setup_.testEndpoints) return answer({200, kJson, setup_.loginAnswer});
  // A test run keeps the login requests too, so that it can see what the game sent.
  storeRecord(request, {"login", members.dump(), nowMs()}, answer);
}

void ReferenceServer::storeRecord(const ServiceRequest& request, Record record, AnswerSink& answer) {
  bool login = record.kind == "login";
  Arrival arrival;
  // Copied now, because `request` is a reference that may be gone when the callback runs. Outside
  // test runs the arrival stays empty and is not kept.
  if (setup_.testEndpoints) arrival = {request.target, headersOf(request)};
  // The callback takes over `answer`, so the caller must not use it after this call. It also holds
  // `this`, so this object has to live until the store has run its callbacks.
  store_.addRecord(std::move(record), [this, login, arrival = std::move(arrival),
                                       answer = std::move(answer)](std::optional<int64_t> id) mutable {
    if (!id) return answer(refusal(503, "the record could not be stored"));
    if (setup_.testEndpoints) {
      std::lock_guard lock(arrivalsMutex_);
      // Entered before the answer is sent, so a client that has its answer finds the headers in
      // the next listing, unless they have been pushed out. The map is sorted by id; going over
      // the limit removes the smallest one.
      arrivals_[*id] = std::move(arrival);
      if (arrivals_.size() > kMaxArrivals) arrivals_.erase(arrivals_.begin());
    }
    answer(login ? ServiceAnswer{200, kJson, setup_.loginAnswer} : jsonAnswer(200, "ok"));
  });
}

void ReferenceServer::realNameQuery(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer) {
  auto uuid = parsed.parameter("uuid");
  // An empty identifier is refused before sameDevice(), where it would equal an empty uuid header.
  if (!uuid || uuid->empty()) return answer(refusal(400, "the query needs 'uuid'"));
  if (!sameDevice(request, *uuid, "asked about")) {
    return answer(refusal(403, "a device may ask only about its own status"));
  }
  auto status = store_.deviceStatus(*uuid);
  // A device without a stored status is no error: it gets code 200 with authenticationStatus 3.
  answer(jsonAnswer(200, "ok", statusData(status ? static_cast<RealNameStatus>(*status) : RealNameStatus::Unchecked)));
}

// The name and the number are checked here and forgotten: only the outcome is kept.
void ReferenceServer::realNameCheck(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer) {
  const ordered_json& body = parsed.body;
  // Only presence and type are checked here. An empty realName passes this step and then fails
  // plausibleName(), so it leads to the status Rejected and not to a 400.
  for (const char* name : {"idNum", "realName", "uuid"}) {
    if (!body.contains(name) || !body[name].is_string()) {
      return answer(refusal(400, std::string("the member '") + name + "' must be a text"));
    }
  }
  const std::string& uuid = body["uuid"].get_ref<const std::string&>();
  if (uuid.empty()) return answer(refusal(400, "the member 'uuid' is empty"));
  if (!sameDevice(request, uuid, "checked")) return answer(refusal(403, "a device may check only itself"));
  // A failed check is still a successful request: the answer has code 200 and authenticationStatus
  // 2, and that status is stored like a passed one. The number is not examined when the name
  // already fails.
  bool passed = plausibleName(body["realName"].get_ref<const std::string&>()) &&
                identity::valid(body["idNum"].get_ref<const std::string&>());
  RealNameStatus status = passed ? RealNameStatus::Verified : RealNameStatus::Rejected;
  store_.setDeviceStatus(uuid, static_cast<int>(status));
  answer(jsonAnswer(200, "ok", statusData(status)));
}

// The content host: the same documents for every company folder.
void ReferenceServer::content(std::string_view path, AnswerSink& answer) {
  // Compiled once, at the first call. Group 1 is the file name and group 2 the page digits, which
  // stay unmatched for the privacy text. The company folder is one segment of word characters,
  // dots and hyphens, and is not used further.
  static const std::regex document(
      R"(/comm/company/[\w.-]+/app/src/main/assets/(privacypolicy\.txt|agreement_(\d{1,2})\.jpg))");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(path.begin(), path.end(), match, document)) return answer(refusal(404, "no such path"));
  if (!match[2].matched) return answer({200, "text/plain; charset=utf-8", documents_.privacyPolicy()});
  // The pattern allows one or two digits, so stoi cannot fail or overflow. "agreement_07.jpg"
  // gives page 7; "agreement_0.jpg" matches but is refused by the range check below.
  int page = std::stoi(match[2].str());
  if (page < 1 || page > documents_.pages()) return answer({404, "text/plain", "no such page"});
  try {
    answer({200, "image/jpeg", documents_.agreementPage(page)});
  } catch (const DocumentError& error) {
    std::fprintf(stderr, "pondro-server: agreement page %d failed: %s\n", page, error.what());
    answer(refusal(500, "the server failed"));
  }
}

void ReferenceServer::testRecords(const Parsed& parsed, AnswerSink& answer) {
  std::string kind = parsed.parameter("kind").value_or("");
  auto route = std::find_if(recordRoutes().begin(), recordRoutes().end(),
                            [&kind](const RecordRoute& known) { return kind == known.kind; });
  // For "login" the search ends at end(), so `route` must not be dereferenced then; the
  // conditional expression for "path" below takes care of that.
  if (route == recordRoutes().end() && kind != "login") {
    return answer(refusal(400, "kind must be level, custom, ad or login"));
  }
  ordered_json records = ordered_json::array();
  // Held until the list is built, so the iterators into arrivals_ stay valid. A store callback
  // that wants to add an arrival waits meanwhile.
  std::lock_guard lock(arrivalsMutex_);
  for (const StoredRecord& stored : store_.records(kind)) {
    // A record from an earlier run, or one whose arrival was pushed out, has no entry: it is
    // listed with its route's path, or an empty path for a login, and without "headers".
    auto arrival = arrivals_.find(stored.id);
    bool login = kind == "login";
    ordered_json record = {
        {"path", arrival != arrivals_.end() ? arrival->second.target : std::string(login ? "" : route->path)},
        {"body", login ? ordered_json() : eng::readJson(stored.record.members)},
        {"receivedMs", stored.record.receivedMs}};
    if (arrival != arrivals_.end()) record["headers"] = eng::readJson(arrival->second.headers);
    records.push_back(std::move(record));
  }
  answer({200, kJson, records.dump()});
}
