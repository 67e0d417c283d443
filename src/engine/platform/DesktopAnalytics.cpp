/*
 * Queues analytics records on the calling thread and lets a worker write them to the event store,
 * mark delivered batches and build new ones. Results travel back through fields guarded by mutex_:
 * Pump hands log lines to the log and finished batches to the uploader, so it has to be called
 * regularly. Under Emscripten there is no worker, and Pump, Flush and the destructor do the same
 * work inline. The store and the unwritten records belong to whichever thread runs Work and are
 * used without the lock.
 */
#include "engine/platform/DesktopAnalytics.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/NetworkMonitor.h"
#include "engine/platform/WallClock.h"

namespace pb {

std::string IsoUtcTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Rounds down for times before 1970, so that the milliseconds stay positive: -1 ms gives
    // second -1 and 999 ms, where plain division would give second 0 and -1 ms.
    long long seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    int millis = static_cast<int>(ms - seconds * 1000);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

DesktopAnalytics::DesktopAnalytics(Log& log, Options options,
                                   std::shared_ptr<const WallClock> clock,
                                   std::shared_ptr<const NetworkMonitor> network, HttpClient* http)
    : log_(log),
      options_(std::move(options)),
      clock_(std::move(clock)),
      network_(std::move(network)) {
    workerLog_.SetStderr(false);
    // The store logs here instead of to log_, as it runs on the worker. Lines written while it
    // opens are held back until OpenStore knows whether to pass them on or drop them.
    workerLog_.AddSink([this](const LogLine& line) {
        if (opening_)
            openLines_.push_back(line);
        else
            Report(line.level, line.text);
    });
    // Without a client or a collector address there is no uploader: records are still stored, but
    // nothing is sent.
    if (!http || options_.upload.collectorUrl.empty()) return;
    // The first callback only asks for a batch; the worker builds it and Pump hands it over later.
    // The second queues the id of a delivered batch for MarkSent.
    uploader_ = std::make_unique<AnalyticsUploader>(
        log_, *http, options_.upload,
        [this] {
            {
                std::lock_guard lock(mutex_);
                batchWanted_ = true;
            }
            EnsureWorker();
            wake_.notify_all();
        },
        [this](long long batchId) {
            {
                std::lock_guard lock(mutex_);
                sentBatches_.push_back(batchId);
                // Counted under the same lock that queues the id, so Flush cannot see one without
                // the other.
                ++marksAsked_;
            }
            wake_.notify_all();
        },
        AnalyticsUploader::Steady::now());
}

DesktopAnalytics::~DesktopAnalytics() {
    // The uploader goes first, because its callbacks use this object and could otherwise ask for
    // work while the worker is being stopped.
    uploader_.reset();
#ifdef __EMSCRIPTEN__
    WorkInline();
#endif
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    // Comes after the join, so that what the worker reported in its last round still reaches the
    // log.
    DeliverReports();
}

void DesktopAnalytics::EnsureWorker() {
#ifndef __EMSCRIPTEN__
    // The thread starts with the first work. worker_ is tested without a lock, so the callers have
    // to be on one thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
#endif
}

void DesktopAnalytics::WorkInline() {
    std::vector<AnalyticsRecord> records;
    std::vector<DependencyCallback> checks;
    std::vector<long long> sent;
    bool wanted = false;
    {
        std::lock_guard lock(mutex_);
        // unwritten_ counts as work, so records held back by a write fault are tried again at each
        // call.
        if (queue_.empty() && checks_.empty() && sentBatches_.empty() && !batchWanted_ &&
            unwritten_.empty())
            return;
        records.swap(queue_);
        checks.swap(checks_);
        sent.swap(sentBatches_);
        wanted = batchWanted_;
        batchWanted_ = false;
    }
    // Counted before Work, which may add older records to the vector or move it away.
    long long taken = static_cast<long long>(records.size());
    // Work takes mutex_ itself, in Report for one, so it has to run with the lock released.
    Work(records, checks, sent, wanted);
    std::lock_guard lock(mutex_);
    writtenCount_ += taken;
    checksDone_ += static_cast<long long>(checks.size());
    marksDone_ += static_cast<long long>(sent.size());
}

void DesktopAnalytics::Work(std::vector<AnalyticsRecord>& records,
                            std::vector<DependencyCallback>& checks,
                            const std::vector<long long>& sent, bool wanted) {
    if (!checks.empty()) {
        AnalyticsStatus status =
            OpenStore() ? AnalyticsStatus::Available : AnalyticsStatus::StorageUnavailable;
        // Without Emscripten these callbacks run on the worker thread, not on the thread that
        // asked.
        for (DependencyCallback& done : checks) done(status);
    }
    if (!records.empty() || !unwritten_.empty()) WriteRecords(records);
    // The order matters: new records are stored before a batch is chosen, so it can include them,
    // and delivered batches are marked before the next one is picked.
    for (long long batchId : sent) MarkSent(batchId);
    if (wanted) {
        AnalyticsUpload upload = PrepareBatch();
        std::lock_guard prepared(mutex_);
        prepared_ = std::move(upload);
        hasPrepared_.store(true, std::memory_order_release);
    }
}

void DesktopAnalytics::CheckDependenciesAsync(DependencyCallback done) {
    {
        std::lock_guard lock(mutex_);
        checks_.push_back(std::move(done));
        ++checksAsked_;
    }
    EnsureWorker();
    wake_.notify_all();
}

std::string DesktopAnalytics::DefaultApp() const {
    std::lock_guard lock(mutex_);
    // The worker fills installId_ when it opens the store, hence the lock.
    return installId_;
}

void DesktopAnalytics::Queue(AnalyticsRecord record) {
    // The time is taken at the call, so a record that waits for its write keeps the moment it was
    // logged.
    record.time = IsoUtcTime(clock_->UtcNow());
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(record));
        ++queuedCount_;
    }
    // Called with the lock released, because the uploader's callbacks take mutex_.
    if (uploader_) uploader_->NoteNewEvents(AnalyticsUploader::Steady::now());
    EnsureWorker();
    wake_.notify_all();
}

