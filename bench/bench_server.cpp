// The reference server under load: level records per second through "/mini/events/levelRecord"
// (each one checked and stored in SQLite), from one client and from eight at once, and the
// server's memory after it has stored many records (100 000 unless --records=N says otherwise).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

int64_t recordsToStore = 100000;

constexpr const char* kPath = "/mini/events/levelRecord";
constexpr const char* kRecord = R"({"gameVersion":"1","level":"27","model":"level","time":"84","type":"1"})";

// A server of its own, in a data folder of its own, for as long as the object lives.
class Server {
 public:
  explicit Server(const std::string& name)
      : dir_(fs::temp_directory_path() / ("pondro-bench-server-" + name + "-" + std::to_string(getpid()))),
        process_(PONDRO_SERVER, {"--port", "0", "--data", dir_.string()}) {}
  ~Server() {
    process_.stop();
    fs::remove_all(dir_);
  }
  ServerProcess& process() { return process_; }

 private:
  fs::path dir_;
  ServerProcess process_;
};

// A client as the game's is: one kept connection, the identification headers on every record.
class Client {
 public:
  explicit Client(const std::string& url) : client_(url) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
  }
  bool send() {
    static const httplib::Headers headers = {{"channel", "bench"},
                                             {"platform", "1"},
                                             {"umid", "5f2b8c41d9e3a07b6c1d4e8f"},
                                             {"uuid", "aB3dE5gH7jK9mN1pQ3sT5vX7zA9cE1gH"}};
    auto answer = client_.Post(kPath, headers, kRecord, "application/json");
    return answer && answer->status == 200;
  }

 private:
  httplib::Client client_;
};

Server* shared = nullptr;

void BM_LevelRecordRequests(benchmark::State& state) {
  Client client(shared->process().url());
  int64_t failed = 0;
  for (auto _ : state) failed += client.send() ? 0 : 1;
  state.SetItemsProcessed(state.iterations());
  state.counters["failed"] = benchmark::Counter(static_cast<double>(failed), benchmark::Counter::kAvgThreadsRate);
}
BENCHMARK(BM_LevelRecordRequests)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Stores `recordsToStore` records from eight clients into a fresh server, then reads its
// resident memory.
void BM_ServerMemoryAfterStoredRecords(benchmark::State& state) {
  constexpr int kClients = 8;
  for (auto _ : state) {
    Server server("memory");
    double before = static_cast<double>(server.process().residentBytes());
    std::atomic<int64_t> next{0}, failed{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&] {
        Client client(server.process().url());
        while (next++ < recordsToStore) failed += client.send() ? 0 : 1;
      });
    }
    for (auto& client : clients) client.join();
    state.counters["records"] = static_cast<double>(recordsToStore);
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["rss_start_MiB"] = before / (1 << 20);
    state.counters["rss_MiB"] = static_cast<double>(server.process().residentBytes()) / (1 << 20);
  }
}
BENCHMARK(BM_ServerMemoryAfterStoredRecords)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // --records=N is this program's own; the rest goes to the benchmark library.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--records=", 10) == 0) {
      recordsToStore = std::stoll(argv[i] + 10);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Server server("requests");
  if (server.process().url().empty()) {
    std::fprintf(stderr, "bench_server: pondro-server did not start: %s", server.process().errorOutput().c_str());
    return 1;
  }
  shared = &server;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
