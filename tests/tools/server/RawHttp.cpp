/*
 * Speaks HTTP/1.1 over plain IPv4 loopback sockets, sending the caller's bytes unchanged and
 * handing back the answer as raw text. exchange() opens its connection through connectTo(), sends,
 * collects until the server closes and then closes its own end; statusOf() and bodyOf() take the
 * collected text apart. Requests for it should ask for Connection: close, as getRequest() does, or
 * it waits out its deadline. Sockets taken straight from connectTo() belong to the caller, and
 * closedByServer() leaves them open.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace rawhttp {

int portOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

int connectTo(int port, const char* from) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  // Binding first fixes the source address the server sees; the local port stays 0, so the system
  // picks a free one.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string exchange(int port, const std::string& bytes, const char* from) {
  int fd = connectTo(port, from);
  if (fd < 0) return {};
  for (size_t sent = 0; sent < bytes.size();) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the test process.
    ssize_t wrote = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) break;  // the server may answer and close before it has read everything
    sent += static_cast<size_t>(wrote);
  }
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop look at the deadline even when nothing arrives.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return answer;
}

bool closedByServer(int socket, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[256];
    // Bytes still arriving are read and dropped; an end of stream or a reset both count as closed.
    if (::recv(socket, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

int statusOf(const std::string& answer) {
  // 9 characters of prefix and 3 digits make 12; anything shorter, such as the empty answer of a
  // failed connection, gives 0.
  if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

std::string bodyOf(const std::string& answer) {
  size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

std::string getRequest(const std::string& target, const std::string& uuid) {
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!uuid.empty()) request += "uuid: " + uuid + "\r\n";
  return request + "\r\n";
}

}  // namespace rawhttp
