// The embedded store: one SQLite file with a write-ahead journal, written by one committing
// thread and read through a second connection.
#include <sqlite3.h>

#include <cstdio>
#include <mutex>

#include "tools/server/StoreBackends.h"

namespace {

// Version 1 kept each record's path, raw body and request headers; version 2 keeps only the
// members of the record.
constexpr int kSchemaVersion = 2;

// Each statement is skipped when its table or index is already there, so the script runs on every
// open, after any conversion. The id column is SQLite's own row number, which is why an insert's
// id can be read back without a query. It is not AUTOINCREMENT: a new id is the highest one
// present plus one, so numbering restarts at 1 once the table has been emptied.
constexpr const char* kSchema = R"(
  CREATE TABLE IF NOT EXISTS records (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    members TEXT NOT NULL,
    received_ms INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS records_by_kind ON records (kind, id);
  CREATE INDEX IF NOT EXISTS records_by_time ON records (received_ms);
  CREATE TABLE IF NOT EXISTS devices (
    uuid TEXT PRIMARY KEY,
    status INTEGER NOT NULL,
    checked_ms INTEGER NOT NULL);
)";

// From version 1: the headers and paths go; login records (kept by test runs only) had no body.
constexpr const char* kFromVersion1 = R"(
  DELETE FROM records WHERE kind = 'login';
  ALTER TABLE records DROP COLUMN headers;
  ALTER TABLE records DROP COLUMN path;
  ALTER TABLE records RENAME COLUMN body TO members;
)";

