// What polling the HTTP client costs a frame, with nothing in flight and with 20 requests
// waiting for their answers. The server is a loopback port that lets connections in but never
// takes them up: each request is connected and sent, and its answer never comes.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/World.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/Http.h"

namespace {

class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(fd_, 64);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/mini/events/levelRecord";
  }
  ~SilentListener() { ::close(fd_); }
  const std::string& url() const { return url_; }

 private:
  int fd_ = -1;
  std::string url_;
};

void BM_HttpPollPerFrame(benchmark::State& state) {
  eng::World world;
  auto& http = world.service<eng::Http>();
  http.setTransport(std::make_unique<eng::CurlTransport>());
  SilentListener server;
  for (int64_t i = 0; i < state.range(0); ++i) {
    eng::HttpRequest request;
    request.method = "POST";
    request.url = server.url();
    request.body = R"({"gameVersion":"1","level":"1","model":"level","time":"0","type":"0"})";
    request.timeoutSeconds = 3600;
    http.send(request, [](const eng::HttpResponse&) {});
  }
  // The connections are made and the requests sent before the measured polls.
  for (int i = 0; i < 50; ++i) {
    http.processInput();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto _ : state) http.processInput();
  state.counters["in_flight"] = static_cast<double>(http.pending());
  world.reset();
}
BENCHMARK(BM_HttpPollPerFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
