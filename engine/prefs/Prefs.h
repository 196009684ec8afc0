#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/World.h"

namespace eng {

// The player's preference store: text, 32-bit integer and 32-bit float values by key, reached
// as world.service<eng::Prefs>(). It starts in memory (what tests use); the player calls
// open(dataDir) to keep it in the SQLite file `dataDir`/prefs.db (WAL journal).
//
// Every write is committed, and synced to disk, before the call returns: progress survives the
// process being killed at any moment. Writes made while a Batch lives are committed together
// when it ends, all of them or none. Reading a key as another kind than it holds gives the
// fallback, as an absent key does. Keys and texts are of at most kMaxTextBytes; a longer one is
// refused, never cut. Failures are logged and never thrown.
//
// A commit the file refuses (a full disk, a store that turned read-only) is said once; what it
// held stays in memory above the file, reads see it, and every later commit takes it along, so
// that the file only ever moves from one whole commit to a later one. A store that can only be
// read at all is read, and what is written is kept in memory above it for the run.
class Prefs : public Service {
 public:
  static constexpr const char* kFileName = "prefs.db";
  static constexpr size_t kMaxTextBytes = size_t{16} << 20;

  // While one lives, writes wait in memory (reads see them); the outermost one commits them as
  // one transaction when it ends.
  class Batch {
   public:
    explicit Batch(Prefs& prefs);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& prefs_;
  };

  Prefs();
  ~Prefs() override;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Moves the store to `directory`/prefs.db, made with its folders if missing; what was kept in
  // memory until now is dropped. A damaged file (or a folder in its place) is renamed aside
  // (prefs.db.damaged-<UTC time>, its -wal and -shm files with it) and a fresh store starts.
  // A file that cannot be opened for another reason (no permission, read-only, locked by
  // another process, a link to nothing) is left as it is. Returns false, with a line in the
  // log, when no file store could be had; the store then stays in memory.
  // A file that can be opened only for reading (a read-only disk or file, a disk too full to
  // open it for writing) is read, with a line in the log; open() then returns true.
  bool open(const std::filesystem::path& directory);
  // The store's file; empty while the store is in memory.
  const std::filesystem::path& file() const { return file_; }
  // Writes reach the file (or the store is in memory); false for a file opened for reading only.
  bool writable() const { return !readOnly_; }
  // Some writes are kept in memory only, the file having refused them.
  bool hasUnsaved() const { return !pending_.empty(); }

  // A value in the kind it was written with.
  using Value = std::variant<std::string, int32_t, float>;

  // The value under `key`; none when the key is absent.
  std::optional<Value> find(std::string_view key) const;
  bool hasKey(std::string_view key) const { return find(key).has_value(); }
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;

  void setString(std::string_view key, std::string_view value);
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);

  void deleteKey(std::string_view key);
  void deleteAll();

 private:
  class Database;

  // Writes not yet in the file: each key's new value (none: deleted), after erasing everything
  // when eraseAll is set.
  struct Pending {
    bool eraseAll = false;
    std::map<std::string, std::optional<Value>, std::less<>> values;
    bool empty() const { return !eraseAll && values.empty(); }
  };

  void write(std::string_view key, std::optional<Value> value);
  // Commits what is pending, unless a batch is open or the file takes no writes.
  void commitPending();

  std::unique_ptr<Database> db_;
  std::filesystem::path file_;
  Pending pending_;
  int batchDepth_ = 0;
  bool readOnly_ = false;
  bool failureSaid_ = false;  // the refused commit has been reported; cleared by the next that succeeds
};

}  // namespace eng
