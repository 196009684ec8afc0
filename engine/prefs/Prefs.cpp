#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/assets/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#ifdef __EMSCRIPTEN__
#include "engine/prefs/BrowserStorage.h"
#endif

namespace eng {
namespace {

constexpr const char* kInMemory = ":memory:";
constexpr int kBusyTimeoutMillis = 2000;

// Values keep the kind they were written with (TEXT, INTEGER or REAL): the column has no type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// The companions SQLite keeps beside a database file; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Open failures that mean the file holds no usable store: it is damaged, or a folder stands in
// its place. Others (no permission, a read-only file, a lock held by another process, a full
// disk) say nothing against the file, which is then left alone.
bool isDamage(int code, int systemError) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || (primary == SQLITE_CANTOPEN && systemError == EISDIR);
}

// A link that leads nowhere: opening it would make a store wherever it points.
bool isDanglingLink(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_symlink(file, error) && !std::filesystem::exists(file, error);
}

std::string utcStamp() {
  std::time_t seconds = static_cast<std::time_t>(Clock::nowSeconds());
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Renames `file` and its companions to an unused name "<file>.damaged-<UTC time>[-n]" and
// returns that name; empty when there was no file to rename or it could not be renamed.
std::filesystem::path moveAside(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::string base = file.string() + ".damaged-" + utcStamp();
  fs::path aside = base;
  std::error_code error;
  for (int n = 1; fs::exists(aside, error) || fs::exists(aside.string() + "-wal", error); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(file, aside, error);
  if (error) {
    if (error != std::errc::no_such_file_or_directory) {
      Log::error("Prefs: cannot move " + file.string() + " aside: " + error.message());
    }
    return {};
  }
  for (const char* suffix : kCompanionSuffixes) {
    fs::rename(file.string() + suffix, aside.string() + suffix, error);
  }
  return aside;
}

std::string_view orEmpty(std::string_view text) { return text.data() ? text : std::string_view(""); }

std::string quotedKey(std::string_view key) { return "\"" + clipped(key) + "\""; }

}  // namespace

// One SQLite connection with its statements prepared once and kept, so that a read or a write
// costs one step of a ready statement.
class Prefs::Database {
 public:
  enum StatementId { kGet, kSet, kDelete, kDeleteAll, kStatementCount };

  Database() = default;
  ~Database() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);  // also checkpoints the WAL into the file
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens `location` (a file or ":memory:"); returns an SQLite result code, and on failure
  // error() says why.
  int open(const std::string& location) {
    int code = sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return failed(code);
    // SQLite falls back to reading a file it may not write, and then refuses every write.
    if (sqlite3_db_readonly(db_, "main") == 1) return failed(SQLITE_READONLY, "it opens read-only");
    sqlite3_busy_timeout(db_, kBusyTimeoutMillis);
    if (location != kInMemory) {
      if (code = useDurableJournal(); code != SQLITE_OK) return code;
      if (code = checkIntegrity(); code != SQLITE_OK) return code;
    }
    if (code = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr); code != SQLITE_OK) return failed(code);
    static constexpr std::array<const char*, kStatementCount> kSql = {
        "SELECT value FROM prefs WHERE key = ?1",
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs",
    };
    for (int i = 0; i < kStatementCount; ++i) {
      code = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
      if (code != SQLITE_OK) return failed(code);
    }
    return SQLITE_OK;
  }

  const std::string& error() const { return error_; }
  // The operating system's error code behind a failed open (errno), 0 when there was none.
  int systemError() const { return systemError_; }

  // Whether a key or a text of this size can be stored; says why not when it cannot.
  static bool fits(std::string_view text, std::string_view what, std::string_view action, std::string_view key) {
    if (text.size() <= kMaxTextBytes) return true;
    Log::error("Prefs: " + std::string(action) + " " + quotedKey(key) + " refused: " + std::string(what) + " is " +
               std::to_string(text.size()) + " bytes, more than the " + std::to_string(kMaxTextBytes) +
               " the store takes");
    return false;
  }

