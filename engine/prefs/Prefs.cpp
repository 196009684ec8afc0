#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>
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

// Another process holds the store: what the file shows it may be rewriting.
bool isLocked(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

// Percent-encodes a path for an SQLite URI, so that no '?', '#' or '%' in it is read as URI syntax.
std::string uriPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return encoded;
}

// What the table of a store made by this code looks like: name, declared type and key position
// of each column.
constexpr const char* kTableShape = "key:TEXT:1,value::0";

}  // namespace

// One SQLite connection with its statements prepared once and kept, so that a read or a write
// costs one step of a ready statement.
class Prefs::Database {
 public:
  enum StatementId { kGet, kSet, kDelete, kDeleteAll, kStatementCount };
  enum class Access {
    kReadWrite,
    kReadOnly,   // the file and its journal as they are, for reading
    kImmutable,  // the file alone, for a folder where not even the journal's index can be made
  };

  Database() = default;
  ~Database() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);  // also checkpoints the WAL into the file
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Logs `line` the first time a key's value is found unusable, not on every read of it.
  void reportOnce(std::string_view key, const std::string& line) {
    if (reported_.emplace(key).second) Log::warning(line);
  }

  // Opens `location` (a file or ":memory:"); returns an SQLite result code, and on failure
  // error() says why.
  int open(const std::string& location, Access access = Access::kReadWrite) {
    int code = access == Access::kReadWrite
                   ? sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                   : sqlite3_open_v2(readOnlyUri(location, access).c_str(), &db_,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (code != SQLITE_OK) return failed(code);
    // SQLite falls back to reading a file it may not write, and then refuses every write.
    if (access == Access::kReadWrite && sqlite3_db_readonly(db_, "main") == 1)
      return failed(SQLITE_READONLY, "it opens read-only");
    sqlite3_busy_timeout(db_, kBusyTimeoutMillis);
    const bool writing = access == Access::kReadWrite;
    if (location != kInMemory) {
      if (code = checkIntegrity(); code != SQLITE_OK) return code;
      // Before anything is written: a file that is no store of ours is set aside as it came.
      if (code = checkShape(writing); code != SQLITE_OK) return code;
      if (writing && (code = useDurableJournal()) != SQLITE_OK) return code;
    }
    if (writing) {
      if (code = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr); code != SQLITE_OK) return failed(code);
    }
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

  // The store of `file` for reading only, or null: the progress it holds is the player's even
  // where it cannot be written to now. Where not even the journal's index can be made beside it
  // (a read-only folder), the file alone is read, which holds everything once no journal is left.
  static std::unique_ptr<Database> openForReading(const std::filesystem::path& file) {
    auto db = std::make_unique<Database>();
    int code = db->open(file.string(), Access::kReadOnly);
    if (code == SQLITE_OK) return db;
    std::error_code error;
    const int primary = code & 0xff;
    if (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY && primary != SQLITE_IOERR) return nullptr;
    const std::filesystem::path journal = file.string() + "-wal";
    const bool journalHoldsSome =
        std::filesystem::exists(journal, error) && std::filesystem::file_size(journal, error) != 0;
    if (journalHoldsSome) return nullptr;
    db = std::make_unique<Database>();
    return db->open(file.string(), Access::kImmutable) == SQLITE_OK ? std::move(db) : nullptr;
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
      Log::error("Prefs: reading " + quotedKey(key) + " failed: " + sqlite3_errmsg(db_));
    }
  }

  // Writes all of `pending` as one transaction: all of it reaches the file, or none of it.
  // Returns an SQLite result code; on failure error() says why.
  int commit(const Pending& pending) {
    int code = write(pending);
#ifdef __EMSCRIPTEN__
    if (code == SQLITE_OK) web::keepStorageSoon();  // the file lives in the page's memory until it is written back
#endif
    return code;
  }

 private:
  int write(const Pending& pending) {
    // One statement is a transaction of its own.
    if (!pending.eraseAll && pending.values.size() == 1) {
      const auto& [key, value] = *pending.values.begin();
      int code = value ? run(kSet, key, &*value) : run(kDelete, key, nullptr);
      return code == SQLITE_OK ? code : failed(code);
    }
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && pending.eraseAll) code = run(kDeleteAll, {}, nullptr);
    for (auto entry = pending.values.begin(); code == SQLITE_OK && entry != pending.values.end(); ++entry) {
      code = entry->second ? run(kSet, entry->first, &*entry->second) : run(kDelete, entry->first, nullptr);
    }
    if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return code;
    failed(code);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
  }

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

  // Runs statement `id` with `key` and, for a write, `value`; SQLITE_OK when it ran through.
  int run(StatementId id, std::string_view key, const Value* value) {
    Use use(*this, id, key);
    if (value && use.statement) bindValue(use.statement, *value);
    int code = use.step();
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }

  static void bindValue(sqlite3_stmt* statement, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      sqlite3_bind_text(statement, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    } else if (const auto* number = std::get_if<int32_t>(&value)) {
      sqlite3_bind_int(statement, 2, *number);
    } else {
      sqlite3_bind_double(statement, 2, std::get<float>(value));
    }
  }

  static std::string readOnlyUri(const std::string& file, Access access) {
    return "file:" + uriPath(file) + (access == Access::kImmutable ? "?immutable=1" : "?mode=ro");
  }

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

  // A table "prefs" of other columns is no store of ours: nothing could be written to it, so
  // it counts as damaged. A file without the table gets it when it may be written.
  int checkShape(bool writing) {
    std::string shape;
    int code =
        pragma("SELECT group_concat(name || ':' || type || ':' || pk, ',') FROM pragma_table_info('prefs')", shape);
    if (code != SQLITE_OK || shape == kTableShape || (shape.empty() && writing)) return code;
    if (shape.empty()) return failed(SQLITE_CANTOPEN, "it holds no table prefs");
    return failed(SQLITE_CORRUPT, "its table prefs has the columns " + shape + ", not " + kTableShape);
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

  // Notes why opening or committing failed: `why`, or else what SQLite and the system say.
  int failed(int code, std::string why = {}) {
    systemError_ = db_ ? sqlite3_system_errno(db_) : 0;
    error_ = !why.empty() ? std::move(why) : db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (why.empty() && systemError_ != 0) error_ += std::string(": ") + std::strerror(systemError_);
    // A store that failed to open may be moved aside: closing it must leave its WAL as found.
    if (db_ && statements_[kGet] == nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return code;
  }

  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, kStatementCount> statements_{};
  std::set<std::string, std::less<>> reported_;
  std::string error_;
  int systemError_ = 0;
};

Prefs::Batch::Batch(Prefs& prefs) : prefs_(prefs) { ++prefs_.batchDepth_; }

Prefs::Batch::~Batch() {
  if (--prefs_.batchDepth_ == 0) prefs_.commitPending();
}

Prefs::Prefs() : db_(std::make_unique<Database>()) {
  if (db_->open(kInMemory) != SQLITE_OK) Log::error("Prefs: cannot make the in-memory store: " + db_->error());
}

Prefs::~Prefs() {
  // A last try for what the file refused during the run.
  commitPending();
}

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
  bool readOnly = false;
  if (code != SQLITE_OK && !isDamage(code, db->systemError())) {
    std::string why = db->error();
    if (isLocked(code) || !(db = Database::openForReading(file))) return keepInMemory(why + "; it is left as it is");
    Log::error("Prefs: the store " + file.string() + " cannot be written (" + why +
               "); what it holds is read, and progress is kept in memory for this run");
    readOnly = true;
  } else if (code != SQLITE_OK) {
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
  pending_ = {};
  readOnly_ = readOnly;
  failureSaid_ = false;
  return true;
}

std::optional<Prefs::Value> Prefs::find(std::string_view key) const {
  if (auto waiting = pending_.values.find(key); waiting != pending_.values.end()) return waiting->second;
  if (pending_.eraseAll) return std::nullopt;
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
          db_->reportOnce(key, "Prefs: \"" + std::string(key) + "\" holds " + std::to_string(stored) +
                                   ", beyond a 32-bit integer; read as absent");
        }
        break;
      }
      case SQLITE_FLOAT:
        value.emplace(static_cast<float>(sqlite3_column_double(row, 0)));
        break;
      default:
        db_->reportOnce(key, "Prefs: \"" + std::string(key) + "\" holds a value of no known kind; read as absent");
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
  write(key, Value(std::in_place_type<std::string>, orEmpty(value)));
}

