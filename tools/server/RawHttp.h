#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Bare HTTP/1.1 over sockets of the caller's own, for tests and load benchmarks: what a
// well-behaved client would never send (bytes that are no text, oversized heads, a head that
// never ends), connections from other loopback addresses, and many kept-alive clients at once
// without a client library's own costs.
namespace rawhttp {

// The port of "http://127.0.0.1:PORT".
int portOf(const std::string& url);

// A connected socket from the loopback address `from`, or -1.
int connectTo(int port, const char* from = "127.0.0.1");

// Sends `bytes` on a fresh connection and reads until the server closes it or 20 s pass.
std::string exchange(int port, const std::string& bytes, const char* from = "127.0.0.1");

// True once the server has closed `socket` (waits up to `limit`).
bool closedByServer(int socket, std::chrono::milliseconds limit);

int statusOf(const std::string& answer);
std::string bodyOf(const std::string& answer);

// A GET of `target` with a uuid header, closed after the answer.
std::string getRequest(const std::string& target, const std::string& uuid = "");

// One kept-alive connection that sends a request and reads its whole answer, as the game's
// client does.
class KeptConnection {
 public:
  KeptConnection(int port, const char* from = "127.0.0.1");
  ~KeptConnection();
  KeptConnection(const KeptConnection&) = delete;
  KeptConnection& operator=(const KeptConnection&) = delete;

  // The answer's status, 0 when the connection failed (it is then made again on the next call).
  int post(const std::string& path, const std::string& body, const std::string& uuid = "");
  int get(const std::string& target, const std::string& uuid = "");
  const std::string& lastBody() const { return body_; }
  // False once the server has said it closes the connection, or it failed.
  bool connected() const { return socket_ >= 0; }

 private:
  int exchange(const std::string& request);
  void drop();

  int port_;
  const char* from_;
  int socket_ = -1;
  std::string pending_;  // bytes read past the last answer
  std::string body_;
};

}  // namespace rawhttp
