#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One record as it is kept: the members its endpoint defines, and when it came. Nothing else of
// the request (no headers, no address, no device identifier) is kept.
struct Record {
  std::string kind;     // "level", "custom", "ad", or "login" (kept in test runs only)
  std::string members;  // a compact JSON object of text members, in the endpoint's order
  int64_t receivedMs = 0;
};

// Milliseconds since 1970.
int64_t nowMs();

struct StoredRecord {
  int64_t id = 0;
  Record record;
};

// What the server keeps: the records it received and one real-name status per device
// identifier. Names and identity numbers are never given to it. Safe to use from any thread.
class RecordStore {
 public:
  // Runs once the record's transaction has committed, with its id, or with none when it could
  // not be stored; on the store's own thread.
  using Stored = std::function<void(std::optional<int64_t> id)>;

  virtual ~RecordStore() = default;

  virtual void addRecord(Record record, Stored stored) = 0;
  // The records of `kind`, oldest first.
  virtual std::vector<StoredRecord> records(std::string_view kind) = 0;
  virtual std::optional<int> deviceStatus(std::string_view uuid) = 0;
  virtual void setDeviceStatus(std::string_view uuid, int status) = 0;
};

// Opens the store that `database` names: "postgresql://…" (or "postgres://…") a PostgreSQL
// database, else an SQLite file in the folder `dataDir`. Creates or brings up to date its
// tables, and drops the records received more than `retainDays` days ago, at once and then
// every hour. Throws StoreError with a one-line reason.
std::unique_ptr<RecordStore> openRecordStore(const std::string& database, const std::string& dataDir, int retainDays);

// Commits records in groups: whatever arrived while the last transaction ran goes into the
// next one, and each record is answered after the commit that holds it. Many clients then share
// one disk flush, where one transaction per record would wait for one flush each.
class GroupCommit {
 public:
  // Stores the records in one transaction and returns their ids in order; throws when it
  // cannot, and then none of them is stored.
  using WriteBatch = std::function<std::vector<int64_t>(const std::vector<Record>&)>;
  // Drops the records older than the retention; runs on the committing thread every hour
  // (the store runs it itself as it opens, before it takes any request).
  using Prune = std::function<void()>;

  GroupCommit(WriteBatch write, Prune prune);
  // Commits what was queued before it returns.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  void add(Record record, RecordStore::Stored stored);

 private:
  void loop();

  WriteBatch write_;
  Prune prune_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Record> records_;
  std::vector<RecordStore::Stored> waiting_;
  bool ending_ = false;
  std::thread thread_;  // last: starts once the rest is there
};
