/*
 * Runs the upload cycle as a small state machine driven by the frame clock. Step leaves Idle when
 * a batch is due and asks for one, Prepared posts it or goes back to Idle, and Answered closes the
 * cycle and sets the next attempt time. Since Step acts only in Idle, one request or send is open
 * at a time. A failed batch is not kept here: the next cycle asks for it again.
 */
#include "engine/platform/AnalyticsUploader.h"

#include <algorithm>
#include <utility>

#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"

namespace pb {

namespace {

/// Scheme and host of `url`: a path or query may carry a key, which stays out of the log.
std::string ForLog(const std::string& url) {
    size_t start = url.find("://");
    if (start == std::string::npos) return "the collector";
    size_t end = url.find_first_of("/?#", start + 3);
    std::string origin = url.substr(0, end);
    size_t at = origin.find('@', start + 3);
    if (at != std::string::npos) origin.erase(start + 3, at + 1 - (start + 3));
    return origin;
}

/// A 2xx answer, also one whose body ran past the cap: the collector took the batch.
bool Taken(const HttpResponse& r) {
    return r.ok() || (r.result == HttpResult::TooLarge && r.status >= 200 && r.status < 300);
}

}  // namespace

AnalyticsUploader::AnalyticsUploader(Log& log, HttpClient& http, Options options,
                                     std::function<void()> requestBatch,
                                     std::function<void(long long)> markSent,
                                     Steady::time_point now)
    : log_(log),
      http_(http),
      options_(std::move(options)),
      requestBatch_(std::move(requestBatch)),
      markSent_(std::move(markSent)),
      nextAttempt_(now + options_.batchDelay),
      self_(std::make_shared<AnalyticsUploader*>(this)) {}

AnalyticsUploader::~AnalyticsUploader() {
    // Expiring self_ before the cancel makes an answer callback that runs during it fail its lock,
    // so it cannot reach an object being destroyed.
    self_.reset();
    if (inFlight_ && !inFlight_->done()) http_.Cancel(inFlight_->id());
}

void AnalyticsUploader::NoteNewEvents(Steady::time_point now) {
    // Events that come while the flag is set do not move the attempt time, so a steady stream
    // cannot keep postponing a send.
    if (mayHaveUnsent_) return;
    mayHaveUnsent_ = true;
    nextAttempt_ = std::max(nextAttempt_, now + options_.batchDelay);
}

void AnalyticsUploader::Step(Steady::time_point now) {
    if (state_ != State::Idle || !mayHaveUnsent_ || now < nextAttempt_) return;
    // Set before the call, because Prepared drops an answer that arrives in any other state.
    state_ = State::Preparing;
    requestBatch_();
}

void AnalyticsUploader::Prepared(AnalyticsUpload upload, Steady::time_point now) {
    if (state_ != State::Preparing) return;
    state_ = State::Idle;
    switch (upload.kind) {
        case AnalyticsUpload::Kind::Nothing:
            mayHaveUnsent_ = false;
            return;
        case AnalyticsUpload::Kind::Unavailable:
            // The store cannot be read: nothing to send in this run.
            mayHaveUnsent_ = false;
            return;
        case AnalyticsUpload::Kind::Offline:
            if (!offlineReported_) log_.Debug("analytics upload waits for a network");
            offlineReported_ = true;
            // Being offline is not counted as a failure, so the back-off does not grow;
            // mayHaveUnsent_ stays true and Step asks again.
            nextAttempt_ = now + options_.offlineRecheck;
            return;
        case AnalyticsUpload::Kind::Batch:
            break;
    }
    offlineReported_ = false;
    HttpRequest request = HttpRequest::PostJson(options_.collectorUrl, std::move(upload.body));
    request.headers.push_back("X-Parbounce-Batch: " + std::to_string(upload.batchId));
    request.connectTimeout = options_.connectTimeout;
    request.totalTimeout = options_.requestTimeout;
    // The answer's body is not needed; its status says whether the batch was taken.
    request.maxBytes = kAnswerBytes;
    state_ = State::Sending;
    std::weak_ptr<AnalyticsUploader*> self = self_;
    long long batchId = upload.batchId;
    int events = upload.events;
    inFlight_ = http_.Send(std::move(request), [self, batchId, events](const HttpResponse& r) {
        if (auto alive = self.lock()) {
            bool taken = Taken(r);
            (*alive)->Answered(batchId, events, taken, taken ? "" : r.Describe());
        }
    });
}

void AnalyticsUploader::Answered(long long batchId, int events, bool ok, const std::string& why) {
    inFlight_.reset();
    state_ = State::Idle;
    Steady::time_point now = Steady::now();
    if (ok) {
        // Reported before a later Step can ask for the next batch, so the request for it follows
        // the mark.
        markSent_(batchId);
        ++taken_;
        if (failures_ > 0)
            log_.Debug("analytics upload works again (batch " + std::to_string(batchId) + ")");
        failures_ = 0;
        // More may be waiting: the next batch goes at once.
        nextAttempt_ = now;
        return;
    }
    ++failures_;
    ++failedTotal_;
    auto wait = options_.retryFirst;
    // With the default options, failures 1, 2 and 3 wait 5, 10 and 20 s; the eighth reaches 640 s
    // and is cut to 600. Stopping at the ceiling also keeps a long streak from overflowing.
    for (int i = 1; i < failures_ && wait < options_.retryMax; ++i) wait *= 2;
    wait = std::min(wait, options_.retryMax);
    nextAttempt_ = now + wait;
    // One line per streak of failures, not one per try.
    if (failures_ == 1)
        log_.Warning("analytics upload of batch " + std::to_string(batchId) + " (" +
                     std::to_string(events) + " events) to " + ForLog(options_.collectorUrl) +
                     " failed: " + why + "; the events are kept and sent again later");
}

}  // namespace pb
