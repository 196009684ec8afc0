/*
 * Keeps a list of requests awaiting their callbacks and matches it by id with the answers a
 * replaceable transport reports. Sending checks the limits, records the request and hands it to
 * the transport, or queues a failure when there is none. Once a frame, processInput() drops
 * requests whose owners are gone, gathers queued failures and finished transfers, and runs the
 * callbacks. The pending list decides what is delivered: an answer whose id is no longer in it is
 * discarded.
 */
#include "engine/net/Http.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/OwnerLink.h"

namespace eng {

namespace {

// "GET /mini/login/login" for "https://host:8443/mini/login/login?uuid=…": the address without
// its scheme, host, query and fragment, so that the log never shows what the query carries.
std::string logName(const HttpRequest& request) {
  std::string_view url = request.url;
  if (auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  auto pathStart = url.find('/');
  std::string_view path = pathStart == std::string_view::npos ? "/" : url.substr(pathStart);
  path = path.substr(0, path.find_first_of("?#"));
  return request.method + " " + std::string(path);
}

// A time-out of 0, below 0 or not a number would let a request wait for ever.
void keepTimeOutUsable(float& seconds, float fallback, const char* what, const std::string& name) {
  // Infinity is replaced as well as NaN, zero and negative values.
  if (std::isfinite(seconds) && seconds > 0) return;
  Log::warning("HTTP " + name + ": the " + what + " time-out must be a positive number of seconds; " +
               std::to_string(static_cast<int>(fallback)) + " s it is");
  seconds = fallback;
}

}  // namespace

struct Http::Pending {
  HttpId id;
  Callback done;
  OwnerLink owner;
  std::string name;  // for the log
};

Http::Http() = default;

Http::~Http() = default;

bool isHeaderValue(std::string_view value) {
  // The length 3 is given because the set contains a NUL, at which a plain C string would end.
  return value.size() <= kMaxHeaderValueBytes && value.find_first_of(std::string_view("\r\n\0", 3)) == value.npos;
}

bool isHeaderName(std::string_view name) {
  if (name.empty()) return false;
  // Taken as unsigned, bytes from 0x80 up fall under the 0x7f test instead of turning negative, so
  // a name in UTF-8 is refused.
  return std::none_of(name.begin(), name.end(), [](unsigned char c) {
    return c <= ' ' || c >= 0x7f || std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos;
  });
}

HttpId Http::send(HttpRequest request, Callback done, const Object* owner) {
  HttpId id = nextId_++;
  std::string name = logName(request);
  // A default-made request supplies the fallbacks, so they follow the header: 30 s for the whole
  // exchange, 10 s to connect.
  const HttpRequest defaults;
  keepTimeOutUsable(request.timeoutSeconds, defaults.timeoutSeconds, "whole", name);
  keepTimeOutUsable(request.connectTimeoutSeconds, defaults.connectTimeoutSeconds, "connect", name);
  if (request.maxRedirects < 0) {
    Log::warning("HTTP " + name + ": a negative redirect limit follows no redirect");
    request.maxRedirects = 0;
  }
  pending_.push_back({id, std::move(done), owner, std::move(name)});
  if (transport_) {
    transport_->start(id, request);
  } else {
    HttpResponse refused;
    refused.error = "no HTTP transport";
    // Kept for the next processInput(), so that the callback never runs inside send().
    failed_.push_back({id, std::move(refused)});
  }
  return id;
}

void Http::cancel(HttpId id) {
  auto found = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
  if (found == pending_.end()) return;
  pending_.erase(found);
  if (transport_) transport_->cancel(id);
}

size_t Http::pending() const { return pending_.size(); }

void Http::setTransport(std::unique_ptr<HttpTransport> transport) {
  if (transport_) {
    // These requests end without their callbacks. Ids go on counting, so the new transport gets
    // none that the old one had.
    for (const Pending& request : pending_) transport_->cancel(request.id);
  }
  pending_.clear();
  failed_.clear();
  transport_ = std::move(transport);
}

void Http::processInput() {
  // Requests whose owners are gone end here, so that their transfers stop too.
  std::erase_if(pending_, [this](const Pending& request) {
    if (!request.owner.lost()) return false;
    if (transport_) transport_->cancel(request.id);
    return true;
  });
  if (pending_.empty()) {
    failed_.clear();  // only cancelled requests can have left failures behind
    return;
  }
  // Taken out first, because a callback below may call send() and add to failed_; such a failure
  // waits for the next frame.
  std::vector<std::pair<HttpId, HttpResponse>> finished = std::move(failed_);
  failed_.clear();
  if (transport_) transport_->poll(finished);
  for (auto& entry : finished) {
    const HttpId id = entry.first;
    const HttpResponse& response = entry.second;
    auto found = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (found == pending_.end()) continue;  // cancelled meanwhile
    // Moved out of the list before its callback runs, since the callback may send, cancel or
    // replace the transport and so change pending_.
    Pending request = std::move(*found);
    pending_.erase(found);
    Log::debug("HTTP " + request.name + ": " +
               (response.error.empty() ? std::to_string(response.status) : "failed: " + response.error));
    // An earlier callback in this loop may have destroyed the owner, so the check above is
    // repeated.
    if (request.owner.lost() || !request.done) continue;
    runGuarded([&] { return "HTTP request " + std::to_string(id) + ": its callback failed"; },
               [&] { request.done(response); });
  }
}

}  // namespace eng
