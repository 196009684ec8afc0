#pragma once

#include <string>

#include "tools/server/Documents.h"
#include "tools/server/RecordStore.h"

namespace httplib {
class Server;
}

// The real-name statuses a device can have: the check passed, failed, or was never made.
// (1, "being checked", is one the game takes as settled too; this server decides at once and
// never answers it.)
enum class RealNameStatus { Verified = 0, Rejected = 2, Unchecked = 3 };

// The routes of pondro-server: the game's service endpoints and the content host's documents.
// Every answer of the service endpoints is a JSON object with "code" (200, or the HTTP status
// of a refusal) and "msg"; a refused request (a missing or malformed member, an unknown path)
// is stored nowhere.
class ReferenceServer {
 public:
  struct Setup {
    std::string loginAnswer;  // the JSON text answered to the login request
    bool testEndpoints = false;
  };

  ReferenceServer(RecordStore& store, Documents& documents, Setup setup);

  void routeOn(httplib::Server& server);

 private:
  RecordStore& store_;
  Documents& documents_;
  Setup setup_;
};

// The login answer when no configuration file is given: code 200, audit mode off, videos and
// level tracking on, advert records off, age rating 8+, a publication text of three lines.
std::string defaultLoginAnswer();
// The login answer of a configuration file, checked to be a JSON object; throws
// std::runtime_error with a one-line reason.
std::string loginAnswerFrom(const std::string& file);
