#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/server/HttpExchange.h"

class ListenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The certificate or key given for HTTPS cannot be used.
class TlsSetupError : public ListenError {
 public:
  using ListenError::ListenError;
};

// The limits that keep slow, silent or greedy clients from starving the others.
struct ListenerLimits {
  size_t maxHeadBytes = 8 * 1024;  // request line and header lines together
  size_t maxHeaderLines = 64;
  size_t maxBodyBytes = 64 * 1024;
  // From the first byte of a request to its last: a client that trickles its head is cut off.
  std::chrono::milliseconds requestDeadline{10000};
  // How long a kept-alive connection may wait for its next request.
  std::chrono::milliseconds idleTimeout{5000};
  int maxConnections = 10000;
  int maxConnectionsPerClient = 256;
  int listenBacklog = 4096;
};

struct ListenerSettings {
  std::string host = "127.0.0.1";
  int port = 0;                          // 0: a free port
  std::string certificateFile, keyFile;  // both set: HTTPS only
  int threads = 0;                       // 0: one per core, at most 16
  ListenerLimits limits;
};

// Makes the answer the listener itself sends when it refuses a request (a head too large, a
// malformed request), so that it reads like the service's own refusals.
using RefusalMaker = std::function<ServiceAnswer(int status, const std::string& why)>;

// An event-driven HTTP/1.1 (and HTTPS) listener: every connection waits without holding a
// thread, so a connection is only as costly as its buffers. Each complete request goes to the
// handler on one of the listener's threads; its answer may come from any thread.
class HttpListener {
 public:
  // Binds the address; throws ListenError with a one-line reason.
  HttpListener(ListenerSettings settings, ServiceHandler handler, RefusalMaker refusal);
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  int port() const;
  bool secure() const;
  // Serves until stop(); the calling thread is one of the listener's threads.
  void run();
  // Stops accepting and ends run(); safe from any thread.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
