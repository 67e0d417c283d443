#include "engine/platform/DesktopAnalytics.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/WallClock.h"

namespace pb {

std::string IsoUtcTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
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
                                   std::shared_ptr<const WallClock> clock)
    : log_(log), options_(std::move(options)), clock_(std::move(clock)) {}

DesktopAnalytics::~DesktopAnalytics() {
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
    DeliverReports();
}

void DesktopAnalytics::EnsureWorker() {
#ifndef __EMSCRIPTEN__
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
#endif
}

void DesktopAnalytics::WorkInline() {
    std::vector<AnalyticsRecord> records;
    std::vector<DependencyCallback> checks;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty() && checks_.empty()) return;
        records.swap(queue_);
        checks.swap(checks_);
    }
    long long taken = static_cast<long long>(records.size());
    if (!checks.empty()) {
        AnalyticsStatus status =
            OpenStore() ? AnalyticsStatus::Available : AnalyticsStatus::StorageUnavailable;
        for (DependencyCallback& done : checks) done(status);
    }
    if (!records.empty()) WriteRecords(records);
    std::lock_guard lock(mutex_);
    writtenCount_ += taken;
    checksDone_ += static_cast<long long>(checks.size());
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
    return installId_;
}

void DesktopAnalytics::Queue(AnalyticsRecord record) {
    record.time = IsoUtcTime(clock_->UtcNow());
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(record));
        ++queuedCount_;
    }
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
    r.kind = AnalyticsRecord::Kind::UserProperty;
    r.name = std::string(name);
    r.value = std::string(value);
    Queue(std::move(r));
}

void DesktopAnalytics::Pump() {
#ifdef __EMSCRIPTEN__
    WorkInline();
#endif
    if (hasReports_.load(std::memory_order_acquire)) DeliverReports();
}

void DesktopAnalytics::Flush() {
#ifdef __EMSCRIPTEN__
    WorkInline();
    DeliverReports();
#endif
    if (!worker_.joinable()) return;
    std::unique_lock lock(mutex_);
    long long records = queuedCount_;
    long long checks = checksAsked_;
    written_.wait(lock, [&] { return writtenCount_ >= records && checksDone_ >= checks; });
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
    for (const LogLine& line : lines) log_.Write(line.level, line.text);
}

bool DesktopAnalytics::OpenStore() {
    if (opened_) return store_ != nullptr;
    opened_ = true;
    try {
        store_ = std::make_unique<AnalyticsEventStore>(options_.storePath, options_.maxEvents);
    } catch (const AnalyticsStoreError& e) {
        Report(LogLevel::Error, std::string(e.what()) + "; analytics are not recorded in this run");
        return false;
    }
    if (store_->setAsidePath())
        Report(LogLevel::Error, "the analytics store " + options_.storePath +
                                    " was damaged; it was moved to " + *store_->setAsidePath() +
                                    " and a fresh one was made");
    std::lock_guard lock(mutex_);
    installId_ = store_->installId();
    return true;
}

void DesktopAnalytics::WriteRecords(std::vector<AnalyticsRecord>& records) {
    if (!OpenStore()) return;
    if (!unwritten_.empty()) {
        // Earlier records first, so the store keeps the order they were logged in.
        records.insert(records.begin(), std::make_move_iterator(unwritten_.begin()),
                       std::make_move_iterator(unwritten_.end()));
        unwritten_.clear();
    }
    try {
        store_->Append(records);
        if (writeFailing_) Report(LogLevel::Warning, "analytics events are recorded again");
        writeFailing_ = false;
    } catch (const AnalyticsStoreError& e) {
        if (!writeFailing_)
            Report(LogLevel::Error, std::string(e.what()) + "; analytics events wait in memory");
        writeFailing_ = true;
        // Kept for the next write, within the store's own bound.
        long long excess = static_cast<long long>(records.size()) - options_.maxEvents;
        if (excess > 0) records.erase(records.begin(), records.begin() + excess);
        unwritten_ = std::move(records);
    }
}

void DesktopAnalytics::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty() || !checks_.empty(); });
        std::vector<AnalyticsRecord> records;
        records.swap(queue_);
        std::vector<DependencyCallback> checks;
        checks.swap(checks_);
        bool stopping = stop_;
        long long taken = static_cast<long long>(records.size());
        lock.unlock();

        if (!checks.empty()) {
            AnalyticsStatus status =
                OpenStore() ? AnalyticsStatus::Available : AnalyticsStatus::StorageUnavailable;
            for (DependencyCallback& done : checks) done(status);
        }
        if (!records.empty()) WriteRecords(records);

        lock.lock();
        writtenCount_ += taken;
        checksDone_ += static_cast<long long>(checks.size());
        written_.notify_all();
        if (stopping && queue_.empty() && checks_.empty()) break;
    }
}

}  // namespace pb
