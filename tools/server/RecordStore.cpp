/*
 * Keeps records and device statuses in one SQLite file through four statements, prepared once in
 * the constructor and then reused by each call. A public method locks the mutex, binds its values,
 * steps the statement and resets it for the next call. The connection is opened without SQLite's
 * own locking and the statements hold bound values between steps, so the mutex must cover the
 * whole sequence. Failures while opening or writing are thrown as StoreError.
 */
#include "tools/server/RecordStore.h"

#include <sqlite3.h>

#include <chrono>

namespace {

// Runs at every start, so each CREATE must accept a file that already has the tables. The index on
// (kind, id) lets records() read one kind in insertion order without a sort.
constexpr const char* kSchema = R"(
  PRAGMA journal_mode = WAL;
  PRAGMA synchronous = NORMAL;
  CREATE TABLE IF NOT EXISTS records (
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL,
    path TEXT NOT NULL,
    body TEXT NOT NULL,
    headers TEXT NOT NULL,
    received_ms INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS records_by_kind ON records (kind, id);
  CREATE TABLE IF NOT EXISTS devices (
    uuid TEXT PRIMARY KEY,
    status INTEGER NOT NULL,
    checked_ms INTEGER NOT NULL);
)";

int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The length is passed because a string_view need not end in a zero byte. SQLITE_TRANSIENT makes
// SQLite copy the text, so the caller's buffer may go away before the statement is stepped.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

RecordStore::RecordStore(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StoreError("cannot make the data folder '" + folder.string() + "': " + error.message());
  std::string file = (folder / "server.db").string();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle that must be closed. The message belongs to that
    // handle, so it is copied first.
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("cannot use '" + file + "': " + reason);
  }
  sqlite3_busy_timeout(db_, 2000);
  try {
    addRecord_ = prepare("INSERT INTO records (kind, path, body, headers, received_ms) VALUES (?, ?, ?, ?, ?)");
    records_ = prepare("SELECT path, body, headers FROM records WHERE kind = ? ORDER BY id");
    deviceStatus_ = prepare("SELECT status FROM devices WHERE uuid = ?");
    setDeviceStatus_ = prepare(
        "INSERT INTO devices (uuid, status, checked_ms) VALUES (?, ?, ?) "
        "ON CONFLICT (uuid) DO UPDATE SET status = excluded.status, checked_ms = excluded.checked_ms");
  } catch (const StoreError&) {
    // The destructor does not run when a constructor throws, so what was opened is released here.
    // Statements not yet prepared are null, which sqlite3_finalize ignores.
    close();
    throw;
  }
}

RecordStore::~RecordStore() { close(); }

void RecordStore::close() {
  // Statements go first: sqlite3_close refuses a connection that still has some.
  for (sqlite3_stmt* statement : {addRecord_, records_, deviceStatus_, setDeviceStatus_}) sqlite3_finalize(statement);
  sqlite3_close(db_);
  db_ = nullptr;
}

sqlite3_stmt* RecordStore::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
    throw StoreError(std::string("cannot prepare the server's storage: ") + sqlite3_errmsg(db_));
  }
  return statement;
}

// Runs a statement that returns no rows.
void RecordStore::run(sqlite3_stmt* statement) {
  int result = sqlite3_step(statement);
  // Reset comes before the check, so that a failed write leaves the statement ready for the next
  // call.
  sqlite3_reset(statement);
  if (result != SQLITE_DONE) throw StoreError(std::string("cannot store: ") + sqlite3_errmsg(db_));
}

void RecordStore::addRecord(std::string_view kind, const Record& record) {
  std::lock_guard lock(mutex_);
  bindText(addRecord_, 1, kind);
  bindText(addRecord_, 2, record.path);
  bindText(addRecord_, 3, record.body);
  bindText(addRecord_, 4, record.headers);
  sqlite3_bind_int64(addRecord_, 5, nowMillis());
  run(addRecord_);
}

std::vector<RecordStore::Record> RecordStore::records(std::string_view kind) {
  std::lock_guard lock(mutex_);
  std::vector<Record> found;
  bindText(records_, 1, kind);
  while (sqlite3_step(records_) == SQLITE_ROW) {
    found.push_back({columnText(records_, 0), columnText(records_, 1), columnText(records_, 2)});
  }
  sqlite3_reset(records_);
  return found;
}

std::optional<int> RecordStore::deviceStatus(std::string_view uuid) {
  std::lock_guard lock(mutex_);
  bindText(deviceStatus_, 1, uuid);
  std::optional<int> status;
  // The uuid is the primary key, so one step is enough; an unknown device gives an empty optional.
  // The column is read before the reset, which ends the row.
  if (sqlite3_step(deviceStatus_) == SQLITE_ROW) status = sqlite3_column_int(deviceStatus_, 0);
  sqlite3_reset(deviceStatus_);
  return status;
}

void RecordStore::setDeviceStatus(std::string_view uuid, int status) {
  std::lock_guard lock(mutex_);
  bindText(setDeviceStatus_, 1, uuid);
  sqlite3_bind_int(setDeviceStatus_, 2, status);
  sqlite3_bind_int64(setDeviceStatus_, 3, nowMillis());
  run(setDeviceStatus_);
}
