// The reference server under load, over loopback, each case on a fresh server of its own:
//  - level records at 64 clients (each checked, then acknowledged once its group commit ends),
//    on SQLite and, given --postgres=URL, on PostgreSQL with one server and with two;
//  - logins at 16 clients;
//  - a login on a fresh connection while 1,000 others trickle one byte a second;
//  - the server's memory after it has stored many records.
// Each client keeps one connection, as the game's does. --records=N (default 200 000) sets how
// many records each case sends, and half as many as the logins.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/server/RawHttp.h"
#include "tools/server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int64_t recordsToSend = 200000;
std::string postgresUrl;

constexpr const char* kRecordPath = "/mini/events/levelRecord";
constexpr const char* kRecord = R"({"gameVersion":"1","level":"27","model":"level","time":"84","type":"1"})";
constexpr const char* kLogin = "/mini/login/login?dataVersion=0&gameVersion=1";

// A server of its own, on SQLite in a data folder of its own or on the PostgreSQL database.
class Server {
 public:
  Server(const std::string& name, bool postgres)
      : dir_(fs::temp_directory_path() / ("pondro-bench-server-" + name + "-" + std::to_string(getpid()))),
        process_(PONDRO_SERVER, postgres ? std::vector<std::string>{"--port", "0", "--db", postgresUrl}
                                         : std::vector<std::string>{"--port", "0", "--data", dir_.string()}) {}
  ~Server() {
    process_.stop();
    fs::remove_all(dir_);
  }
  ServerProcess& process() { return process_; }
  int port() const { return process_.url().empty() ? -1 : rawhttp::portOf(process_.url()); }

 private:
  fs::path dir_;
  ServerProcess process_;
};

// What a run of many clients measured.
struct Load {
  std::vector<double> latenciesMs;
  int64_t failed = 0;
  double seconds = 0;

  double percentile(double p) {
    if (latenciesMs.empty()) return 0;
    std::sort(latenciesMs.begin(), latenciesMs.end());
    return latenciesMs[std::min(latenciesMs.size() - 1, static_cast<size_t>(p * latenciesMs.size()))];
  }
  void report(benchmark::State& state) {
    state.counters["requests_per_s"] = static_cast<double>(latenciesMs.size()) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = percentile(1.0);
    state.counters["failed"] = static_cast<double>(failed);
  }
};

