#pragma once

#include <cstdint>
#include <filesystem>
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
// process being killed at any moment. Reading a key as another kind than it holds gives the
// fallback, as an absent key does. Keys and texts are of at most kMaxTextBytes; a longer one is
// refused, never cut. Failures are logged and never thrown.
class Prefs : public Service {
 public:
  static constexpr const char* kFileName = "prefs.db";
  static constexpr size_t kMaxTextBytes = size_t{16} << 20;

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
  bool open(const std::filesystem::path& directory);
  // The store's file; empty while the store is in memory.
  const std::filesystem::path& file() const { return file_; }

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

  std::unique_ptr<Database> db_;
  std::filesystem::path file_;
};

}  // namespace eng
