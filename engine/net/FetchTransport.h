#pragma once

#include <memory>

#include "engine/net/Http.h"

namespace eng {

// Moves the bytes of the world's HTTP client with the browser's own requests (Emscripten's
// fetch), in the web build in place of libcurl. The browser resolves, connects, verifies HTTPS
// peers and keeps connections; poll() never waits.
//
// What every transfer obeys, as with libcurl: only http and https addresses; the connect
// time-out (no answer's headers by then) and the whole one; an answer abandoned as soon as it
// passes `maxResponseBytes`, announced or not; a header whose name or value would break the
// request refuses it. Redirects the browser follows by itself, and no count of them can be set
// here; an answer that comes from another origin than the address asked is refused, so that
// nothing a foreign server says reaches the game (the browser itself asks that server, before it
// sends our headers there, whether it takes them).
class FetchTransport final : public HttpTransport {
 public:
  FetchTransport();
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  void start(HttpId id, const HttpRequest& request) override;
  void cancel(HttpId id) override;
  void poll(std::vector<std::pair<HttpId, HttpResponse>>& finished) override;

 private:
  struct Transfer;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
