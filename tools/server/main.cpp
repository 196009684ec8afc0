// pondro-server: the local reference server of the game's services and its content host.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "tools/server/CrossOrigin.h"
#include "tools/server/ReferenceServer.h"
#include "tools/server/ServerOptions.h"

namespace {

constexpr const char* kHost = "127.0.0.1";

int fail(int status, const std::string& line) {
  std::cerr << "pondro-server: " << line << '\n';
  return status;
}

std::unique_ptr<httplib::Server> makeServer(const ServerOptions& options) {
  if (options.certificateFile.empty()) return std::make_unique<httplib::Server>();
  return std::make_unique<httplib::SSLServer>(options.certificateFile.c_str(), options.keyFile.c_str());
}

// Waits for SIGTERM or SIGINT (blocked in every thread, so that only this one takes them) and
// stops the server once it runs; a stop asked for before it runs would be lost.
void stopOnSignal(httplib::Server& server, const std::atomic<bool>& ended) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  int received = 0;
  sigwait(&signals, &received);
  while (!server.is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!ended) server.stop();
}

int serve(const ServerOptions& options) {
  std::string loginAnswer = defaultLoginAnswer();
  if (!options.configFile.empty()) {
    try {
      loginAnswer = loginAnswerFrom(options.configFile);
    } catch (const std::exception& error) {
      return fail(2, error.what());
    }
  }
  for (const std::string& file : {options.certificateFile, options.keyFile}) {
    if (!file.empty() && !std::filesystem::is_regular_file(file)) return fail(2, "--tls: no file '" + file + "'");
  }
  std::unique_ptr<RecordStore> store;
  std::unique_ptr<Documents> documents;
  try {
    store = std::make_unique<RecordStore>(options.dataDir);
    documents = std::make_unique<Documents>(PONDRO_SERVER_CONTENT, options.agreementPages);
  } catch (const std::exception& error) {
    return fail(1, error.what());
  }

  auto server = makeServer(options);
  if (!server->is_valid()) return fail(2, "--tls: cannot use the certificate and key given");
  ReferenceServer routes(*store, *documents, {loginAnswer, options.testEndpoints});
  routes.routeOn(*server);
  allowCrossOrigin(*server, options.corsOrigins);
  // A port another server listens on is refused, not shared (as the library's default options
  // would let it be); a restart may still take the port of an ended run at once.
  server->set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // An answer goes out in more than one write; without this each would wait for the client's
  // acknowledgement of the one before.
  server->set_tcp_nodelay(true);
  // Idle kept-alive connections hold a stop back for as long as this.
  server->set_keep_alive_timeout(1);
  server->set_keep_alive_max_count(1000);

  int port = options.port == 0 ? server->bind_to_any_port(kHost) : options.port;
  if (port < 0 || (options.port != 0 && !server->bind_to_port(kHost, port))) {
    return fail(1, "cannot listen on " + std::string(kHost) + ":" + std::to_string(options.port));
  }
  std::atomic<bool> ended{false};
  std::thread stopper([&] { stopOnSignal(*server, ended); });
  std::cout << (options.certificateFile.empty() ? "http://" : "https://") << kHost << ':' << port << std::endl;
  bool stopped = server->listen_after_bind();
  ended = true;
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes it when the server ended by itself
  stopper.join();
  return stopped ? 0 : fail(1, "the server stopped unexpectedly");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parseServerOptions(args);
  if (!parsed.options) return fail(2, parsed.error);
  if (parsed.options->help) {
    std::cout << serverUsage();
    return 0;
  }
  // Before any thread starts, so that every thread inherits the block.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return serve(*parsed.options);
}
