/*
 * Runs each request as one emscripten fetch and turns its callbacks into an HttpResponse. Start
 * builds a Pending, stores it in pending_ and passes its address to the fetch as user data, which
 * is how the static callbacks find their way back to the client. A callback records the fetch,
 * builds the answer, hands it to Finish and then calls Drop, which takes the Pending out of the
 * list and closes the fetch. Abort and the destructor go straight to Drop, so they report nothing
 * from here. The fetch points into the Pending's strings, so the Pending has to live until the
 * fetch is closed.
 */
#include "engine/platform/FetchHttpClient.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/platform/Log.h"

namespace pb {

namespace {

std::string Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// Compares without regard to case, as header names need. The sizes are compared first because
// std::equal reads as many characters of b as a has.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// The Content-Type line of the answer's headers ("name: value\r\n" lines).
std::string ContentTypeOf(emscripten_fetch_t* fetch) {
    std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) return {};
    // One byte more than the reported length leaves room for the terminator; the resize below then
    // cuts the text at the first null.
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        std::size_t colon = line.find(':');
        // The first match wins. "Content-Type: text/html\r" gives "text/html", since Trimmed also
        // removes the carriage return left by splitting at the newline.
        if (colon != std::string_view::npos &&
            SameName(Trimmed(line.substr(0, colon)), "content-type"))
            return Trimmed(line.substr(colon + 1));
    }
    return {};
}

/// Stops the browser's request behind `fetch` and silences it. emscripten 3.1.6 closes a fetch
/// without stopping its XMLHttpRequest, whose later events would write into the freed fetch
/// (memory another request may hold by then) and call its callbacks with it.
void StopTransfer(emscripten_fetch_t* fetch) {
    // (C++ tokens: no "===" inside the macro, which the preprocessor would split)
    EM_ASM(
        {
            if (typeof Fetch == 'undefined' || !Fetch.xhrs) return;
            var xhr = Array.isArray(Fetch.xhrs) ? Fetch.xhrs[$0 - 1] : null;
            if (!xhr) return;
            xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = null;
            xhr.onreadystatechange = null;
            xhr.abort();
        },
        fetch->id);
}

}  // namespace

FetchHttpClient::FetchHttpClient(Log& log) : log_(log) {}

FetchHttpClient::~FetchHttpClient() {
    while (!pending_.empty()) Drop(pending_.back().get());
    CancelAllSilently();
}

void FetchHttpClient::Start(std::uint64_t id, HttpRequest request) {
    auto p = std::make_unique<Pending>();
    p->owner = this;
    p->id = id;
    p->request = std::move(request);
    p->started = std::chrono::steady_clock::now();
    const HttpRequest& r = p->request;
    if (r.method == HttpMethod::Post) {
        p->headerText.push_back("Content-Type");
        p->headerText.push_back(r.contentType);
    }
    for (const std::string& line : r.headers) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;  // the client checked the lines already
        p->headerText.push_back(Trimmed(std::string_view(line).substr(0, colon)));
        p->headerText.push_back(Trimmed(std::string_view(line).substr(colon + 1)));
    }
    // Pointers are taken only once headerText is complete: a later push_back could move the
    // strings and leave earlier pointers dangling.
    for (const std::string& s : p->headerText) p->headerPointers.push_back(s.c_str());
    p->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, r.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &FetchHttpClient::OnSuccess;
    attr.onerror = &FetchHttpClient::OnError;
    attr.onprogress = &FetchHttpClient::OnProgress;
    attr.userData = p.get();
    // The browser has one timeout for the whole request; connecting is part of it.
    attr.timeoutMSecs = static_cast<unsigned>(std::max<long long>(1, r.totalTimeout.count()));
    // The array alternates names and values up to the null, so "Accept: text/plain" takes two
    // entries.
    attr.requestHeaders = p->headerPointers.data();
    if (r.method == HttpMethod::Post) {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    // The Pending is in the list before the fetch starts, so a callback that runs inside the call
    // can have Drop find and remove it.
    Pending* raw = p.get();
    pending_.push_back(std::move(p));
    // The callbacks may run inside this call (a refused address), so it comes last.
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, raw->request.url.c_str());
    // The Pending may already be destroyed here. Its address is only compared until the search
    // shows that it is still listed, and raw is not followed before that.
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [raw](const auto& q) { return q.get() == raw; });
    if (it != pending_.end()) raw->fetch = fetch;
}

void FetchHttpClient::Abort(std::uint64_t id) {
    auto it =
        std::find_if(pending_.begin(), pending_.end(), [id](const auto& p) { return p->id == id; });
    if (it != pending_.end()) Drop(it->get());
}

