// pondro-server on a PostgreSQL database shared by more than one server: a throwaway cluster in
// a temporary folder, started for these tests and stopped after them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tools/server/RawHttp.h"
#include "tools/server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::StartsWith;

constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

// A PostgreSQL cluster of its own, listening only on a Unix socket in its folder. The server
// refuses to run as root, so under root it runs as the unprivileged user "nobody".
class Cluster {
 public:
  // Each step that fails leaves its reason in problem_ and returns early, so url_ is set only for
  // a cluster that runs. The process id in the folder's name keeps test processes running at the
  // same time apart.
  Cluster() : dir_(fs::temp_directory_path() / ("pondro-pg-" + std::to_string(getpid()))) {
    if (!fs::exists(fs::path(kPostgresBin) / "initdb")) {
      problem_ =
          std::string("PostgreSQL 15 is not installed (no ") + kPostgresBin + "/initdb; Debian package postgresql)";
      return;
    }
    // Clears what an earlier process with the same id may have left; initdb refuses a data folder
    // that is not empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (getuid() == 0) {
      passwd* nobody = getpwnam("nobody");
      // The folder was just made by root, and initdb running as nobody must be able to create the
      // data folder in it.
      if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        problem_ = "cannot hand the cluster's folder to the user nobody";
        return;
      }
      asUser_ = "runuser -u nobody -- ";
    }
    std::string data = (dir_ / "data").string();
    // The second command runs only if the first succeeded. -w makes pg_ctl wait until the server
    // takes connections, so no test can come too early. The option after -o has quotes of its own
    // because it goes through a shell again.
    if (!run("initdb -D '" + data + "' -A trust -U pondro -E UTF8 --no-sync") ||
        !run("pg_ctl -D '" + data + "' -l '" + (dir_ / "log").string() + "' -w -o \"-k '" + dir_.string() +
             "' -c listen_addresses=''\" start")) {
      problem_ = "the throwaway PostgreSQL cluster did not start (see " + (dir_ / "log").string() + ")";
      return;
    }
    started_ = true;
    // A host that starts with a slash is read by PostgreSQL's client library as the folder of a
    // Unix socket. The user is the one initdb created, and trust authentication asks for no
    // password.
    url_ = "postgresql://pondro@/postgres?host=" + dir_.string();
  }
  // The folder is removed only when there was no problem, so the log named in the message can
  // still be read after a failed start. The cluster has to stop first, as its files are in that
  // folder.
  ~Cluster() {
    if (started_) run("pg_ctl -D '" + (dir_ / "data").string() + "' -m fast -w stop");
    if (problem_.empty()) fs::remove_all(dir_);
  }

  const std::string& problem() const { return problem_; }
  const std::string& url() const { return url_; }
  // Empties the tables between tests.
  void clear() { run("psql -q -d '" + url_ + "' -c 'TRUNCATE records; TRUNCATE devices'"); }

 private:
  bool run(const std::string& command) {
    // The redirection belongs to the shell that std::system starts, so setup.log is written as the
    // user of the tests even when the command itself runs as nobody.
    std::string line = asUser_ + kPostgresBin + "/" + command + " >>'" + (dir_ / "setup.log").string() + "' 2>&1";
    return std::system(line.c_str()) == 0;
  }

  fs::path dir_;
  std::string asUser_;
  std::string problem_;
  std::string url_;
  bool started_ = false;
};

Cluster* cluster = nullptr;

class PostgresTest : public testing::Test {
 protected:
  // One cluster serves the whole suite, since making it is slow; the tests are kept apart by
  // clear() in SetUp.
  static void SetUpTestSuite() { cluster = new Cluster(); }
  static void TearDownTestSuite() {
    delete cluster;
    cluster = nullptr;
  }
  // CI sets PONDRO_REQUIRE_POSTGRES, so that a missing PostgreSQL fails there instead of
  // passing unseen.
  void SetUp() override {
    // The required case has to be asked first: GTEST_SKIP returns from SetUp, and the run would
    // then count as skipped.
    if (!cluster->problem().empty() && std::getenv("PONDRO_REQUIRE_POSTGRES")) FAIL() << cluster->problem();
    if (!cluster->problem().empty()) GTEST_SKIP() << cluster->problem();
    // Before the first test the new cluster has no tables yet, so this TRUNCATE fails; clear()
    // ignores the result.
    cluster->clear();
  }

  // Servers started here all use the one database, while port 0 gives each a port of its own.
  static std::unique_ptr<ServerProcess> startServer() {
    auto server = std::make_unique<ServerProcess>(
        PONDRO_SERVER, std::vector<std::string>{"--port", "0", "--db", cluster->url(), "--test-endpoints"});
    // An EXPECT, because the fatal ASSERT forms work only in functions that return void.
    EXPECT_THAT(server->url(), StartsWith("http://")) << server->errorOutput();
    return server;
  }
  static int portOf(const ServerProcess& server) { return rawhttp::portOf(server.url()); }

  // The events of the custom records stored, each with how often it is there.
  static std::map<std::string, int> storedEvents(const ServerProcess& server) {
    rawhttp::KeptConnection connection(portOf(server));
    EXPECT_EQ(connection.get("/_test/records?kind=custom"), 200);
    std::map<std::string, int> events;
    // Counting instead of collecting names is what shows a record stored twice: its event would
    // have 2.
    for (const json& record : json::parse(connection.lastBody())) ++events[record["body"]["event"].get<std::string>()];
    return events;
  }
};

