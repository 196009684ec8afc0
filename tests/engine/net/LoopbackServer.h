#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A TCP server on 127.0.0.1 that runs a script of the test's on each connection it accepts, one
// thread per connection, so that it can misbehave as a real server might: stay silent, break off
// mid-answer, answer without end, answer garbage. Stopping it (the destructor) ends every script
// at its next read, wait or send.
class LoopbackServer {
 public:
  class Connection {
   public:
    Connection(int fd, LoopbackServer& server) : fd_(fd), server_(server) {}
    // Reads one request: its head and the body its Content-Length announces. Empty when the
    // peer closed the connection first. Every request read is kept in requests().
    std::string readRequest();
    // False once the peer has gone.
    bool send(std::string_view bytes);
    // Waits until the peer closes the connection (true), `limit` passes or the server stops.
    bool waitForClose(std::chrono::milliseconds limit = std::chrono::seconds(20));
    void pause(std::chrono::milliseconds time);

   private:
    bool readable(std::chrono::milliseconds limit);
    int fd_;
    LoopbackServer& server_;
  };
  using Script = std::function<void(Connection&)>;

  explicit LoopbackServer(Script script);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view path = "/") const;
  std::vector<std::string> requests() const;
  int connections() const { return connections_; }
  // Connections whose peer closed them while the script waited (see waitForClose).
  int closedByPeer() const { return closedByPeer_; }

  // A loopback port that nothing listens on: connecting to it is refused.
  static int closedPort();

 private:
  void acceptLoop();

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> closedByPeer_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// A loopback port that takes no connection: its queue of waiting connections is full, so a
// client's attempt to connect hangs until the client gives up.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  std::string url() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// HTTP answers for the scripts.
std::string httpAnswer(int status, std::string_view body, std::string_view extraHeaders = "");
