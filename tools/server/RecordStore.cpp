/*
 * Opens the record store that the database address names and commits records in groups on one
 * background thread. add() queues a record and its callback at the same index of two vectors under
 * mutex_. loop() swaps both out together, writes without the lock, and then runs the callbacks
 * with the ids found at those indexes.
 */
#include "tools/server/RecordStore.h"

#include <chrono>
#include <cstdio>

#include "tools/server/StoreBackends.h"

std::unique_ptr<RecordStore> openRecordStore(const std::string& database, const std::string& dataDir, int retainDays) {
  if (database.starts_with("postgresql://") || database.starts_with("postgres://")) {
    return openPostgresStore(database, retainDays);
  }
  return openSqliteStore(dataDir, retainDays);
}

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The product is taken in 64 bits: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
int64_t retentionCutoffMs(int retainDays) { return nowMs() - int64_t{24 * 60 * 60 * 1000} * retainDays; }

namespace {

constexpr std::chrono::hours kPruneInterval{1};

}  // namespace

GroupCommit::GroupCommit(WriteBatch write, Prune prune)
    : write_(std::move(write)), prune_(std::move(prune)), thread_([this] { loop(); }) {}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  ready_.notify_one();
  thread_.join();
}

void GroupCommit::add(Record record, RecordStore::Stored stored) {
  {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
    waiting_.push_back(std::move(stored));
  }
  ready_.notify_one();
}

void GroupCommit::loop() {
  using Clock = std::chrono::steady_clock;
  auto nextPrune = Clock::now() + kPruneInterval;  // the store pruned itself as it opened
  std::unique_lock lock(mutex_);
  while (true) {
    ready_.wait_until(lock, nextPrune, [this] { return ending_ || !records_.empty(); });
    if (Clock::now() >= nextPrune) {
      lock.unlock();
      prune_();
      lock.lock();
      nextPrune = Clock::now() + kPruneInterval;
    }
    if (records_.empty()) {
      // Ending counts only once the queue is empty, so records added before the destructor ran are
      // still committed.
      if (ending_) return;
      continue;
    }
    std::vector<Record> batch;
    std::vector<RecordStore::Stored> waiting;
    batch.swap(records_);
    waiting.swap(waiting_);
    // With the lock released, add() never waits for a transaction; what it queues meanwhile forms
    // the next group.
    lock.unlock();
    std::vector<int64_t> ids;
    try {
      ids = write_(batch);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "pondro-server: a group of %zu records was not stored: %s\n", batch.size(), error.what());
    }
    for (size_t i = 0; i < waiting.size(); ++i) {
      // A failed write leaves ids empty, so each callback of the group gets no id.
      waiting[i](i < ids.size() ? std::optional<int64_t>(ids[i]) : std::nullopt);
    }
    lock.lock();
  }
}