  // Calls `read` with the row of `key`; does nothing when the key is absent.
  template <class Read>
  void find(std::string_view key, Read read) {
    if (!fits(key, "the key", "reading", key)) return;
    Use use(*this, kGet, key);
    int code = use.step();
    if (code == SQLITE_ROW) {
      read(use.statement);
    } else if (code != SQLITE_DONE) {
      logFailure(kGet, key);
    }
  }

  // Runs statement `id` with `key` (when it takes one) and the value that `bind` binds.
  template <class Bind>
  void run(StatementId id, std::string_view key, Bind bind) {
    if (!fits(key, "the key", kActions[id], key)) return;
    Use use(*this, id, key);
    if (use.statement) bind(use.statement);
    if (use.step() != SQLITE_DONE) return logFailure(id, key);
#ifdef __EMSCRIPTEN__
    web::keepStorageSoon();  // the file lives in the page's memory until it is written back
#endif
  }
  void run(StatementId id, std::string_view key) {
    run(id, key, [](sqlite3_stmt*) {});
  }

 private:
  // A statement bound to a key for one step; reset for its next use when this goes out of scope.
  struct Use {
    Use(Database& db, StatementId id, std::string_view key) : statement(db.statements_[id]) {
      if (statement && sqlite3_bind_parameter_count(statement) > 0) {
        key = orEmpty(key);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      }
    }
    ~Use() {
      if (!statement) return;
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    int step() { return statement ? sqlite3_step(statement) : SQLITE_MISUSE; }

    sqlite3_stmt* statement;
  };

  // WAL keeps readers and the writer apart and makes a commit one append; FULL syncs that
  // append before the commit returns.
  int useDurableJournal() {
    std::string mode;
#ifdef __EMSCRIPTEN__
    // A page has no shared memory between processes for the WAL's index: the one connection
    // keeps it in its own, which SQLite allows when it holds the file exclusively.
    if (int code = pragma("PRAGMA locking_mode = EXCLUSIVE", mode); code != SQLITE_OK) return code;
#endif
    int code = pragma("PRAGMA journal_mode = WAL", mode);
    if (code != SQLITE_OK) return code;
    if (mode != "wal") Log::warning("Prefs: the file system refuses the WAL journal; using \"" + mode + "\"");
    return sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) == SQLITE_OK
               ? SQLITE_OK
               : failed(SQLITE_ERROR);
  }

  int checkIntegrity() {
    std::string verdict;
    int code = pragma("PRAGMA quick_check", verdict);
    if (code != SQLITE_OK || verdict == "ok") return code;
    return failed(SQLITE_CORRUPT, "integrity check: " + verdict);
  }

  // Runs a pragma and gives the first column of its first row.
  int pragma(const char* sql, std::string& answer) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
      code = sqlite3_step(statement);
      if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
      }
    }
    sqlite3_finalize(statement);
    return code == SQLITE_OK || code == SQLITE_DONE ? SQLITE_OK : failed(code);
  }

  // Notes why opening failed: `why`, or else what SQLite and the system say.
  int failed(int code, std::string why = {}) {
    systemError_ = db_ ? sqlite3_system_errno(db_) : 0;
    error_ = !why.empty() ? std::move(why) : db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (why.empty() && systemError_ != 0) error_ += std::string(": ") + std::strerror(systemError_);
    // A store that failed to open may be moved aside: closing it must leave its WAL as found.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return code;
  }

  static constexpr std::array<const char*, kStatementCount> kActions = {"reading", "writing", "deleting",
                                                                        "erasing the store"};

  void logFailure(StatementId id, std::string_view key) {
    std::string what = kActions[id];
    if (id != kDeleteAll) what += " " + quotedKey(key);
    Log::error("Prefs: " + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : "no store"));
  }

  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, kStatementCount> statements_{};
  std::string error_;
  int systemError_ = 0;
};

