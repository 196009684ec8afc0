#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace eng {

class Object;

// The longest value a request header may have.
inline constexpr size_t kMaxHeaderValueBytes = size_t{8} << 10;

// Whether `value` can be sent as a header's value: no longer than kMaxHeaderValueBytes and
// without NUL, CR or LF, which would cut the header or start another one.
bool isHeaderValue(std::string_view value);
// Whether `name` can be sent as a header's name: a token of visible characters without separators.
bool isHeaderName(std::string_view name);

// One HTTP exchange to make.
struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // the whole address, http:// or https://
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  float timeoutSeconds = 30;         // the whole exchange
  float connectTimeoutSeconds = 10;  // reaching the server
  size_t maxResponseBytes = 8u << 20;
  // Redirects followed by a GET, each within the origin (scheme, host and port) of the address;
  // 0 follows none and hands the redirect on as the answer.
  int maxRedirects = 3;
};

// How an exchange ended. `error` says why no usable answer arrived (no connection, a refused
// certificate, the time-out, an answer over the size cap, a redirect not followed, cancelled);
// `status` is the HTTP status when an answer arrived (a redirect not followed gives its own,
// beside the error), 0 otherwise. An answer that broke off gives an error, status 0 and no
// body: a part of an answer is never handed on.
struct HttpResponse {
  int status = 0;
  std::string error;
  std::vector<uint8_t> body;

  // An answer arrived and its status is 2xx.
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  std::string text() const { return {body.begin(), body.end()}; }
};

using HttpId = uint64_t;

// What moves the bytes: libcurl in the player; a test may install one of its own.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void start(HttpId id, const HttpRequest& request) = 0;
  virtual void cancel(HttpId id) = 0;
  // Moves the transfers on without blocking and appends the ones that have ended.
  virtual void poll(std::vector<std::pair<HttpId, HttpResponse>>& finished) = 0;
};

// The world's HTTP client, reached as world.service<eng::Http>(). Requests run in the
// background; the client is polled once a frame on the main thread (in the input phase) and each
// request's callback runs there, in a later frame than the one that sent it, exactly once —
// unless the request is cancelled or its owner (a node or a component) has been destroyed, in
// which case it never runs. HTTPS peers are verified against the system's certificates.
// Without a transport every request fails ("no HTTP transport"); the player installs a
// CurlTransport (engine/net/CurlTransport.h) when it is given a server.
//
// Each request that ends is logged as one debug line with its method, the path of its address
// and its status or error: never the query, the headers or the body, which may carry the
// device's identifier or personal data.
class Http : public Service {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  Http();
  ~Http() override;

  HttpId send(HttpRequest request, Callback done, const Object* owner = nullptr);
  // The callback of a cancelled request never runs; unknown ids are ignored.
  void cancel(HttpId id);
  // Requests sent whose callbacks have not run yet.
  size_t pending() const;

  // Replaces the transport (tests); requests in flight are cancelled.
  void setTransport(std::unique_ptr<HttpTransport> transport);

  void processInput() override;
  // Polled every frame while a request is in flight.
  double nextFrameIn(const Time&) const override { return pending_.empty() ? Time::kNever : 0; }

 private:
  struct Pending;

  std::unique_ptr<HttpTransport> transport_;
  std::vector<Pending> pending_;
  std::vector<std::pair<HttpId, HttpResponse>> failed_;  // ended before reaching a transport
  HttpId nextId_ = 1;
};

}  // namespace eng