// Owns one database handle and the statements prepared through it. The handle is opened without
// SQLite's own mutex, so callers must see to it that one thread at a time uses a connection and
// its statements.
class Connection {
 public:
  explicit Connection(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);  // no destructor runs for a connection that was never made
      throw StoreError("cannot open the server's storage: " + reason);
    }
    // Two connections write to the same file; one that meets the other's lock retries for up to 5
    // seconds instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
  }
  ~Connection() {
    // Statements go first, because sqlite3_close refuses to close a handle that still has some.
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot prepare");
  }
  // Used for ROLLBACK, where a second error must not replace the one being reported.
  void execQuietly(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  int64_t singleNumber(const char* sql) {
    sqlite3_stmt* statement = prepare(sql);
    int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_reset(statement);
    return value;
  }
  // The connection keeps the statement and finalizes it, so callers must not.
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail("cannot prepare");
    statements_.push_back(statement);
    return statement;
  }
  // Runs a statement that returns no rows.
  void run(sqlite3_stmt* statement) {
    int result = sqlite3_step(statement);
    // Reset comes before the check so that the statement can be bound and run again even after a
    // failure.
    sqlite3_reset(statement);
    if (result != SQLITE_DONE) fail("cannot write to");
  }
  int64_t lastId() const { return sqlite3_last_insert_rowid(db_); }

  [[noreturn]] void fail(const char* what) const {
    throw StoreError(std::string(what) + " the server's storage: " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
  }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

// SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Brings the file's tables to the current version, in one transaction.
void migrate(Connection& db) {
  // The journal mode cannot be switched inside a transaction, so it comes before BEGIN. IMMEDIATE
  // takes the write lock at once, so no other process can change the version between reading it
  // and the commit.
  db.exec("PRAGMA journal_mode = WAL; BEGIN IMMEDIATE");
  try {
    int64_t version = db.singleNumber("PRAGMA user_version");
    // A new file reports version 0, which is also below 2; the headers column tells an old file
    // from an empty one. A new file thus skips the conversion and gets just the schema.
    bool oldRecords = db.singleNumber("SELECT count(*) FROM pragma_table_info('records') WHERE name = 'headers'") > 0;
    if (version < 2 && oldRecords) db.exec(kFromVersion1);
    if (version > kSchemaVersion) throw StoreError("the server's storage is of a newer version than this server");
    db.exec(kSchema);
    db.exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    db.exec("COMMIT");
  } catch (const StoreError&) {
    db.execQuietly("ROLLBACK");
    throw;
  }
}

class SqliteStore : public RecordStore {
 public:
  SqliteStore(const std::string& file, int retainDays) : writer_(file), reader_(file), retainDays_(retainDays) {
    // The tables must exist before the statements below are prepared, as preparing checks them.
    migrate(writer_);
    writer_.exec("PRAGMA synchronous = NORMAL");
    begin_ = writer_.prepare("BEGIN");
    commit_ = writer_.prepare("COMMIT");
    addRecord_ = writer_.prepare("INSERT INTO records (kind, members, received_ms) VALUES (?, ?, ?)");
    prune_ = writer_.prepare("DELETE FROM records WHERE received_ms < ?");
    records_ = reader_.prepare("SELECT id, members, received_ms FROM records WHERE kind = ? ORDER BY id");
    deviceStatus_ = reader_.prepare("SELECT status FROM devices WHERE uuid = ?");
    // Prepared on the reading connection although it writes: the other one may be in the middle of
    // a batch on the committing thread.
    setDeviceStatus_ = reader_.prepare(
        "INSERT INTO devices (uuid, status, checked_ms) VALUES (?, ?, ?) "
        "ON CONFLICT (uuid) DO UPDATE SET status = excluded.status, checked_ms = excluded.checked_ms");
    // Runs before the GroupCommit exists, while this thread can still use the writing connection.
    prune();
    commits_ = std::make_unique<GroupCommit>([this](const std::vector<Record>& batch) { return write(batch); },
                                             [this] { prune(); });
  }
  // The GroupCommit's callbacks use the writing connection and its statements, so it has to go
  // before them.
  ~SqliteStore() override { commits_.reset(); }

  void addRecord(Record record, Stored stored) override { commits_->add(std::move(record), std::move(stored)); }

  std::vector<StoredRecord> records(std::string_view kind) override {
    std::lock_guard lock(readerMutex_);
    std::vector<StoredRecord> found;
    bindText(records_, 1, kind);
    while (sqlite3_step(records_) == SQLITE_ROW) {
      found.push_back({sqlite3_column_int64(records_, 0),
                       {std::string(kind), columnText(records_, 1), sqlite3_column_int64(records_, 2)}});
    }
    // Ends the read; a statement left unfinished could not be bound again for the next call.
    sqlite3_reset(records_);
    return found;
  }

  std::optional<int> deviceStatus(std::string_view uuid) override {
    std::lock_guard lock(readerMutex_);
    bindText(deviceStatus_, 1, uuid);
    std::optional<int> status;
    if (sqlite3_step(deviceStatus_) == SQLITE_ROW) status = sqlite3_column_int(deviceStatus_, 0);
    sqlite3_reset(deviceStatus_);
    return status;
  }

  // Inserts the device or overwrites its row, as a transaction of its own. It may wait for a batch
  // being committed, and holds the mutex meanwhile, so reads wait too.
  void setDeviceStatus(std::string_view uuid, int status) override {
    std::lock_guard lock(readerMutex_);
    bindText(setDeviceStatus_, 1, uuid);
    sqlite3_bind_int(setDeviceStatus_, 2, status);
    sqlite3_bind_int64(setDeviceStatus_, 3, nowMs());
    reader_.run(setDeviceStatus_);
  }

 private:
  // Writes the batch in one transaction and returns the ids in the batch's order: three records
  // added after id 7 give 8, 9, 10. If any insert or the commit fails, the whole batch is rolled
  // back and the error passed on, so no id is returned for a record that was not kept.
  std::vector<int64_t> write(const std::vector<Record>& batch) {
    std::vector<int64_t> ids;
    ids.reserve(batch.size());
    writer_.run(begin_);
    try {
      for (const Record& record : batch) {
        bindText(addRecord_, 1, record.kind);
        bindText(addRecord_, 2, record.members);
        sqlite3_bind_int64(addRecord_, 3, record.receivedMs);
        writer_.run(addRecord_);
        ids.push_back(writer_.lastId());
      }
      writer_.run(commit_);
    } catch (const StoreError&) {
      writer_.execQuietly("ROLLBACK");
      throw;
    }
    return ids;
  }

  // Drops records strictly older than the cutoff: with a cutoff of 1000, one received at 999 goes
  // and one at 1000 stays. A failure is only logged, so it neither keeps the store from opening
  // nor reaches the GroupCommit.
  void prune() {
    try {
      sqlite3_bind_int64(prune_, 1, retentionCutoffMs(retainDays_));
      writer_.run(prune_);
    } catch (const StoreError& error) {
      std::fprintf(stderr, "pondro-server: old records not dropped: %s\n", error.what());
    }
  }

  Connection writer_;  // the committing thread's alone
  Connection reader_;
  // Held from binding to reset, since callers share the reading connection's statements and their
  // bound values.
  std::mutex readerMutex_;
  int retainDays_;
  sqlite3_stmt *begin_, *commit_, *addRecord_, *prune_;
  sqlite3_stmt *records_, *deviceStatus_, *setDeviceStatus_;
  std::unique_ptr<GroupCommit> commits_;
};

}  // namespace

// A folder that already exists is no error. Failures from opening or migrating are rethrown with
// the file's path in front.
std::unique_ptr<RecordStore> openSqliteStore(const std::filesystem::path& folder, int retainDays) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StoreError("cannot make the data folder '" + folder.string() + "': " + error.message());
  std::string file = (folder / "server.db").string();
  try {
    return std::make_unique<SqliteStore>(file, retainDays);
  } catch (const StoreError& failure) {
    throw StoreError("cannot use '" + file + "': " + failure.what());
  }
}