Prefs::Prefs() : db_(std::make_unique<Database>()) {
  if (db_->open(kInMemory) != SQLITE_OK) Log::error("Prefs: cannot make the in-memory store: " + db_->error());
}

Prefs::~Prefs() = default;

bool Prefs::open(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    Log::error("Prefs: cannot make the folder " + directory.string() + " (" + error.message() +
               "); progress is kept in memory only");
    return false;
  }
  std::filesystem::path file = directory / kFileName;
  auto keepInMemory = [&file](const std::string& why) {
    Log::error("Prefs: cannot open the store " + file.string() + " (" + why +
               "); progress is kept in memory for this run");
    return false;
  };
  if (isDanglingLink(file)) return keepInMemory("it is a link to nothing; it is left as it is");
  auto db = std::make_unique<Database>();
  int code = db->open(file.string());
  if (code != SQLITE_OK && !isDamage(code, db->systemError()))
    return keepInMemory(db->error() + "; it is left as it is");
  if (code != SQLITE_OK) {
    std::string why = db->error();
    db.reset();  // closed before its files are renamed
    std::filesystem::path aside = moveAside(file);
    if (!aside.empty()) {
      Log::warning("Prefs: the store " + file.string() + " is damaged or cannot be opened (" + why +
                   "); it was moved to " + aside.string() + " and a fresh store is started");
    }
    db = std::make_unique<Database>();
    if (db->open(file.string()) != SQLITE_OK) return keepInMemory(db->error());
  }
  db_ = std::move(db);
  file_ = std::move(file);
  return true;
}

std::optional<Prefs::Value> Prefs::find(std::string_view key) const {
  std::optional<Value> value;
  db_->find(key, [&](sqlite3_stmt* row) {
    switch (sqlite3_column_type(row, 0)) {
      case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(row, 0);
        value.emplace(std::in_place_type<std::string>, reinterpret_cast<const char*>(text),
                      static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        break;
      }
      case SQLITE_INTEGER: {
        sqlite3_int64 stored = sqlite3_column_int64(row, 0);
        if (stored >= std::numeric_limits<int32_t>::min() && stored <= std::numeric_limits<int32_t>::max()) {
          value.emplace(static_cast<int32_t>(stored));
        } else {
          Log::warning("Prefs: \"" + std::string(key) + "\" holds " + std::to_string(stored) +
                       ", beyond a 32-bit integer; read as absent");
        }
        break;
      }
      case SQLITE_FLOAT:
        value.emplace(static_cast<float>(sqlite3_column_double(row, 0)));
        break;
      default:
        Log::warning("Prefs: \"" + std::string(key) + "\" holds a value of no known kind; read as absent");
    }
  });
  return value;
}

namespace {

// The value under `key` when it is of kind T, else `fallback`.
template <class T>
T valueOr(std::optional<Prefs::Value> value, T fallback) {
  T* typed = value ? std::get_if<T>(&*value) : nullptr;
  return typed ? std::move(*typed) : fallback;
}

}  // namespace

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
  return valueOr(find(key), std::string(fallback));
}

int32_t Prefs::getInt(std::string_view key, int32_t fallback) const { return valueOr(find(key), fallback); }

float Prefs::getFloat(std::string_view key, float fallback) const { return valueOr(find(key), fallback); }

void Prefs::setString(std::string_view key, std::string_view value) {
  if (!Database::fits(value, "the value", "writing", key)) return;
  db_->run(Database::kSet, key, [value = orEmpty(value)](sqlite3_stmt* statement) {
    sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

void Prefs::setInt(std::string_view key, int32_t value) {
  db_->run(Database::kSet, key, [value](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 2, value); });
}

void Prefs::setFloat(std::string_view key, float value) {
  db_->run(Database::kSet, key, [value](sqlite3_stmt* statement) { sqlite3_bind_double(statement, 2, value); });
}

void Prefs::deleteKey(std::string_view key) { db_->run(Database::kDelete, key); }

void Prefs::deleteAll() { db_->run(Database::kDeleteAll, {}); }

}  // namespace eng
