#pragma once
// The desktop HttpClient: libcurl's multi interface driven by one worker thread. The main
// thread only queues requests and takes answers (HttpClient::Update); the worker never touches
// anything of the game.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace pb {

class Log;

class CurlHttpClient final : public HttpClient {
  public:
    /// Starts the worker. If libcurl cannot be set up, an error line is logged and every
    /// request fails with NetworkError.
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
    void AddTransfer(std::uint64_t id, HttpRequest request);
    void CompleteTransfer(Transfer& t, int curlCode);
    void RemoveTransfer(std::uint64_t id);

    Log& log_;
    void* multi_ = nullptr;  // CURLM*, only the worker uses it after construction

    std::mutex queueMutex_;
    std::vector<std::pair<std::uint64_t, HttpRequest>> toStart_;
    std::vector<std::uint64_t> toAbort_;
    std::atomic<bool> stop_{false};

    // Worker-only state.
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::thread worker_;
};

}  // namespace pb
