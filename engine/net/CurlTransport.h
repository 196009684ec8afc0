#pragma once

#include <memory>
#include <string>

#include "engine/net/Http.h"

namespace eng {

// Moves the bytes of the world's HTTP client with libcurl. All transfers share one multi handle
// and advance in poll(), which never waits: names are resolved on libcurl's resolver threads and
// sockets never block, so a slow or silent server costs the frame nothing. Connections are kept
// and reused between requests to the same server.
//
// What every transfer obeys: only http and https addresses; HTTPS peers verified against the
// system's certificates (and the trusted file, if set), host name included; the connect time-out
// of each connection and the whole time-out of the exchange, redirects included; an answer
// abandoned as soon as it passes `maxResponseBytes`, whether its size is announced or not. A
// header whose name or value would break the request (a line break, a colon in the name)
// refuses the request. No cookies are kept or sent but those a request carries as a header.
//
// Redirects: a GET follows at most `maxRedirects`, each only within its origin (scheme, host
// and port alike, so https never falls back to http), so that the request's headers reach no
// other server. A POST follows none: its body is never sent again. A redirect that is not
// followed ends the exchange with its status and an error saying why.
class CurlTransport final : public HttpTransport {
 public:
  struct Settings {
    // A PEM file of further certificates to trust besides the system's, such as a local
    // server's self-signed one. A file that cannot be read is logged and left out.
    std::string trustedCertificates;
  };

  CurlTransport();
  explicit CurlTransport(Settings settings);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void start(HttpId id, const HttpRequest& request) override;
  void cancel(HttpId id) override;
  void poll(std::vector<std::pair<HttpId, HttpResponse>>& finished) override;

 private:
  struct Transfer;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