std::string customRecord(const std::string& event) {
  return json{{"event", event}, {"gameVersion", "-1"}, {"time", "1798000000"}, {"type", "-1"}}.dump();
}

// Clients that each send `each` records with events of their own, or fewer when the connection
// fails, and note every one acknowledged.
class Senders {
 public:
  // The threads start at once and the constructor does not wait for them, so two Senders load
  // their servers at the same time. Port and name are copied into each thread, but `this` is
  // shared, so the object must stay in place until join().
  Senders(const ServerProcess& server, const std::string& name, int clients, int each) {
    int port = rawhttp::portOf(server.url());
    for (int client = 0; client < clients; ++client) {
      threads_.emplace_back([this, port, name, client, each] {
        rawhttp::KeptConnection connection(port);
        for (int i = 0; i < each; ++i) {
          // Prefix, client and index make the event unique, as in first-3-41, so a stored record
          // can be traced to one request.
          std::string event = name + "-" + std::to_string(client) + "-" + std::to_string(i);
          // The event is noted only after a 200. Whatever was sent without an answer stays out of
          // the list, and the client gives up there.
          if (connection.post("/mini/events/customCheckpointRecord", customRecord(event)) != 200) return;
          std::lock_guard lock(mutex_);
          acknowledged_.push_back(event);
        }
      });
    }
  }
  ~Senders() { join(); }
  void join() {
    for (auto& thread : threads_) {
      // A joined thread is no longer joinable, so acknowledged() and then the destructor may both
      // call join().
      if (thread.joinable()) thread.join();
    }
  }
  size_t count() {
    // Needed because the clients may still be appending while the test polls.
    std::lock_guard lock(mutex_);
    return acknowledged_.size();
  }
  std::vector<std::string> acknowledged() {
    join();
    // Read without the lock, which is enough once join() has ended every writer.
    return acknowledged_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> acknowledged_;
  std::vector<std::thread> threads_;
};

TEST_F(PostgresTest, TwoServersOnOneDatabaseStoreEveryAcknowledgedRecordOnceAndShareTheStatuses) {
  auto first = startServer();
  auto second = startServer();
  // 8 clients with 500 records each make 4000 for each server, 8000 together.
  Senders one(*first, "first", 8, 500), two(*second, "second", 8, 500);
  std::vector<std::string> sent = one.acknowledged();
  for (const std::string& event : two.acknowledged()) sent.push_back(event);
  EXPECT_EQ(sent.size(), 8000u) << "every record is acknowledged";

  std::map<std::string, int> stored = storedEvents(*first);
  EXPECT_EQ(stored.size(), sent.size());
  // An event that is not there reads as 0 and fails. Together with the equal sizes above, this
  // also rules out stored events that nobody sent.
  for (const std::string& event : sent) EXPECT_EQ(stored[event], 1) << event;
  EXPECT_EQ(storedEvents(*second), stored) << "both read the same records";

  const std::string device = "aB3dE5gH7jK9mN1pQ3sT5vX7zA9cE1gH";
  rawhttp::KeptConnection toFirst(portOf(*first)), toSecond(portOf(*second));
  const std::string awkward = R"(a "quote", a \ backslash, {braces} and 汉字)";
  ASSERT_EQ(toFirst.post("/mini/events/customCheckpointRecord", customRecord(awkward)), 200);
  EXPECT_EQ(storedEvents(*second)[awkward], 1) << "any text goes in as it stands";

  json check = {{"idNum", "11010519491231002X"}, {"realName", "王小明"}, {"uuid", device}};
  // The status is written through one server and read through the other, so it must have reached
  // the database and cannot come from the first server's memory.
  ASSERT_EQ(toFirst.post("/app/antiAddiction/authenticationCheck", check.dump(), device), 200);
  ASSERT_EQ(toSecond.get("/app/antiAddiction/authenticationQuery?uuid=" + device, device), 200);
  EXPECT_EQ(json::parse(toSecond.lastBody())["data"]["authenticationStatus"], 0);
  EXPECT_EQ(first->stop(), 0) << first->errorOutput();
  EXPECT_EQ(second->stop(), 0) << second->errorOutput();
}

TEST_F(PostgresTest, AServerKilledUnderLoadLosesNoAcknowledgedRecord) {
  auto doomed = startServer();
  auto survivor = startServer();
  // 1.6 million records in all, far more than the 3000 awaited below, so the clients are still
  // sending when the kill comes.
  Senders load(*doomed, "doomed", 16, 100000);
  while (load.count() < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(doomed->pid(), SIGKILL);
  std::vector<std::string> acknowledged = load.acknowledged();  // each client stops at its first failure
  // wait() and not stop(): a process killed by SIGKILL has no clean exit to check.
  doomed->wait();

  std::map<std::string, int> stored = storedEvents(*survivor);
  for (const std::string& event : acknowledged) EXPECT_EQ(stored[event], 1) << event;
  EXPECT_GE(stored.size(), acknowledged.size());
  // A client has one request open at a time, so 16 clients leave at most 16 records stored but not
  // acknowledged. With 3040 acknowledged, 3040 to 3056 may be stored.
  EXPECT_LE(stored.size(), acknowledged.size() + 16) << "at most the records in flight were stored unanswered";
  EXPECT_EQ(survivor->stop(), 0) << survivor->errorOutput();
}

}  // namespace
