#pragma once
// The local event store of the desktop analytics (<data-dir>/analytics.sqlite3, WAL):
//   events(id, time, name, batch, sent)      one row per event, oldest first
//   event_params(event, position, name, value) its parameters in order, value typed
//                                            (INTEGER, REAL or TEXT)
//   user_properties(name, value, time)       the last value of each user property
//   meta(key, value)                         install_id, next_batch
//   event_list (view)                        one readable line per event
// Events wait for the collector in batches: a batch id is given to the oldest unsent events
// and committed before they are sent; they are marked sent when the collector took them. So a
// process killed while a batch is on the way sends that same batch again, and nothing else
// twice. Past `maxEvents` the oldest events are dropped, sent or not.
//
// The file is opened by the data folder's policy (SqliteDatabase): only a damaged file is set
// aside; a lock, a read-only folder, a full disk or an I/O error keeps it as it is, and the
// store then refuses to open. A write that fails in play is reported once and tried again
// later (ReadyToWrite).
//
// One thread at a time (the analytics worker), with a Log of that thread.

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/AnalyticsRecord.h"

struct sqlite3;

namespace pb {

class Log;
class SqliteDatabase;

/// The store cannot be opened or written (lock, full disk, permissions, I/O).
class AnalyticsStoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AnalyticsEventStore {
  public:
    struct StoredEvent {
        long long id = 0;
        std::string time;
        std::string name;
        std::vector<AnalyticsParameter> params;
        bool operator==(const StoredEvent&) const = default;
    };
    struct Batch {
        long long id = 0;
        std::vector<StoredEvent> events;
    };

    /// Opens or creates the store at `path`. A file that is not this database (or is damaged)
    /// is renamed aside with a timestamp and replaced by a fresh store (setAsidePath says
    /// where it went). Any other failure keeps the file and throws AnalyticsStoreError; a lock
    /// is waited for `lockWait` first. Faults are written to `log`.
    AnalyticsEventStore(Log& log, std::string path, long long maxEvents,
                        std::chrono::milliseconds lockWait = std::chrono::milliseconds(1000));
    ~AnalyticsEventStore();
    AnalyticsEventStore(const AnalyticsEventStore&) = delete;
    AnalyticsEventStore& operator=(const AnalyticsEventStore&) = delete;

    const std::string& path() const { return path_; }
    const std::optional<std::string>& setAsidePath() const;
    /// A random identifier made when the store was created; names this installation to a
    /// collector.
    const std::string& installId() const { return installId_; }
    long long maxEvents() const { return maxEvents_; }

    /// Writes every record in one transaction, then drops the oldest events past the bound.
    /// Throws AnalyticsStoreError (and writes nothing) when that fails; the fault is reported
    /// once, not at every failure.
    void Append(std::span<const AnalyticsRecord> records);
    /// False while a write fault is open and its retry is not yet due (or the file still does
    /// not take writes); then the caller keeps its records for later.
    bool ReadyToWrite();

    /// The batch to send next: the one already on the way (given an id but not sent) if any,
    /// otherwise up to `maxEvents` of the oldest unsent events under a new, committed id.
    /// Nothing when every event is sent.
    std::optional<Batch> NextBatch(int maxEvents);
    /// The collector took batch `batchId`.
    void MarkSent(long long batchId, std::string_view time);

    /// Every user property with its last value, by name.
    std::vector<std::pair<std::string, std::string>> UserProperties() const;
    long long EventCount() const;
    long long UnsentCount() const;
    /// Every event kept, oldest first (inspection and tests).
    std::vector<StoredEvent> Events() const;

  private:
    class Statement;

    sqlite3* db() const;
    void Exec(const char* sql);
    /// Runs `write` in one transaction; a failure is noted with the policy and rethrown.
    template <class F>
    void Transaction(F write);
    std::vector<StoredEvent> SelectEvents(const char* sql, long long arg, long long limit) const;

    std::string path_;
    long long maxEvents_;
    std::string installId_;
    std::unique_ptr<SqliteDatabase> file_;
};

}  // namespace pb