// `clients` kept connections spread over the ports, each sending `each` requests by `send`.
template <class Send>
Load runClients(const std::vector<int>& ports, int clients, int64_t each, Send send) {
  std::vector<Load> byClient(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  auto start = Clock::now();
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      rawhttp::KeptConnection connection(ports[static_cast<size_t>(i) % ports.size()]);
      Load& mine = byClient[static_cast<size_t>(i)];
      mine.latenciesMs.reserve(static_cast<size_t>(each));
      for (int64_t n = 0; n < each; ++n) {
        auto sent = Clock::now();
        if (send(connection) != 200) {
          ++mine.failed;
          continue;
        }
        mine.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  Load all;
  all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (Load& load : byClient) {
    all.latenciesMs.insert(all.latenciesMs.end(), load.latenciesMs.begin(), load.latenciesMs.end());
    all.failed += load.failed;
  }
  return all;
}

int sendRecord(rawhttp::KeptConnection& connection) { return connection.post(kRecordPath, kRecord); }
int sendLogin(rawhttp::KeptConnection& connection) { return connection.get(kLogin); }

// Level records from range(0) clients into range(1) servers sharing one store.
void recordLoad(benchmark::State& state, bool postgres) {
  int clients = static_cast<int>(state.range(0)), servers = static_cast<int>(state.range(1));
  for (auto _ : state) {
    std::vector<std::unique_ptr<Server>> running;
    std::vector<int> ports;
    for (int i = 0; i < servers; ++i) {
      running.push_back(std::make_unique<Server>("records-" + std::to_string(i), postgres));
      ports.push_back(running.back()->port());
    }
    if (std::count(ports.begin(), ports.end(), -1) > 0) return state.SkipWithError("pondro-server did not start");
    runClients(ports, clients, 200, sendRecord);  // the connections and the store warmed up
    runClients(ports, clients, recordsToSend / clients, sendRecord).report(state);
  }
}

void BM_LevelRecordsSqlite(benchmark::State& state) { recordLoad(state, false); }
BENCHMARK(BM_LevelRecordsSqlite)
    ->ArgNames({"clients", "servers"})
    ->Args({64, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_LevelRecordsPostgres(benchmark::State& state) {
  if (postgresUrl.empty()) return state.SkipWithError("no --postgres=URL given");
  recordLoad(state, true);
}
BENCHMARK(BM_LevelRecordsPostgres)
    ->ArgNames({"clients", "servers"})
    ->Args({64, 1})
    ->Args({64, 2})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Login(benchmark::State& state) {
  int clients = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Server server("login", false);
    runClients({server.port()}, clients, 200, sendLogin);
    runClients({server.port()}, clients, recordsToSend * 2 / clients, sendLogin).report(state);
  }
}
BENCHMARK(BM_Login)->ArgName("clients")->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// range(0) connections, spread over four loopback addresses (each address may hold 256), send
// a request head one byte a second; meanwhile logins come one at a time on fresh connections.
void BM_LoginWhileOthersTrickle(benchmark::State& state) {
  int trickling = static_cast<int>(state.range(0));
  constexpr int kLogins = 50;
  const std::string head = "GET /mini/login/login?dataVersion=0&gameVersion=1 HTTP/1.1\r\nHost: x\r\n\r\n";
  for (auto _ : state) {
    Server server("trickle", false);
    std::vector<int> slow;
    for (int i = 0; i < trickling; ++i) {
      std::string from = "127.0.0." + std::to_string(2 + i % 4);
      slow.push_back(rawhttp::connectTo(server.port(), from.c_str()));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
      for (size_t at = 0; !done && at < head.size(); ++at) {
        for (int socket : slow) ::send(socket, &head[at], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        for (int tick = 0; tick < 100 && !done; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));  // they are all connected and trickling
    Load logins;
    auto start = Clock::now();
    for (int i = 0; i < kLogins; ++i) {
      auto sent = Clock::now();
      rawhttp::KeptConnection fresh(server.port());
      if (fresh.get(kLogin) != 200) {
        ++logins.failed;
      } else {
        logins.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    logins.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    trickle.join();
    for (int socket : slow) ::close(socket);
    logins.report(state);
    state.counters["trickling"] =
        static_cast<double>(std::count_if(slow.begin(), slow.end(), [](int s) { return s >= 0; }));
  }
}
BENCHMARK(BM_LoginWhileOthersTrickle)
    ->ArgName("connections")
    ->Arg(1000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Stores the records from eight clients into a fresh server, then reads its resident memory.
void BM_ServerMemoryAfterStoredRecords(benchmark::State& state) {
  constexpr int kClients = 8;
  for (auto _ : state) {
    Server server("memory", false);
    double before = static_cast<double>(server.process().residentBytes());
    Load load = runClients({server.port()}, kClients, recordsToSend / kClients, sendRecord);
    state.counters["records"] = static_cast<double>(load.latenciesMs.size());
    state.counters["failed"] = static_cast<double>(load.failed);
    state.counters["rss_start_MiB"] = before / (1 << 20);
    state.counters["rss_MiB"] = static_cast<double>(server.process().residentBytes()) / (1 << 20);
  }
}
BENCHMARK(BM_ServerMemoryAfterStoredRecords)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // --records=N and --postgres=URL are this program's own; the rest goes to the benchmark library.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--records=", 10) == 0) {
      recordsToSend = std::max<int64_t>(64, std::stoll(argv[i] + 10));
    } else if (std::strncmp(argv[i], "--postgres=", 11) == 0) {
      postgresUrl = argv[i] + 11;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
