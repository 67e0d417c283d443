/*
 * Runs HTTP requests on one worker thread with a libcurl multi handle. Start and Abort only queue
 * ids under queueMutex_ and wake the worker, which makes the transfers, drives them and hands each
 * outcome to Finish. libcurl is opened by the worker on the first request, so a run without
 * requests never loads it. If that fails, queued and later requests are answered with a network
 * error. The lock also guards multi_, so that nobody wakes a handle that is being cleaned up.
 */
#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/CurlLibrary.h"
#include "engine/platform/Log.h"

namespace pb {

namespace {
CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }
}  // namespace

// One request in flight, with all the memory curl points into: the request body, header list,
// error buffer and the object itself as write target. It must therefore not move while curl uses
// it, which is why it is held by unique_ptr.
struct CurlHttpClient::Transfer {
    explicit Transfer(const CurlLibrary& lib) : curl(lib) {}
    const CurlLibrary& curl;
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy) curl.easy_cleanup(easy);
        if (headers) curl.slist_free_all(headers);
    }

    // Called by curl for each piece of the body, with self being the pointer set as
    // CURLOPT_WRITEDATA.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = size * count;
        // The piece is checked before it is stored. With a cap of 100 bytes and 90 held, a piece
        // of 20 is refused whole.
        if (t->body.size() + n > t->request.maxBytes) {
            t->tooLarge = true;
            return 0;  // a short write makes curl stop with CURLE_WRITE_ERROR
        }
        t->body.append(data, n);
        return n;
    }
};

CurlHttpClient::CurlHttpClient(Log& log) : log_(log) {
    worker_ = std::thread([this] { Run(); });
}

// The worker may be waiting for a first request or sleeping in multi_poll, so both are woken. The
// join must come before the members it uses go away.
CurlHttpClient::~CurlHttpClient() {
    {
        // Woken under the lock the worker takes before it cleans the transfer set up.
        std::lock_guard lock(queueMutex_);
        stop_ = true;
        if (multi_) curl_->multi_wakeup(Multi(multi_));
    }
    firstRequest_.notify_one();
    if (worker_.joinable()) worker_.join();
    CancelAllSilently();
}

void CurlHttpClient::FailUnavailable(std::uint64_t id) {
    HttpResponse failed;
    failed.result = HttpResult::NetworkError;
    failed.error = "libcurl is not available";
    Finish(id, std::move(failed));
}

// Queues the request while the library's state is unknown or the multi handle exists. Once setup
// has failed, it logs the reason a single time and fails the request at once.
void CurlHttpClient::Start(std::uint64_t id, HttpRequest request) {
    {
        std::lock_guard lock(queueMutex_);
        if (!ready_ || multi_) {
            toStart_.emplace_back(id, std::move(request));
            // Until libcurl is set up the worker takes the queue when it starts.
            if (multi_)
                curl_->multi_wakeup(Multi(multi_));
            else
                firstRequest_.notify_one();
            return;
        }
        if (!reported_) {
            log_.Error("http: " + unavailable_ + "; web requests will fail");
            reported_ = true;
        }
    }
    // Reached with the lock released, so Finish does not run under queueMutex_.
    FailUnavailable(id);
}

// The id is only noted here; the worker drops the transfer in its next round.
void CurlHttpClient::Abort(std::uint64_t id) {
    std::lock_guard lock(queueMutex_);
    toAbort_.push_back(id);
    if (multi_) curl_->multi_wakeup(Multi(multi_));
}

void CurlHttpClient::Run() {
    {
        std::unique_lock lock(queueMutex_);
        firstRequest_.wait(lock, [this] { return stop_ || !toStart_.empty(); });
        if (stop_) return;  // what is queued is dropped by the destructor
    }
    std::string error;
    // Loading happens without the lock, so Start and Abort are not held up by it.
    std::shared_ptr<const CurlLibrary> lib = CurlLibrary::Open(&error);
    CURLM* multi = lib ? lib->multi_init() : nullptr;
    if (lib && !multi) error = "libcurl could not make a transfer set";
    std::vector<std::pair<std::uint64_t, HttpRequest>> starting;
    {
        // The library, handle, error and ready flag are published together, so Start never sees
        // half a setup. On failure the queue is taken in the same step: a request is either in it
        // or finds ready_ set.
        std::lock_guard lock(queueMutex_);
        curl_ = lib;
        multi_ = multi;
        unavailable_ = error;
        ready_ = true;
        if (!multi) starting.swap(toStart_);
    }
    if (!multi) {
        // Requests made before the failure was known fail now; later ones in Start().
        for (auto& [id, request] : starting) FailUnavailable(id);
        return;
    }
    const CurlLibrary& curl = *lib;
    std::vector<std::uint64_t> aborting;
    while (!stop_) {
        {
            std::lock_guard lock(queueMutex_);
            // Swapping with empty lists keeps the lock short and leaves the work below outside it.
            starting.swap(toStart_);
            aborting.swap(toAbort_);
        }
        // Starts come before aborts, so a request queued and aborted within one round is found and
        // removed.
        for (auto& [id, request] : starting) AddTransfer(id, std::move(request));
        starting.clear();
        for (std::uint64_t id : aborting) RemoveTransfer(id);
        aborting.clear();

        int running = 0;
        curl.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == transfers_.end()) continue;
            // The outcome is read before RemoveTransfer, which frees the transfer and its easy
            // handle.
            CompleteTransfer(**it, msg->data.result);
            RemoveTransfer((*it)->id);
        }
        if (stop_) break;
        // Sleeps until a socket is ready, curl's next timeout, or a wake-up from the main thread.
        curl.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Handles must leave the multi handle before they are destroyed, and both before
    // multi_cleanup.
    for (auto& t : transfers_) curl.multi_remove_handle(multi, t->easy);
    transfers_.clear();
    {
        std::lock_guard lock(queueMutex_);
        multi_ = nullptr;  // nobody wakes it from now on
    }
    curl.multi_cleanup(multi);
}

