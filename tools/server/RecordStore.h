#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the server keeps, in one SQLite file (WAL journal): the records it received, each with
// the path it came to, its body and its request headers as JSON, and one real-name status per
// device identifier. Names and identity numbers are never stored. Safe to use from several
// threads.
class RecordStore {
 public:
  struct Record {
    std::string path;
    std::string body;
    std::string headers;  // a JSON object
  };

  // Opens or makes `folder`/server.db; throws StoreError with a one-line reason.
  explicit RecordStore(const std::filesystem::path& folder);
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  void addRecord(std::string_view kind, const Record& record);
  // The records of `kind`, oldest first.
  std::vector<Record> records(std::string_view kind);

  std::optional<int> deviceStatus(std::string_view uuid);
  void setDeviceStatus(std::string_view uuid, int status);

 private:
  sqlite3_stmt* prepare(const char* sql);
  void run(sqlite3_stmt* statement);
  void close();

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* addRecord_ = nullptr;
  sqlite3_stmt* records_ = nullptr;
  sqlite3_stmt* deviceStatus_ = nullptr;
  sqlite3_stmt* setDeviceStatus_ = nullptr;
};