// Safe to call for a request that is already gone: p is only compared with the listed addresses,
// and nothing happens without a match.
void FetchHttpClient::Drop(Pending* p) {
    auto it =
        std::find_if(pending_.begin(), pending_.end(), [p](const auto& q) { return q.get() == p; });
    if (it == pending_.end()) return;
    std::unique_ptr<Pending> owned = std::move(*it);
    pending_.erase(it);
    // Set before closing, because emscripten_fetch_close can call the error callback of an
    // unfinished fetch. The local owner keeps the Pending alive until that callback has read the
    // flag.
    owned->closing = true;
    if (!owned->fetch) return;
    if (owned->fetch->readyState != 4) StopTransfer(owned->fetch);  // 4: done
    emscripten_fetch_close(owned->fetch);
}

// Reads the fetch, so it has to run before Drop closes it. The size cap is checked first and wins
// over any status; an answer over it is returned without a body.
HttpResponse FetchHttpClient::Answer(Pending& p, bool failed) const {
    emscripten_fetch_t* fetch = p.fetch;
    HttpResponse r;
    r.status = fetch->status;
    r.finalUrl = p.request.url;
    r.contentType = ContentTypeOf(fetch);
    bool tooLarge = fetch->numBytes > p.request.maxBytes;
    if (tooLarge) {
        r.result = HttpResult::TooLarge;
        r.error = "the answer is over the cap of " + std::to_string(p.request.maxBytes) + " bytes";
        return r;
    }
    // An error callback can still carry a real answer: a 404 keeps its body and becomes HttpError
    // with "status 404". Only a failure with status 0 or 0xffff goes on to the timeout check.
    if (!failed || (r.status > 0 && r.status != 0xffff)) {
        r.body.assign(fetch->data ? fetch->data : "", static_cast<std::size_t>(fetch->numBytes));
        r.result = r.status >= 200 && r.status < 300 ? HttpResult::Ok : HttpResult::HttpError;
        if (r.result != HttpResult::Ok) r.error = "status " + std::to_string(r.status);
        return r;
    }
    // No answer: the browser says no more than that; the clock tells a timeout apart.
    r.status = 0;
    auto elapsed = std::chrono::steady_clock::now() - p.started;
    // With a limit of 5000 ms, a failure after 5000 ms or more is a Timeout, while one after 200
    // ms is a NetworkError.
    if (elapsed >= p.request.totalTimeout) {
        r.result = HttpResult::Timeout;
        r.error = "no answer within " + std::to_string(p.request.totalTimeout.count()) + " ms";
    } else {
        r.result = HttpResult::NetworkError;
        r.error =
            "the browser could not reach the server (offline, refused, or not allowed by CORS)";
    }
    return r;
}

void FetchHttpClient::OnSuccess(emscripten_fetch_t* fetch) {
    auto* p = static_cast<Pending*>(fetch->userData);
    if (!p || p->closing) return;
    // Start may not have stored the fetch yet when this runs inside emscripten_fetch, and Drop
    // needs it to close the fetch.
    p->fetch = fetch;
    FetchHttpClient& self = *p->owner;
    self.Finish(p->id, self.Answer(*p, false));
    self.Drop(p);
}

void FetchHttpClient::OnError(emscripten_fetch_t* fetch) {
    auto* p = static_cast<Pending*>(fetch->userData);
    if (!p || p->closing) return;
    p->fetch = fetch;
    FetchHttpClient& self = *p->owner;
    HttpResponse r = self.Answer(*p, true);
    // Logged first, because the response is moved into Finish.
    self.log_.Debug("http: " + p->request.url + ": " + r.Describe());
    self.Finish(p->id, std::move(r));
    self.Drop(p);
}

// Lets a request end early instead of loading an oversized answer to its end. With a cap of 1000
// bytes, 1000 pass and 1001 stop it.
void FetchHttpClient::OnProgress(emscripten_fetch_t* fetch) {
    auto* p = static_cast<Pending*>(fetch->userData);
    if (!p || p->closing) return;
    // Stopped as soon as the announced or the received length passes the cap.
    if (fetch->totalBytes <= p->request.maxBytes && fetch->dataOffset <= p->request.maxBytes)
        return;
    p->fetch = fetch;
    FetchHttpClient& self = *p->owner;
    HttpResponse r;
    r.result = HttpResult::TooLarge;
    r.status = fetch->status;
    r.finalUrl = p->request.url;
    r.error = "the answer is over the cap of " + std::to_string(p->request.maxBytes) + " bytes";
    self.Finish(p->id, std::move(r));
    self.Drop(p);
}

}  // namespace pb