// Ends in one of two ways: the transfer joins transfers_, or Finish reports the failure and the
// transfer is freed on return.
void CurlHttpClient::AddTransfer(std::uint64_t id, HttpRequest request) {
    const CurlLibrary& curl = *curl_;
    auto t = std::make_unique<Transfer>(curl);
    t->id = id;
    t->request = std::move(request);
    t->easy = curl.easy_init();
    if (!t->easy) {
        HttpResponse failed;
        failed.result = HttpResult::NetworkError;
        failed.error = "libcurl could not make a transfer";
        Finish(id, std::move(failed));
        return;
    }
    CURL* e = t->easy;
    const HttpRequest& r = t->request;
    curl.easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative limit becomes 0, since curl reads -1 as no limit.
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, r.maxRedirects)));
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout.count()));
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.totalTimeout.count()));
    // Stops early when the server announces a size over the cap; Write covers answers whose size
    // is not known beforehand.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
    // Keeps curl from using signals for timeouts, which do not suit a process with several
    // threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The loopback never goes through a proxy set in the environment.
    curl.easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    std::string agent = "Parbounce/" + std::string(Application::version());
    curl.easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());  // copied by curl
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    for (const std::string& h : r.headers) t->headers = curl.slist_append(t->headers, h.c_str());
    if (r.method == HttpMethod::Post) {
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying, so the body must stay in t->request until the
        // transfer ends. The explicit size lets it contain zero bytes.
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        std::string type = "Content-Type: " + r.contentType;
        t->headers = curl.slist_append(t->headers, type.c_str());
        // No "Expect: 100-continue" round trip for larger bodies.
        t->headers = curl.slist_append(t->headers, "Expect:");
    }
    if (t->headers) curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl.multi_add_handle(Multi(multi_), e) != CURLM_OK) {
        HttpResponse failed;
        failed.result = HttpResult::NetworkError;
        failed.error = "libcurl could not start the transfer";
        Finish(id, std::move(failed));
        return;
    }
    transfers_.push_back(std::move(t));
}

// Translates curl's result code into an HttpResult. Partial bodies are dropped on a failed
// transfer, but an HTTP error keeps its body: a 404 gives HttpError, the text "status 404" and
// whatever the server sent.
void CurlHttpClient::CompleteTransfer(Transfer& t, int curlCode) {
    const CurlLibrary& curl = *curl_;
    HttpResponse r;
    auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    char* url = nullptr;
    // The string belongs to the easy handle, so it is copied before the handle is freed.
    if (curl.easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
        r.finalUrl = url;
    char* type = nullptr;
    if (curl.easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        r.contentType = type;
    long redirects = 0;
    curl.easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    // The error buffer has the more specific text; curl's general wording is used when it is
    // empty.
    std::string detail = t.errorText[0] ? t.errorText : curl.easy_strerror(code);

    if (code == CURLE_OK) {
        r.result = status >= 200 && status < 300 ? HttpResult::Ok : HttpResult::HttpError;
        r.body = std::move(t.body);
        if (r.result != HttpResult::Ok) r.error = "status " + std::to_string(status);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        // Tested ahead of the general case because a stop from Write arrives as a write error,
        // which would otherwise count as a network error.
        r.result = HttpResult::TooLarge;
        r.error = "the answer is over the cap of " + std::to_string(t.request.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.result = HttpResult::Timeout;
        r.error = detail;
    } else if (code == CURLE_TOO_MANY_REDIRECTS ||
               (code == CURLE_UNSUPPORTED_PROTOCOL &&
                (redirects > 0 || (status >= 300 && status < 400)))) {
        // An unsupported scheme counts here only if a redirect led to it: a 302 to a file: address
        // is a BadRedirect, while an ftp: address asked for directly is Refused.
        r.result = HttpResult::BadRedirect;
        r.error = detail;
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
        r.result = HttpResult::Refused;
        r.error = detail;
    } else {
        r.result = HttpResult::NetworkError;
        r.error = detail;
    }
    Finish(t.id, std::move(r));
}

// An unknown id is ignored, as when an abort arrives after the transfer has completed.
void CurlHttpClient::RemoveTransfer(std::uint64_t id) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [id](const auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    curl_->multi_remove_handle(Multi(multi_), (*it)->easy);
    transfers_.erase(it);
}

}  // namespace pb