void DesktopAnalytics::LogEvent(std::string_view name, std::span<const AnalyticsParameter> params) {
    AnalyticsRecord r;
    r.name = std::string(name);
    r.params.assign(params.begin(), params.end());
    Queue(std::move(r));
}

void DesktopAnalytics::LogAppOpen() {
    AnalyticsRecord r;
    r.name = std::string(kAppOpenEvent);
    Queue(std::move(r));
}

void DesktopAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    AnalyticsRecord r;
    // Properties share the queue with events, so the store receives both in the order of the
    // calls.
    r.kind = AnalyticsRecord::Kind::UserProperty;
    r.name = std::string(name);
    r.value = std::string(value);
    Queue(std::move(r));
}

void DesktopAnalytics::Pump() {
#ifdef __EMSCRIPTEN__
    WorkInline();
#endif
    // The flags are read without the lock, so a call that finds nothing new does not contend with
    // the worker.
    if (hasReports_.load(std::memory_order_acquire)) DeliverReports();
    if (!uploader_) return;
    AnalyticsUploader::Steady::time_point now = AnalyticsUploader::Steady::now();
    if (hasPrepared_.load(std::memory_order_acquire)) {
        std::optional<AnalyticsUpload> upload;
        {
            std::lock_guard lock(mutex_);
            upload.swap(prepared_);
            // Cleared under the lock that guards the swap; cleared later, it could wipe out the
            // flag of a batch stored in between.
            hasPrepared_.store(false, std::memory_order_release);
        }
        if (upload) uploader_->Prepared(std::move(*upload), now);
    }
    uploader_->Step(now);
}

void DesktopAnalytics::Flush() {
#ifdef __EMSCRIPTEN__
    WorkInline();
    DeliverReports();
#endif
    // Queueing anything starts the worker, so without one there is nothing to wait for.
    if (!worker_.joinable()) return;
    std::unique_lock lock(mutex_);
    // Waits only for what was asked before this call. With 5 records queued and 3 done it waits
    // for the count to reach 5; a sixth, queued meanwhile, does not prolong it. Records that were
    // set aside after a write fault count as done, so a fault does not block here.
    long long records = queuedCount_;
    long long checks = checksAsked_;
    long long marks = marksAsked_;
    written_.wait(lock, [&] {
        return writtenCount_ >= records && checksDone_ >= checks && marksDone_ >= marks;
    });
    // DeliverReports takes the same mutex.
    lock.unlock();
    DeliverReports();
}

void DesktopAnalytics::Report(LogLevel level, std::string text) {
    std::lock_guard lock(mutex_);
    reports_.push_back({level, std::move(text)});
    hasReports_.store(true, std::memory_order_release);
}

void DesktopAnalytics::DeliverReports() {
    std::vector<LogLine> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(reports_);
        hasReports_.store(false, std::memory_order_release);
    }
    // Written with the lock released, so a slow log does not hold up the worker.
    for (const LogLine& line : lines) log_.Write(line.level, line.text);
}

bool DesktopAnalytics::OpenStore() {
    if (opened_) return store_ != nullptr;
    // Set before the attempt, so a failure is final: later calls return false at once and the
    // error is reported only once.
    opened_ = true;
    // What the opening policy says is passed on when the store opens (a damaged file set
    // aside); when it does not, one line says why and that analytics stay off.
    opening_ = true;
    try {
        store_ = std::make_unique<AnalyticsEventStore>(workerLog_, options_.storePath,
                                                       options_.maxEvents);
    } catch (const AnalyticsStoreError& e) {
        opening_ = false;
        openLines_.clear();
        Report(LogLevel::Error, std::string(e.what()) + "; analytics are not recorded in this run");
        return false;
    }
    opening_ = false;
    for (const LogLine& line : openLines_) Report(line.level, line.text);
    openLines_.clear();
    // Locked only now, since Report above takes the same mutex.
    std::lock_guard lock(mutex_);
    installId_ = store_->installId();
    return true;
}

