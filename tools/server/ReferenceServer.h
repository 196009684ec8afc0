#pragma once

#include <map>
#include <mutex>
#include <string>

#include "tools/server/Documents.h"
#include "tools/server/HttpExchange.h"
#include "tools/server/RecordStore.h"

// The real-name statuses a device can have: the check passed, failed, or was never made.
// (1, "being checked", is one the game takes as settled too; this server decides at once and
// never answers it.)
enum class RealNameStatus { Verified = 0, Rejected = 2, Unchecked = 3 };

// The routes of pondro-server: the game's service endpoints and the content host's documents.
// Every answer of the service endpoints is a JSON object with "code" (200, or the HTTP status
// of a refusal) and "msg"; a refused request (a part that is not UTF-8 text, a missing,
// malformed or repeated member, a device asking about another, an unknown path) is stored
// nowhere.
class ReferenceServer {
 public:
  struct Setup {
    std::string loginAnswer;  // the JSON text answered to the login request
    bool testEndpoints = false;
  };

  ReferenceServer(RecordStore& store, Documents& documents, Setup setup);

  // Answers one request, at once or once what it stores has been committed.
  void handle(ServiceRequest request, AnswerSink answer);

  // A refusal as the service endpoints answer it.
  static ServiceAnswer refusal(int status, const std::string& why);

 private:
  struct Parsed;
  void route(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer);
  void login(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer);
  void storeRecord(const ServiceRequest& request, Record record, AnswerSink& answer);
  void realNameQuery(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer);
  void realNameCheck(const ServiceRequest& request, const Parsed& parsed, AnswerSink& answer);
  void content(std::string_view path, AnswerSink& answer);
  void testRecords(const Parsed& parsed, AnswerSink& answer);

  RecordStore& store_;
  Documents& documents_;
  Setup setup_;
  // Test runs only, in memory only: what each stored record came with, for /_test/records.
  struct Arrival {
    std::string target;
    std::string headers;  // a JSON object
  };
  std::mutex arrivalsMutex_;
  std::map<int64_t, Arrival> arrivals_;
};

// The login answer when no configuration file is given: code 200, audit mode off, videos and
// level tracking on, advert records off, age rating 8+, a publication text of three lines.
std::string defaultLoginAnswer();
// The login answer of a configuration file, checked to be a JSON object; throws
// std::runtime_error with a one-line reason.
std::string loginAnswerFrom(const std::string& file);
