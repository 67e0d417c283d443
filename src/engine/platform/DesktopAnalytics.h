#pragma once
// Analytics on a desktop: every event and user property goes into the local event store
// (AnalyticsEventStore, <data-dir>/analytics.sqlite3). The store lives on a worker thread of
// its own: the main thread only stamps and queues what it logs, so no frame waits on the disk.
// A browser has no threads: there the work is done on the main thread at the next Pump (the
// store's file lives in memory). The worker opens the store on first use; the dependency check
// reports Available once it is open and StorageUnavailable when it cannot be opened (the events
// are then dropped).
//
// With a collector address, unsent events also go to the collector in batches
// (AnalyticsUploader over the engine's HTTP client); the worker makes each batch's JSON:
//   {"client": install id, "batch": n, "app_version": "...",
//    "user_properties": {"session_count": "1", ...},
//    "events": [{"id": 1, "time": "2026-12-25T09:30:00.000Z", "name": "install_day",
//                "params": [{"name": "count", "value": 1}, ...]}, ...]}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AnalyticsRecord.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/AnalyticsUploader.h"
#include "engine/platform/Log.h"

namespace pb {

class AnalyticsEventStore;
class HttpClient;
class NetworkMonitor;
class WallClock;

class DesktopAnalytics final : public AnalyticsService {
  public:
    struct Options {
        /// The store's file.
        std::string storePath;
        /// Past this many events the oldest are dropped.
        long long maxEvents = 10000;
        /// Where and how batches go; an empty collectorUrl keeps the events on this machine.
        AnalyticsUploader::Options upload;
        /// Events per batch.
        int batchSize = 100;
        /// Sent with every batch.
        std::string appVersion;
    };

    /// `clock` stamps the records. Nothing is opened before the first call. Without `http`
    /// (or without a collector address) nothing is uploaded; `network` (any thread) says
    /// whether to try.
    DesktopAnalytics(Log& log, Options options, std::shared_ptr<const WallClock> clock,
                     std::shared_ptr<const NetworkMonitor> network = nullptr,
                     HttpClient* http = nullptr);
    /// Writes what is queued, then stops the worker; its last log lines go to the log.
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    void CheckDependenciesAsync(DependencyCallback done) override;
    /// The store's install id ("" until the store is open).
    std::string DefaultApp() const override;
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> params) override;
    void LogAppOpen() override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void Pump() override;

    /// Waits until everything queued so far is written, batches the collector took marked
    /// sent included (tests, tools). Main thread.
    void Flush();
    const Options& options() const { return options_; }
    /// Null without a collector.
    const AnalyticsUploader* uploader() const { return uploader_.get(); }

  private:
    void Queue(AnalyticsRecord record);
    void EnsureWorker();
    /// The web build's worker: writes what is queued and answers the checks, here and now.
    void WorkInline();
    /// One round of work on what was taken from the queues: answers the checks, writes the
    /// records, marks the batches the collector took, prepares the next batch when wanted.
    void Work(std::vector<AnalyticsRecord>& records, std::vector<DependencyCallback>& checks,
              const std::vector<long long>& sent, bool wanted);
    void Run();
    /// Worker: opens the store once; false when it cannot be used.
    bool OpenStore();
    void WriteRecords(std::vector<AnalyticsRecord>& records);
    void Report(LogLevel level, std::string text);
    void DeliverReports();
    /// Worker: the next batch for the collector, as JSON.
    AnalyticsUpload PrepareBatch();
    void MarkSent(long long batchId);

    Log& log_;
    Options options_;
    std::shared_ptr<const WallClock> clock_;
    std::shared_ptr<const NetworkMonitor> network_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<AnalyticsRecord> queue_;
    std::vector<DependencyCallback> checks_;
    long long queuedCount_ = 0;
    long long writtenCount_ = 0;
    long long checksAsked_ = 0;
    long long checksDone_ = 0;
    /// Batches the collector took, and how many of them the store has marked sent.
    long long marksAsked_ = 0;
    long long marksDone_ = 0;
    bool stop_ = false;
    std::vector<LogLine> reports_;
    std::atomic<bool> hasReports_{false};
    std::string installId_;
    bool batchWanted_ = false;
    std::vector<long long> sentBatches_;
    std::optional<AnalyticsUpload> prepared_;
    std::atomic<bool> hasPrepared_{false};

    // Worker only.
    /// The store's own log lines, handed to the main thread's log by Pump.
    Log workerLog_;
    bool opening_ = false;
    std::vector<LogLine> openLines_;
    std::unique_ptr<AnalyticsEventStore> store_;
    bool opened_ = false;
    /// Records that failed to write, tried again with the next ones (at most maxEvents).
    std::vector<AnalyticsRecord> unwritten_;

    std::thread worker_;
    /// Main thread; made last and destroyed first (it calls into the worker's queue).
    std::unique_ptr<AnalyticsUploader> uploader_;
};

/// `time` as ISO 8601 UTC with milliseconds: "2026-12-25T09:30:00.000Z".
std::string IsoUtcTime(std::chrono::system_clock::time_point time);

}  // namespace pb
