#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTPS server on 127.0.0.1 with the self-signed test certificate (tests/support/certs):
// "/hello" is answered "secure hello", "/redirect?to=ADDRESS" redirects to ADDRESS, every other
// GET is answered with an empty JSON object. The paths asked for are kept. Its users define PONDRO_TEST_CERTS as the folder of the certificate.
class TlsServer {
 public:
  TlsServer() : server_(PONDRO_TEST_CERTS "/loopback.pem", PONDRO_TEST_CERTS "/loopback.key") {
    // A kept connection would hold stop() until its keep-alive time-out passed.
    server_.set_keep_alive_max_count(1);
    server_.Get("/redirect", [this](const httplib::Request& request, httplib::Response& answer) {
      keep(request.path);
      answer.set_redirect(request.get_param_value("to"));
    });
    server_.Get("/hello", [this](const httplib::Request& request, httplib::Response& answer) {
      keep(request.path);
      answer.set_content("secure hello", "text/plain");
    });
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& answer) {
      keep(request.path);
      answer.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();  // stop() is lost on a server not yet running
  }
  ~TlsServer() {
    server_.stop();
    thread_.join();
  }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  std::string origin(const char* host = "127.0.0.1") const {
    return "https://" + std::string(host) + ":" + std::to_string(port_);
  }
  std::string url(const char* host) const { return origin(host) + "/hello"; }
  std::vector<std::string> paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  void keep(const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
  }

  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
};
