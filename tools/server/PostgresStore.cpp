// The shared store: a PostgreSQL database that any number of servers use at once. Every value
// goes as a parameter of a prepared statement, never into the text of one.
#include <libpq-fe.h>

#include <cstdio>
#include <mutex>
#include <utility>

#include "tools/server/StoreBackends.h"

namespace {

constexpr int kSchemaVersion = 2;  // as the SQLite file's, so that both read alike
// Held while one server creates or changes the tables, so that servers starting together
// do not do it twice.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(750120)";
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(750120)";
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS pondro_schema (version integer NOT NULL);
  CREATE TABLE IF NOT EXISTS records (
    id bigserial PRIMARY KEY,
    kind text NOT NULL,
    members text NOT NULL,
    received_ms bigint NOT NULL);
  CREATE INDEX IF NOT EXISTS records_by_kind ON records (kind, id);
  CREATE INDEX IF NOT EXISTS records_by_time ON records (received_ms);
  CREATE TABLE IF NOT EXISTS devices (
    uuid text PRIMARY KEY,
    status integer NOT NULL,
    checked_ms bigint NOT NULL);
)";

struct ResultFreer {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFreer>;

// The prepared statements, by name; both connections prepare all of them.
const std::vector<std::pair<const char*, const char*>>& statements() {
  static const std::vector<std::pair<const char*, const char*>> all = {
      // A whole group in two round trips: its ids first, then its rows from arrays.
      {"take_ids", "SELECT nextval('records_id_seq') FROM generate_series(1, $1::integer)"},
      {"add_records",
       "INSERT INTO records (id, kind, members, received_ms) "
       "SELECT * FROM unnest($1::bigint[], $2::text[], $3::text[], $4::bigint[])"},
      {"prune", "DELETE FROM records WHERE received_ms < $1::bigint"},
      {"records", "SELECT id, members, received_ms FROM records WHERE kind = $1 ORDER BY id"},
      {"device_status", "SELECT status FROM devices WHERE uuid = $1"},
      {"set_device_status",
       "INSERT INTO devices (uuid, status, checked_ms) VALUES ($1, $2::integer, $3::bigint) "
       "ON CONFLICT (uuid) DO UPDATE SET status = excluded.status, checked_ms = excluded.checked_ms"},
  };
  return all;
}

// One connection; after a broken one, the next call connects again. The statements are
// prepared at their first use on each connection, once the tables are there.
class Connection {
 public:
  explicit Connection(std::string url) : url_(std::move(url)) {
    try {
      connect();
    } catch (const StoreError&) {
      PQfinish(db_);  // no destructor runs for a connection that was never made
      throw;
    }
  }
  ~Connection() { PQfinish(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const char* sql) { check(Result(PQexec(usable(), sql)), PGRES_COMMAND_OK, PGRES_TUPLES_OK); }

  Result run(const char* statement, const std::vector<std::string>& values) {
    std::vector<const char*> texts;
    for (const std::string& value : values) texts.push_back(value.c_str());
    PGconn* db = usable();
    if (!prepared_) prepare();
    Result result(PQexecPrepared(db, statement, static_cast<int>(texts.size()), texts.data(), nullptr, nullptr, 0));
    check(result, PGRES_COMMAND_OK, PGRES_TUPLES_OK);
    return result;
  }

 private:
  void connect() {
    PQfinish(db_);
    db_ = PQconnectdb(url_.c_str());
    if (PQstatus(db_) != CONNECTION_OK) fail("cannot connect to");
    PQsetNoticeProcessor(
        db_, [](void*, const char*) {}, nullptr);  // "already exists" and the like
    prepared_ = false;
  }
  void prepare() {
    for (const auto& [name, sql] : statements()) {
      check(Result(PQprepare(db_, name, sql, 0, nullptr)), PGRES_COMMAND_OK, PGRES_COMMAND_OK);
    }
    prepared_ = true;
  }
  PGconn* usable() {
    if (PQstatus(db_) != CONNECTION_OK) connect();
    return db_;
  }
  void check(const Result& result, ExecStatusType good, ExecStatusType alsoGood) const {
    ExecStatusType status = PQresultStatus(result.get());
    if (status != good && status != alsoGood) fail("cannot use");
  }
  [[noreturn]] void fail(const char* what) const {
    std::string reason = db_ ? PQerrorMessage(db_) : "out of memory";
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    if (size_t line = reason.find('\n'); line != std::string::npos) reason.resize(line);
    throw StoreError(std::string(what) + " the PostgreSQL database: " + reason);
  }

  std::string url_;
  PGconn* db_ = nullptr;
  bool prepared_ = false;
};

// An array parameter in PostgreSQL's text form: every element quoted, with its quotes and
// backslashes escaped, so that any text goes in as it stands.
class ArrayText {
 public:
  void add(std::string_view element) {
    text_ += text_.size() == 1 ? "\"" : ",\"";
    for (char c : element) {
      if (c == '"' || c == '\\') text_ += '\\';
      text_ += c;
    }
    text_ += '"';
  }
  std::string text() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

void migrate(Connection& db) {
  db.exec(kSchemaLock);
  try {
    db.exec("BEGIN");
    db.exec(kSchema);
    db.exec(("INSERT INTO pondro_schema (version) SELECT " + std::to_string(kSchemaVersion) +
             " WHERE NOT EXISTS (SELECT 1 FROM pondro_schema)")
                .c_str());
    db.exec(("DO $$ BEGIN IF (SELECT max(version) FROM pondro_schema) > " + std::to_string(kSchemaVersion) +
             " THEN RAISE EXCEPTION 'the tables are of a newer version than this server'; END IF; END $$")
                .c_str());
    db.exec("COMMIT");
  } catch (const StoreError&) {
    try {
      db.exec("ROLLBACK");
      db.exec(kSchemaUnlock);
    } catch (const StoreError&) {
    }
    throw;
  }
  db.exec(kSchemaUnlock);
}

class PostgresStore : public RecordStore {
 public:
  PostgresStore(const std::string& url, int retainDays) : writer_(url), reader_(url), retainDays_(retainDays) {
    migrate(writer_);
    prune();
    commits_ = std::make_unique<GroupCommit>([this](const std::vector<Record>& batch) { return write(batch); },
                                             [this] { prune(); });
  }
  ~PostgresStore() override { commits_.reset(); }

