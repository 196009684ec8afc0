// pondro-server: the local reference server of the game's services and its content host.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "tools/server/CrossOrigin.h"
#include "tools/server/HttpListener.h"
#include "tools/server/ReferenceServer.h"
#include "tools/server/ServerOptions.h"

namespace {

constexpr const char* kHost = "127.0.0.1";

int fail(int status, const std::string& line) {
  std::cerr << "pondro-server: " << line << '\n';
  return status;
}

// Each connection takes a file descriptor: as many as the system lets this process have.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Waits for SIGTERM or SIGINT (blocked in every thread, so that only this one takes them), or
// for the wake-up sent when the server ended by itself.
void stopOnSignal(HttpListener& listener, const std::atomic<bool>& ended) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  int received = 0;
  sigwait(&signals, &received);
  if (!ended) listener.stop();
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
    store = openRecordStore(options.database, options.dataDir, options.retainDays);
    documents = std::make_unique<Documents>(PONDRO_SERVER_CONTENT, options.agreementPages);
  } catch (const std::exception& error) {
    return fail(1, error.what());
  }

  ReferenceServer routes(*store, *documents, {loginAnswer, options.testEndpoints});
  ListenerSettings settings;
  settings.host = kHost;
  settings.port = options.port;
  settings.certificateFile = options.certificateFile;
  settings.keyFile = options.keyFile;
  settings.limits.maxConnections = options.maxConnections;
  settings.limits.maxConnectionsPerClient = options.maxConnectionsPerClient;
  std::unique_ptr<HttpListener> listener;
  try {
    listener = std::make_unique<HttpListener>(
        settings,
        allowCrossOrigin(
            [&routes](ServiceRequest request, AnswerSink answer) { routes.handle(std::move(request), std::move(answer)); },
            options.corsOrigins),
        &ReferenceServer::refusal);
  } catch (const TlsSetupError& error) {
    return fail(2, error.what());
  } catch (const ListenError& error) {
    return fail(1, error.what());
  }

  std::atomic<bool> ended{false};
  std::thread stopper([&] { stopOnSignal(*listener, ended); });
  std::cout << (listener->secure() ? "https://" : "http://") << kHost << ':' << listener->port() << std::endl;
  listener->run();
  ended = true;
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes it when the server ended by itself
  stopper.join();
  // The records still being committed are answered into the stopped listener, which drops them.
  store.reset();
  return 0;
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
  raiseOpenFileLimit();
  return serve(*parsed.options);
}
