/*
 * Registers the handlers that answer the game's requests and, when asked, a route that reads the
 * stored records back. A record request passes from JSON parsing through a table of required
 * members to the store, and is answered with 200 only after the store has taken it. The real-name
 * check writes a status per device that the query route later reads. Handlers refuse by filling
 * the response and returning, while exceptions from the store or parser end in one handler that
 * answers 500.
 */
#include "tools/server/ReferenceServer.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/server/IdentityNumber.h"

namespace {

using nlohmann::ordered_json;

constexpr const char* kJson = "application/json";
constexpr size_t kMaxBody = 64 * 1024;
constexpr size_t kMaxNameCharacters = 30;

// What a member of a record must hold: any text, or a whole number in decimal text.
enum class Kind { Text, Decimal };

// One row describes a whole POST endpoint: routeOn() makes a route of it and recordProblem()
// checks bodies against its members. A new kind must also be added to the list that /_test/records
// accepts.
struct RecordRoute {
  const char* path;
  const char* kind;  // as stored, and as /_test/records names it
  std::vector<std::pair<const char*, Kind>> members;
};

// The table is static because the handlers keep references to its rows for as long as the server
// runs.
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

// Takes an optional minus sign and 1 to 19 digits. "-12" and "007" pass; "", "-", "+5" and "1.5"
// do not. The text is only inspected, never converted.
bool decimal(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.size() <= 19 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The same number becomes the HTTP status and the "code" member. "data" is left out altogether
// when it is null.
void answer(httplib::Response& response, int code, const std::string& message, const ordered_json& data = nullptr) {
  ordered_json body = {{"code", code}, {"msg", message}};
  if (!data.is_null()) body["data"] = data;
  response.status = code;
  response.set_content(body.dump(), kJson);
}

void refuse(httplib::Response& response, const std::string& why) { answer(response, 400, why); }

// The body as a JSON object, or none (and the refusal answered).
std::optional<ordered_json> bodyObject(const httplib::Request& request, httplib::Response& response) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object
  // either. Broken JSON, an array and a bare number therefore all get the same refusal.
  ordered_json body = ordered_json::parse(request.body, nullptr, false);
  if (!body.is_object()) {
    refuse(response, "the body must be a JSON object");
    return std::nullopt;
  }
  return body;
}

// Why `body` is not a record of `route`; empty when it is one.
std::string recordProblem(const RecordRoute& route, const ordered_json& body) {
  // Members are checked in table order and the first problem is the one reported. Members the
  // table does not name are let through. Decimal values must arrive as JSON strings: "5" is
  // accepted, a bare 5 is refused.
  for (const auto& [name, kind] : route.members) {
    auto member = body.find(name);
    if (member == body.end()) return std::string("the member '") + name + "' is missing";
    if (!member->is_string()) return std::string("the member '") + name + "' must be a text";
    if (kind == Kind::Decimal && !decimal(member->get_ref<const std::string&>())) {
      return std::string("the member '") + name + "' must be a whole number in decimal text";
    }
  }
  return {};
}

// The request's headers, as a JSON object; the addresses the server library adds are left out.
std::string headersOf(const httplib::Request& request) {
  // Starts as an object, so that a request without headers is stored as {} and not as null. When a
  // header name occurs twice, the later value replaces the earlier one.
  ordered_json headers = ordered_json::object();
  for (const auto& [name, value] : request.headers) {
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    headers[name] = value;
  }
  return headers.dump();
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts
// once. "é" is the bytes C3 A9: C3 is counted, A9 is skipped, and the result is 1.
size_t characterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A name is some text of at most 30 characters without control characters.
bool plausibleName(std::string_view name) {
  // No position other than a space means that the name is empty or all spaces.
  auto first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  return characterCount(name) <= kMaxNameCharacters &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// The enum's numbers are sent to the game and also kept in the database, so changing one changes
// the meaning of stored rows.
ordered_json statusData(RealNameStatus status) { return {{"authenticationStatus", static_cast<int>(status)}}; }

}  // namespace

// Key spellings and value types are part of what the client receives: "isOpenVideo" is the text
// "1", while "ad_track_log" is a boolean. The "isbn" text has three parts separated by "~".
std::string defaultLoginAnswer() {
  ordered_json gameConfig = {
      {"serverVersoin", 1},
      {"isOpenVideo", "1"},
      {"trackNum", "100"},
      {"isbn", "著作权人：Pondro 工作室~出版单位：本地参考服务器~审批文号与出版物号：本地测试，无"},
      {"ad_track_log", true},
  };
  return ordered_json{{"code", 200}, {"msg", "ok"}, {"data", {{"gameConfig", gameConfig}, {"AgeAppropriate", 1}}}}
      .dump();
}

// The text is parsed and written out again, so spacing may change while the order of members
// stays. Only the outermost object is checked, not which members it has.
std::string loginAnswerFrom(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the configuration '" + file + "'");
  std::ostringstream text;
  text << in.rdbuf();
  ordered_json answer = ordered_json::parse(text.str(), nullptr, false);
  if (!answer.is_object()) throw std::runtime_error("the configuration '" + file + "' is not a JSON object");
  return answer.dump();
}

// The store and the documents are held by reference and must outlive this object.
ReferenceServer::ReferenceServer(RecordStore& store, Documents& documents, Setup setup)
    : store_(store), documents_(documents), setup_(std::move(setup)) {}

// The handlers capture this object, so it must live as long as the server takes requests.
void ReferenceServer::routeOn(httplib::Server& server) {
  server.set_payload_max_length(kMaxBody);

  server.Get("/mini/login/login", [this](const httplib::Request& request, httplib::Response& response) {
    // An absent parameter reads as empty text, which decimal() rejects, so missing and malformed
    // values share one refusal.
    for (const char* name : {"dataVersion", "gameVersion"}) {
      if (!decimal(request.get_param_value(name))) {
        return refuse(response, std::string("the query needs '") + name + "' as a whole number");
      }
    }
    // A test run keeps the login requests too, so that it can see what the game sent.
    if (setup_.testEndpoints) store_.addRecord("login", {request.target, "", headersOf(request)});
    response.set_content(setup_.loginAnswer, kJson);
  });

  for (const RecordRoute& route : recordRoutes()) {
    // The reference captured is to a row of the static table, so it stays valid after the loop
    // ends.
    server.Post(route.path, [this, &route](const httplib::Request& request, httplib::Response& response) {
      auto body = bodyObject(request, response);
      if (!body) return;
      if (std::string problem = recordProblem(route, *body); !problem.empty()) return refuse(response, problem);
      // The body is stored exactly as received, not as parsed. If the store throws, the line below
      // is not reached and the client gets 500.
      store_.addRecord(route.kind, {route.path, request.body, headersOf(request)});
      answer(response, 200, "ok");
    });
  }

  server.Get("/app/antiAddiction/authenticationQuery", [this](const httplib::Request& request,
                                                              httplib::Response& response) {
    std::string uuid = request.get_param_value("uuid");
    if (uuid.empty()) return refuse(response, "the query needs 'uuid'");
    // A device without a row is answered as Unchecked (3); nothing is written for it.
    auto status = store_.deviceStatus(uuid);
    answer(response, 200, "ok", statusData(status ? static_cast<RealNameStatus>(*status) : RealNameStatus::Unchecked));
  });

  // The name and the number are checked here and forgotten: only the outcome is kept.
  server.Post("/app/antiAddiction/authenticationCheck",
              [this](const httplib::Request& request, httplib::Response& response) {
                auto body = bodyObject(request, response);
                if (!body) return;
                for (const char* name : {"idNum", "realName", "uuid"}) {
                  if (!body->contains(name) || !(*body)[name].is_string()) {
                    return refuse(response, std::string("the member '") + name + "' must be a text");
                  }
                }
                const std::string& uuid = (*body)["uuid"].get_ref<const std::string&>();
                if (uuid.empty()) return refuse(response, "the member 'uuid' is empty");
                // Both checks must pass. A failed one is still a completed check: it is answered
                // with 200 and status 2, and replaces an earlier status of the device. 400 is kept
                // for requests of the wrong form.
                bool passed = plausibleName((*body)["realName"].get_ref<const std::string&>()) &&
                              identity::valid((*body)["idNum"].get_ref<const std::string&>());
                RealNameStatus status = passed ? RealNameStatus::Verified : RealNameStatus::Rejected;
                store_.setDeviceStatus(uuid, static_cast<int>(status));
                answer(response, 200, "ok", statusData(status));
              });

  // The content host: the same documents for every company folder.
  server.Get(R"(/comm/company/[\w.-]+/app/src/main/assets/privacypolicy\.txt)",
             [this](const httplib::Request&, httplib::Response& response) {
               response.set_content(documents_.privacyPolicy(), "text/plain; charset=utf-8");
             });
  server.Get(R"(/comm/company/[\w.-]+/app/src/main/assets/agreement_(\d{1,2})\.jpg)",
             [this](const httplib::Request& request, httplib::Response& response) {
               // The pattern admits one or two digits, so the conversion cannot fail or overflow.
               // "agreement_7.jpg" and "agreement_07.jpg" give the same page. With 12 pages, 0 and
               // 13 match the pattern but are answered with 404.
               int page = std::stoi(request.matches[1]);
               if (page < 1 || page > documents_.pages()) {
                 response.status = 404;
                 return response.set_content("no such page", "text/plain");
               }
               response.set_content(documents_.agreementPage(page), "image/jpeg");
             });

  // Without the option the route is not registered, and its path is answered like an unknown one.
  if (setup_.testEndpoints) {
    server.Get("/_test/records", [this](const httplib::Request& request, httplib::Response& response) {
      std::string kind = request.get_param_value("kind");
      if (kind != "level" && kind != "custom" && kind != "ad" && kind != "login")
        return refuse(response, "kind must be level, custom, ad or login");
      ordered_json records = ordered_json::array();
      for (const auto& record : store_.records(kind)) {
        // Login records are stored with an empty body, shown here as null. Other bodies passed
        // bodyObject() before they were stored, so they parse again.
        records.push_back({{"path", record.path},
                           {"body", record.body.empty() ? ordered_json() : ordered_json::parse(record.body)},
                           {"headers", ordered_json::parse(record.headers)}});
      }
      response.set_content(records.dump(), kJson);
    });
  }

  // Also called for refusals made by the handlers above. Only an empty body is filled in, so their
  // own messages survive.
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (response.body.empty()) answer(response, response.status, response.status == 404 ? "no such path" : "refused");
  });
  // The exception is thrown again just to reach its text. The details go to standard error, and
  // the client is told only that the server failed.
  server.set_exception_handler(
      [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
        std::string what = "unknown failure";
        try {
          std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "pondro-server: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(),
                     what.c_str());
        answer(response, 500, "the server failed");
      });
}
