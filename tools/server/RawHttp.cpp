#include "tools/server/RawHttp.h"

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
    ssize_t wrote = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) break;  // the server may answer and close before it has read everything
    sent += static_cast<size_t>(wrote);
  }
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return answer;
}

bool closedByServer(int socket, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) continue;
    char buffer[256];
    if (::recv(socket, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

int statusOf(const std::string& answer) {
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

KeptConnection::KeptConnection(int port, const char* from) : port_(port), from_(from) {}

KeptConnection::~KeptConnection() { drop(); }

void KeptConnection::drop() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  pending_.clear();
}

int KeptConnection::post(const std::string& path, const std::string& body, const std::string& uuid) {
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  if (!uuid.empty()) request += "uuid: " + uuid + "\r\n";
  return exchange(request + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

int KeptConnection::get(const std::string& target, const std::string& uuid) {
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!uuid.empty()) request += "uuid: " + uuid + "\r\n";
  return exchange(request + "\r\n");
}

int KeptConnection::exchange(const std::string& request) {
  if (socket_ < 0) socket_ = connectTo(port_, from_);
  if (socket_ < 0) return 0;
  if (::send(socket_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    drop();
    return 0;
  }
  // The head, then as many bytes of body as it announces.
  size_t headEnd = std::string::npos, length = 0;
  while (true) {
    if (headEnd == std::string::npos && (headEnd = pending_.find("\r\n\r\n")) != std::string::npos) {
      size_t field = pending_.find("Content-Length: ");
      if (field == std::string::npos || field > headEnd) field = pending_.find("content-length: ");
      length = field < headEnd ? std::stoul(pending_.substr(field + 16)) : 0;
    }
    if (headEnd != std::string::npos && pending_.size() >= headEnd + 4 + length) break;
    char buffer[16384];
    ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
    if (got <= 0) {
      drop();
      return 0;
    }
    pending_.append(buffer, static_cast<size_t>(got));
  }
  int status = statusOf(pending_);
  body_ = pending_.substr(headEnd + 4, length);
  bool closing = pending_.substr(0, headEnd).find("Connection: close") != std::string::npos;
  pending_.erase(0, headEnd + 4 + length);
  if (closing) drop();
  return status;
}

}  // namespace rawhttp
