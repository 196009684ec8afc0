/*
 * Wraps a request handler so that browser pages of permitted origins may read its answers. A
 * preflight from such a page is answered here and does not reach the wrapped handler; its other
 * requests go through, and their answers gain the headers on the way back. Requests without an
 * origin, or from one not permitted, pass through unchanged.
 */
#include "tools/server/CrossOrigin.h"

#include <algorithm>

namespace {

// The request headers the game sends: its content type and its identification headers.
constexpr const char* kAllowedHeaders = "Content-Type, channel, platform, umid, uuid, device";
constexpr const char* kPreflightSeconds = "600";

bool onThisMachine(const std::string& origin) {
  for (std::string_view host : {"http://localhost", "http://127.0.0.1"}) {
    if (!origin.starts_with(host)) continue;
    // What follows the host must be nothing or a colon and digits: ":8000" passes, while a lone
    // ":" or a longer host name such as "localhost.example" is refused.
    std::string_view rest = std::string_view(origin).substr(host.size());
    if (rest.empty()) return true;
    if (rest.front() != ':' || rest.size() == 1) return false;
    return std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

}  // namespace

bool crossOriginAllowed(const std::string& origin, const std::vector<std::string>& allowed) {
  if (allowed.empty()) return onThisMachine(origin);
  return std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
}

ServiceHandler allowCrossOrigin(ServiceHandler routes, std::vector<std::string> origins) {
  return [routes = std::move(routes), origins = std::move(origins)](ServiceRequest request, AnswerSink answer) {
    const std::string origin(request.header("Origin"));
    if (origin.empty() || !crossOriginAllowed(origin, origins)) return routes(std::move(request), std::move(answer));
    // Vary tells caches that the answer depends on the origin, so one page's copy is not served to
    // another.
    const std::vector<std::pair<std::string, std::string>> allowed = {{"Access-Control-Allow-Origin", origin},
                                                                       {"Vary", "Origin"}};
    if (request.method == "OPTIONS") {
      ServiceAnswer preflight{204, "", "", allowed};
      preflight.headers.insert(preflight.headers.end(), {{"Access-Control-Allow-Methods", "GET, POST"},
                                                         {"Access-Control-Allow-Headers", kAllowedHeaders},
                                                         {"Access-Control-Max-Age", kPreflightSeconds}});
      return answer(std::move(preflight));
    }
    // The headers are captured by copy, since the answer may come after this call has returned.
    routes(std::move(request), [answer = std::move(answer), allowed](ServiceAnswer reply) {
      reply.headers.insert(reply.headers.end(), allowed.begin(), allowed.end());
      answer(std::move(reply));
    });
  };
}
