#pragma once
// The desktop HttpClient: libcurl's multi interface driven by one worker thread, which also
// loads libcurl (see CurlLibrary) when the first request comes: a run that asks nothing of the
// web never loads it, and the game's start neither waits for it nor for the dynamic linker,
// which loads one library at a time (and holds thread creation while it does). The main thread
// only queues requests and takes answers (HttpClient::Update); the worker never touches anything
// of the game.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace pb {

class CurlLibrary;
class Log;

class CurlHttpClient final : public HttpClient {
  public:
    /// Starts the worker, which loads libcurl at the first request. If libcurl cannot be set up, an
    /// error line is logged (on the next request) and every request fails with NetworkError.
    explicit CurlHttpClient(Log& log);
    /// Stops the worker and drops what is in flight (see HttpClient::CancelAllSilently).
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  protected:
    void Start(std::uint64_t id, HttpRequest request) override;
    void Abort(std::uint64_t id) override;

  private:
    struct Transfer;

    void Run();
    /// Fails a request on the spot: libcurl could not be set up.
    void FailUnavailable(std::uint64_t id);
    void AddTransfer(std::uint64_t id, HttpRequest request);
    void CompleteTransfer(Transfer& t, int curlCode);
    void RemoveTransfer(std::uint64_t id);

    Log& log_;

    std::mutex queueMutex_;
    std::condition_variable firstRequest_;  // wakes the worker before libcurl is loaded
    std::vector<std::pair<std::uint64_t, HttpRequest>> toStart_;
    std::vector<std::uint64_t> toAbort_;
    std::atomic<bool> stop_{false};
    // Set by the worker under queueMutex_ once libcurl is set up (or has failed).
    bool ready_ = false;
    std::shared_ptr<const CurlLibrary> curl_;
    void* multi_ = nullptr;    // CURLM*; the main thread only wakes it
    std::string unavailable_;  // why libcurl could not be set up
    bool reported_ = false;

    // Worker-only state.
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::thread worker_;
};

}  // namespace pb
