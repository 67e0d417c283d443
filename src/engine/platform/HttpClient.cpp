/*
 * Requests are checked on the main thread, handed to a transport, and answered later from a queue.
 * Send registers an operation in inFlight_ and either queues a refusal or calls Start. Refusals,
 * cancellations and transport answers go through Finish into arrived_, the list that mutex_
 * guards. Update matches those answers to operations by id and runs the callbacks, so one
 * operation is answered at most once.
 */
#include "engine/platform/HttpClient.h"

#include <algorithm>
#include <cctype>

#ifdef __EMSCRIPTEN__
#include "engine/platform/FetchHttpClient.h"
#else
#include "engine/platform/CurlHttpClient.h"
#endif

namespace pb {

HttpRequest HttpRequest::Get(std::string url, std::size_t maxBytes) {
    HttpRequest r;
    r.url = std::move(url);
    r.maxBytes = maxBytes;
    return r;
}

// Leaves the size cap, the timeouts and the redirect limit at the defaults of HttpRequest.
HttpRequest HttpRequest::PostJson(std::string url, std::string json) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(json);
    r.contentType = "application/json";
    return r;
}

std::string_view HttpResultName(HttpResult result) {
    switch (result) {
        case HttpResult::Ok:
            return "ok";
        case HttpResult::HttpError:
            return "http error";
        case HttpResult::Refused:
            return "refused";
        case HttpResult::BadRedirect:
            return "bad redirect";
        case HttpResult::TooLarge:
            return "too large";
        case HttpResult::Timeout:
            return "timeout";
        case HttpResult::NetworkError:
            return "network error";
        case HttpResult::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

std::string HttpResponse::Describe() const {
    std::string s(HttpResultName(result));
    if (status != 0) {
        s += ' ';
        s += std::to_string(status);
    }
    if (!error.empty()) s += ": " + error;
    return s;
}

namespace {

// `prefix` must be lower case already, since only `s` is folded. The cast matters because
// std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsPrintableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

// A colon at position 0 means an empty name, so ": x" fails while "A: x" passes.
bool IsSafeHeader(const std::string& h) {
    if (h.find_first_of("\r\n") != std::string::npos) return false;
    auto colon = h.find(':');
    return colon != std::string::npos && colon > 0;
}

}  // namespace

// `why` is written only on failure; after a success it keeps what it held.
bool HttpClient::IsAllowedUrl(std::string_view url, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    std::size_t schemeLen = 0;
    if (StartsWithNoCase(url, "https://"))
        schemeLen = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLen = 7;
    else
        return fail("only http and https addresses are fetched");
    if (!IsPrintableAscii(url)) return fail("the address has spaces or non-ASCII characters");
    std::string_view rest = url.substr(schemeLen);
    std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':') return fail("the address has no host");
    return true;
}

std::shared_ptr<const HttpOperation> HttpClient::Send(HttpRequest request, Callback onDone) {
    auto op = std::make_shared<HttpOperation>();
    op->id_ = nextId_++;
    op->onDone_ = std::move(onDone);
    inFlight_.push_back(op);

    std::string why;
    if (!IsAllowedUrl(request.url, &why)) {
        HttpResponse refused;
        refused.result = HttpResult::Refused;
        refused.error = why;
        Finish(op->id_, std::move(refused));
    } else if (!std::all_of(request.headers.begin(), request.headers.end(), IsSafeHeader) ||
               request.contentType.find_first_of("\r\n") != std::string::npos) {
        HttpResponse refused;
        refused.result = HttpResult::Refused;
        refused.error = "a header is not one \"Name: value\" line";
        Finish(op->id_, std::move(refused));
    } else {
        Start(op->id_, std::move(request));
    }
    return op;
}

// The operation stays in inFlight_ until Update. If the transport's answer was queued before this
// one, that earlier answer is delivered and the Cancelled finds no operation.
void HttpClient::Cancel(std::uint64_t id) {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                           [id](const auto& op) { return op->id_ == id; });
    if (it == inFlight_.end()) return;
    Abort(id);
    HttpResponse cancelled;
    cancelled.result = HttpResult::Cancelled;
    cancelled.error = "cancelled";
    Finish(id, std::move(cancelled));
}

void HttpClient::Finish(std::uint64_t id, HttpResponse response) {
    std::lock_guard lock(mutex_);
    arrived_.emplace_back(id, std::move(response));
}

void HttpClient::Update() {
    if (updating_) return;  // a callback calling Update again gets its answers next frame
    {
        std::lock_guard lock(mutex_);
        if (arrived_.empty()) return;
        // The swap keeps the lock short: callbacks run without it, so they may call Send or
        // Cancel, which can lock mutex_ again through Finish.
        delivering_.swap(arrived_);
    }
    updating_ = true;
    for (auto& [id, response] : delivering_) {
        auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                               [id = id](const auto& op) { return op->id_ == id; });
        if (it == inFlight_.end()) continue;  // already answered (a cancel beat the transport)
        // Taken out of inFlight_ before the callback runs, because a callback that calls Send
        // grows the vector and would invalidate `it`.
        std::shared_ptr<HttpOperation> op = std::move(*it);
        inFlight_.erase(it);
        op->response_ = std::move(response);
        op->done_ = true;
        // Response and done flag are already set here, so the callback sees a finished operation.
        // Moving onDone_ out also frees its captures once the call returns.
        if (auto onDone = std::move(op->onDone_)) onDone(op->response_);
    }
    delivering_.clear();
    updating_ = false;
}

// Whoever still polls an operation sees it done. With inFlight_ empty, an answer that was already
// queued no longer matches any id.
void HttpClient::CancelAllSilently() {
    for (auto& op : inFlight_) {
        op->response_ = HttpResponse{};
        op->response_.result = HttpResult::Cancelled;
        op->response_.error = "the client was shut down";
        op->done_ = true;
        op->onDone_ = nullptr;
    }
    inFlight_.clear();
}

std::unique_ptr<HttpClient> MakeHttpClient(Log& log) {
#ifdef __EMSCRIPTEN__
    return std::make_unique<FetchHttpClient>(log);
#else
    return std::make_unique<CurlHttpClient>(log);
#endif
}

}  // namespace pb