void DesktopAnalytics::WriteRecords(std::vector<AnalyticsRecord>& records) {
    // Without a store the records are dropped, not kept for later.
    if (!OpenStore()) return;
    if (!unwritten_.empty()) {
        // Earlier records first, so the store keeps the order they were logged in.
        records.insert(records.begin(), std::make_move_iterator(unwritten_.begin()),
                       std::make_move_iterator(unwritten_.end()));
        unwritten_.clear();
    }
    if (records.empty()) return;
    try {
        // While a fault is open the records wait for its retry; the store reports the fault
        // once and says when writes reach the file again.
        if (store_->ReadyToWrite()) {
            store_->Append(records);
            return;
        }
    } catch (const AnalyticsStoreError&) {
    }
    // Kept for the next try, within the store's own bound.
    long long excess = static_cast<long long>(records.size()) - options_.maxEvents;
    // The oldest go first: with maxEvents at 100 and 103 records, the first 3 are erased.
    if (excess > 0) records.erase(records.begin(), records.begin() + excess);
    unwritten_ = std::move(records);
}

AnalyticsUpload DesktopAnalytics::PrepareBatch() {
    AnalyticsUpload upload;
    if (!OpenStore()) {
        upload.kind = AnalyticsUpload::Kind::Unavailable;
        return upload;
    }
    // Without a monitor the network is taken to be reachable.
    if (network_ && network_->Reachability() == NetworkReachability::NotReachable) {
        upload.kind = AnalyticsUpload::Kind::Offline;
        return upload;
    }
    try {
        std::optional<AnalyticsEventStore::Batch> batch = store_->NextBatch(options_.batchSize);
        // Nothing to send: the upload goes back as it was constructed.
        if (!batch) return upload;
        nlohmann::json properties = nlohmann::json::object();
        // These are the values at the time the batch is built, not at the time of each event.
        for (const auto& [name, value] : store_->UserProperties()) properties[name] = value;
        nlohmann::json events = nlohmann::json::array();
        for (const AnalyticsEventStore::StoredEvent& e : batch->events) {
            nlohmann::json params = nlohmann::json::array();
            for (const AnalyticsParameter& p : e.params) {
                nlohmann::json value;
                // Assigning the held alternative keeps its type, so a number stays a number in the
                // JSON.
                std::visit([&value](const auto& v) { value = v; }, p.value);
                params.push_back({{"name", p.name}, {"value", std::move(value)}});
            }
            events.push_back(
                {{"id", e.id}, {"time", e.time}, {"name", e.name}, {"params", std::move(params)}});
        }
        nlohmann::json body = {{"client", store_->installId()},
                               {"batch", batch->id},
                               {"app_version", options_.appVersion},
                               {"user_properties", std::move(properties)},
                               {"events", std::move(events)}};
        upload.kind = AnalyticsUpload::Kind::Batch;
        upload.batchId = batch->id;
        upload.events = static_cast<int>(batch->events.size());
        // Texts from outside (names, values) may hold any bytes; invalid UTF-8 is replaced
        // rather than failing the whole batch.
        upload.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const AnalyticsStoreError& e) {
        Report(LogLevel::Warning, std::string(e.what()) + "; the upload waits");
        // A store fault is passed on like a missing network, as a reason to wait and not as
        // Unavailable.
        upload.kind = AnalyticsUpload::Kind::Offline;
    }
    return upload;
}

void DesktopAnalytics::MarkSent(long long batchId) {
    if (!OpenStore()) return;
    try {
        store_->MarkSent(batchId, IsoUtcTime(clock_->UtcNow()));
    } catch (const AnalyticsStoreError& e) {
        // The collector has the batch; it will get it once more. Nothing is lost.
        Report(LogLevel::Warning, std::string(e.what()) + "; batch " + std::to_string(batchId) +
                                      " will be sent again");
    }
}

void DesktopAnalytics::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto work = [&] {
            return stop_ || !queue_.empty() || !checks_.empty() || batchWanted_ ||
                   !sentBatches_.empty();
        };
        // Records waiting for a write fault to pass are tried again now and then.
        if (unwritten_.empty())
            wake_.wait(lock, work);
        else
            wake_.wait_for(lock, std::chrono::milliseconds(250), work);
        std::vector<AnalyticsRecord> records;
        records.swap(queue_);
        std::vector<DependencyCallback> checks;
        checks.swap(checks_);
        std::vector<long long> sent;
        sent.swap(sentBatches_);
        // No batch is built while stopping, as the uploader that would send it is already gone.
        bool wanted = batchWanted_ && !stop_;
        batchWanted_ = false;
        // Copied under the lock, so the loop ends only after a round that began with the stop
        // known and took all that was queued by then.
        bool stopping = stop_;
        long long taken = static_cast<long long>(records.size());
        lock.unlock();

        Work(records, checks, sent, wanted);

        lock.lock();
        writtenCount_ += taken;
        checksDone_ += static_cast<long long>(checks.size());
        marksDone_ += static_cast<long long>(sent.size());
        // Wakes Flush once the counts are up to date.
        written_.notify_all();
        if (stopping && queue_.empty() && checks_.empty() && sentBatches_.empty()) break;
    }
}

}  // namespace pb
