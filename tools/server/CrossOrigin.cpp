#include "tools/server/CrossOrigin.h"

#include <httplib.h>

#include <algorithm>

namespace {

// The request headers the game sends: its content type and its identification headers.
constexpr const char* kAllowedHeaders = "Content-Type, channel, platform, umid, uuid, device";
constexpr const char* kPreflightSeconds = "600";

bool onThisMachine(const std::string& origin) {
  for (std::string_view host : {"http://localhost", "http://127.0.0.1"}) {
    if (!origin.starts_with(host)) continue;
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

void allowCrossOrigin(httplib::Server& server, std::vector<std::string> origins) {
  server.set_pre_routing_handler([origins](const httplib::Request& request, httplib::Response& response) {
    std::string origin = request.get_header_value("Origin");
    if (origin.empty() || !crossOriginAllowed(origin, origins)) return httplib::Server::HandlerResponse::Unhandled;
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Vary", "Origin");
    if (request.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    response.status = 204;
    response.set_header("Access-Control-Allow-Methods", "GET, POST");
    response.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
    response.set_header("Access-Control-Max-Age", kPreflightSeconds);
    return httplib::Server::HandlerResponse::Handled;
  });
}
