#pragma once
// The web build's HttpClient: the browser's own requests (emscripten's fetch, over
// XMLHttpRequest). A browser has no sockets for libcurl; it follows redirects itself (http
// and https only, within its own limit) and lets a page reach only its own origin or servers
// that allow it (CORS). Answers come on the main thread, between frames.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HttpClient.h"

struct emscripten_fetch_t;

namespace pb {

class Log;

class FetchHttpClient final : public HttpClient {
  public:
    explicit FetchHttpClient(Log& log);
    /// Aborts what is in flight (see HttpClient::CancelAllSilently).
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  protected:
    void Start(std::uint64_t id, HttpRequest request) override;
    void Abort(std::uint64_t id) override;

  private:
    /// One request the browser works on; the fetch's user data.
    struct Pending {
        FetchHttpClient* owner = nullptr;
        std::uint64_t id = 0;
        HttpRequest request;
        std::vector<std::string> headerText;      // names and values, kept for the fetch
        std::vector<const char*> headerPointers;  // name, value, ..., null
        std::chrono::steady_clock::time_point started;
        emscripten_fetch_t* fetch = nullptr;
        bool closing = false;  // closed by us: the fetch's error callback is ours to ignore
    };

    static void OnSuccess(emscripten_fetch_t* fetch);
    static void OnError(emscripten_fetch_t* fetch);
    static void OnProgress(emscripten_fetch_t* fetch);

    /// Closes the fetch of `p` and forgets it.
    void Drop(Pending* p);
    HttpResponse Answer(Pending& p, bool failed) const;

    Log& log_;
    std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace pb