  void addRecord(Record record, Stored stored) override { commits_->add(std::move(record), std::move(stored)); }

  std::vector<StoredRecord> records(std::string_view kind) override {
    std::lock_guard lock(readerMutex_);
    Result rows = reader_.run("records", {std::string(kind)});
    std::vector<StoredRecord> found;
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
      found.push_back(
          {std::stoll(PQgetvalue(rows.get(), row, 0)),
           {std::string(kind), PQgetvalue(rows.get(), row, 1), std::stoll(PQgetvalue(rows.get(), row, 2))}});
    }
    return found;
  }

  std::optional<int> deviceStatus(std::string_view uuid) override {
    std::lock_guard lock(readerMutex_);
    Result rows = reader_.run("device_status", {std::string(uuid)});
    if (PQntuples(rows.get()) == 0) return std::nullopt;
    return std::stoi(PQgetvalue(rows.get(), 0, 0));
  }

  void setDeviceStatus(std::string_view uuid, int status) override {
    std::lock_guard lock(readerMutex_);
    reader_.run("set_device_status", {std::string(uuid), std::to_string(status), std::to_string(nowMs())});
  }

 private:
  std::vector<int64_t> write(const std::vector<Record>& batch) {
    std::vector<int64_t> ids;
    ids.reserve(batch.size());
    writer_.exec("BEGIN");
    try {
      Result taken = writer_.run("take_ids", {std::to_string(batch.size())});
      ArrayText idArray, kinds, members, times;
      for (int row = 0; row < PQntuples(taken.get()); ++row) {
        ids.push_back(std::stoll(PQgetvalue(taken.get(), row, 0)));
        idArray.add(std::to_string(ids.back()));
      }
      for (const Record& record : batch) {
        kinds.add(record.kind);
        members.add(record.members);
        times.add(std::to_string(record.receivedMs));
      }
      writer_.run("add_records", {idArray.text(), kinds.text(), members.text(), times.text()});
      writer_.exec("COMMIT");
    } catch (const StoreError&) {
      try {
        writer_.exec("ROLLBACK");
      } catch (const StoreError&) {
      }
      throw;
    }
    return ids;
  }

  void prune() {
    try {
      writer_.run("prune", {std::to_string(retentionCutoffMs(retainDays_))});
    } catch (const StoreError& error) {
      std::fprintf(stderr, "pondro-server: old records not dropped: %s\n", error.what());
    }
  }

  Connection writer_;  // the committing thread's alone
  Connection reader_;
  std::mutex readerMutex_;
  int retainDays_;
  std::unique_ptr<GroupCommit> commits_;
};

}  // namespace

std::unique_ptr<RecordStore> openPostgresStore(const std::string& url, int retainDays) {
  return std::make_unique<PostgresStore>(url, retainDays);
}
