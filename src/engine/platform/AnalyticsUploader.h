#pragma once
// Sends the desktop analytics' events to a collector in batches: one POST of JSON at a time
// over the engine's HTTP client, the next only after the answer. A batch counts as taken only
// on a 2xx answer; any other answer, a timeout or no network leaves it unsent, and it goes
// again after a back-off that doubles up to a ceiling. Main thread; it never waits.
//
// The batches themselves come from the event store's worker: the uploader asks for one
// (requestBatch) and is handed the answer (Prepared); a batch taken is reported back
// (markSent).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pb {

class HttpClient;
class HttpOperation;
class Log;

/// What the worker found when asked for a batch.
struct AnalyticsUpload {
    enum class Kind { Batch, Nothing, Offline, Unavailable };
    Kind kind = Kind::Nothing;
    long long batchId = 0;
    int events = 0;
    /// The JSON body of the POST.
    std::string body;
};

class AnalyticsUploader {
  public:
    using Steady = std::chrono::steady_clock;

    struct Options {
        /// http:// or https:// address the batches are POSTed to.
        std::string collectorUrl;
        /// After new events, wait this long for more before sending.
        std::chrono::milliseconds batchDelay{2000};
        /// First wait after a failed send; doubled each failure up to retryMax.
        std::chrono::milliseconds retryFirst{5000};
        std::chrono::milliseconds retryMax{10 * 60 * 1000};
        /// How often to look again while there is no network.
        std::chrono::milliseconds offlineRecheck{10000};
        /// Connect and whole-request limits of one send.
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds requestTimeout{15000};
    };

    /// Events left unsent by an earlier run are looked for `batchDelay` after `now`.
    AnalyticsUploader(Log& log, HttpClient& http, Options options,
                      std::function<void()> requestBatch,
                      std::function<void(long long batchId)> markSent, Steady::time_point now);
    /// Drops a send in flight (its answer is ignored; the batch stays unsent).
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// New events were recorded.
    void NoteNewEvents(Steady::time_point now);
    /// The worker's answer to requestBatch.
    void Prepared(AnalyticsUpload upload, Steady::time_point now);
    /// Once a frame: asks for the next batch when one is due.
    void Step(Steady::time_point now);

    /// Sends that got a 2xx answer, and sends that did not (since the uploader was made).
    int batchesTaken() const { return taken_; }
    int failedSends() const { return failedTotal_; }
    /// Failed sends in a row now (0 after a success).
    int failureStreak() const { return failures_; }
    /// When the next batch will be asked for (while idle).
    Steady::time_point nextAttempt() const { return nextAttempt_; }

  private:
    /// Bytes of a collector's answer that are read; a longer 2xx answer still counts as taken.
    static constexpr std::size_t kAnswerBytes = 4096;
    enum class State { Idle, Preparing, Sending };
    void Answered(long long batchId, int events, bool ok, const std::string& why);

    Log& log_;
    HttpClient& http_;
    Options options_;
    std::function<void()> requestBatch_;
    std::function<void(long long)> markSent_;
    State state_ = State::Idle;
    /// There may be unsent events (new ones came, or a send just worked).
    bool mayHaveUnsent_ = true;
    Steady::time_point nextAttempt_;
    int failures_ = 0;
    int failedTotal_ = 0;
    int taken_ = 0;
    bool offlineReported_ = false;
    std::shared_ptr<const HttpOperation> inFlight_;
    /// Answers that arrive after this uploader is gone find it expired.
    std::shared_ptr<AnalyticsUploader*> self_;
};

}  // namespace pb
