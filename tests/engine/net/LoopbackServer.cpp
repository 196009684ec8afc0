#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr auto kTick = std::chrono::milliseconds(10);

// A socket bound to 127.0.0.1 on a free port, listening with `backlog`; its port in `port`.
int listenOnLoopback(int backlog, int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  if (fd < 0 || ::bind(fd, generic, length) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, generic, &length) != 0) {
    throw std::runtime_error("cannot listen on the loopback interface");
  }
  port = ntohs(address.sin_port);
  return fd;
}

size_t announcedLength(const std::string& head) {
  static constexpr std::string_view kName = "\r\ncontent-length:";
  std::string lower = head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto at = lower.find(kName);
  return at == std::string::npos ? 0 : std::stoul(lower.substr(at + kName.size()));
}

}  // namespace

std::string LoopbackServer::Connection::readRequest() {
  std::string request;
  size_t bodyStart = std::string::npos;
  while (bodyStart == std::string::npos || request.size() < bodyStart + announcedLength(request.substr(0, bodyStart))) {
    if (!readable(std::chrono::seconds(20))) return {};
    char buffer[4096];
    ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0) return {};
    request.append(buffer, static_cast<size_t>(got));
    if (bodyStart == std::string::npos) {
      auto end = request.find("\r\n\r\n");
      if (end != std::string::npos) bodyStart = end + 4;
    }
  }
  std::lock_guard lock(server_.mutex_);
  server_.requests_.push_back(request);
  return request;
}

bool LoopbackServer::Connection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (server_.stopping_) return false;
    pollfd writable{fd_, POLLOUT, 0};
    if (::poll(&writable, 1, static_cast<int>(kTick.count())) <= 0) continue;
    ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool LoopbackServer::Connection::readable(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!server_.stopping_ && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{fd_, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(kTick.count())) > 0) return true;
  }
  return false;
}

bool LoopbackServer::Connection::waitForClose(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (readable(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()))) {
    char buffer[4096];
    if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) {
      ++server_.closedByPeer_;
      return true;
    }
  }
  return false;
}

void LoopbackServer::Connection::pause(std::chrono::milliseconds time) {
  auto deadline = std::chrono::steady_clock::now() + time;
  while (!server_.stopping_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kTick);
}

LoopbackServer::LoopbackServer(Script script) : script_(std::move(script)) {
  listener_ = listenOnLoopback(64, port_);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  acceptor_.join();
  for (auto& thread : threads_) thread.join();
  ::close(listener_);
}

void LoopbackServer::acceptLoop() {
  while (!stopping_) {
    pollfd incoming{listener_, POLLIN, 0};
    if (::poll(&incoming, 1, static_cast<int>(kTick.count())) <= 0) continue;
    int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    threads_.emplace_back([this, fd] {
      Connection connection(fd, *this);
      script_(connection);
      ::close(fd);
    });
  }
}

std::string LoopbackServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int LoopbackServer::closedPort() {
  int port = 0;
  ::close(listenOnLoopback(1, port));
  return port;
}

FullListener::FullListener() {
  listener_ = listenOnLoopback(0, port_);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port_));
  // The kernel keeps one more connection than the backlog of 0; these take every place.
  for (int i = 0; i < 2; ++i) {
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the handshakes complete
}

FullListener::~FullListener() {
  for (int filler : fillers_) ::close(filler);
  ::close(listener_);
}

std::string FullListener::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string httpAnswer(int status, std::string_view body, std::string_view extraHeaders) {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n" + std::string(body);
}