void Prefs::setInt(std::string_view key, int32_t value) { write(key, Value(value)); }

void Prefs::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::error("Prefs: writing " + quotedKey(key) + " refused: the store takes no not-a-number");
    return;
  }
  write(key, Value(value));
}

void Prefs::deleteKey(std::string_view key) { write(key, std::nullopt); }

void Prefs::deleteAll() {
  pending_.values.clear();
  pending_.eraseAll = true;
  commitPending();
}

void Prefs::write(std::string_view key, std::optional<Value> value) {
  if (!Database::fits(key, "the key", value ? "writing" : "deleting", key)) return;
  pending_.values.insert_or_assign(std::string(key), std::move(value));
  commitPending();
}

void Prefs::commitPending() {
  if (batchDepth_ > 0 || readOnly_ || pending_.empty()) return;
  if (db_->commit(pending_) != SQLITE_OK) {
    if (!failureSaid_) {
      Log::error("Prefs: cannot save to the store " + file_.string() + " (" + db_->error() +
                 "); progress is kept in memory and saved once the store takes it again");
    }
    failureSaid_ = true;
    return;
  }
  if (failureSaid_) Log::debug("Prefs: the store " + file_.string() + " takes writes again; what waited is saved");
  failureSaid_ = false;
  pending_ = {};
}

}  // namespace eng
