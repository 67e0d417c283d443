#pragma once
// Web requests of the app: GET of text or bytes and POST of a JSON body, sent in the background
// and answered on the main thread. The only way the game reaches the network.
//
// Every request is bounded: http and https only (also after a redirect, at most 3 of them),
// TLS certificates and host names verified, a connect timeout, a total timeout and a cap on the
// bytes of the answer. Nothing here blocks a frame: Send() queues the request and returns at
// once; Update() (called by the frame loop) delivers the answers that have arrived.
//
// The desktop build sends over libcurl (CurlHttpClient), the web build through the browser
// (FetchHttpClient); MakeHttpClient() picks the client of the platform, so callers hold an
// HttpClient and never name the transport.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pb {

class Log;

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    /// POST only: the body and its type.
    std::string body;
    std::string contentType = "application/json";
    /// Extra header lines, "Name: value" each (no line breaks; others are refused).
    std::vector<std::string> headers;
    /// The answer's body may hold at most this many bytes; a longer one fails (TooLarge).
    std::size_t maxBytes = 64 * 1024;
    std::chrono::milliseconds connectTimeout{5000};
    /// From the start of the request to the last byte of the answer, redirects included.
    std::chrono::milliseconds totalTimeout{15000};
    int maxRedirects = 3;

    static HttpRequest Get(std::string url, std::size_t maxBytes = 64 * 1024);
    static HttpRequest PostJson(std::string url, std::string json);
};

enum class HttpResult {
    /// An answer with a status from 200 to 299.
    Ok,
    /// An answer with any other status (the body is kept, within the cap).
    HttpError,
    /// The request was not sent: bad address, scheme other than http or https, bad header.
    Refused,
    /// A redirect to a scheme other than http or https, or more redirects than allowed.
    BadRedirect,
    /// The answer was longer than maxBytes.
    TooLarge,
    /// The connect or the total timeout ran out.
    Timeout,
    /// Name lookup, connection, TLS (certificate) or protocol failure.
    NetworkError,
    /// Cancelled, or the client was shut down first.
    Cancelled,
};

std::string_view HttpResultName(HttpResult result);

struct HttpResponse {
    HttpResult result = HttpResult::Cancelled;
    /// The HTTP status of the last answer; 0 when none came.
    long status = 0;
    /// The bytes of the answer's body (text or binary).
    std::string body;
    /// The Content-Type of the answer, empty when it had none.
    std::string contentType;
    /// Why it failed, for the log; empty when it worked.
    std::string error;
    /// Address of the last answer (after redirects).
    std::string finalUrl;

    bool ok() const { return result == HttpResult::Ok; }
    /// One line for the log: "ok 200", "http error 404", "timeout: ...".
    std::string Describe() const;
};

/// One request in flight. Main thread only; done() turns true, and response() holds the answer,
/// during the HttpClient::Update() that delivers it.
class HttpOperation {
  public:
    bool done() const { return done_; }
    const HttpResponse& response() const { return response_; }
    std::uint64_t id() const { return id_; }

  private:
    friend class HttpClient;
    std::uint64_t id_ = 0;
    bool done_ = false;
    HttpResponse response_;
    std::function<void(const HttpResponse&)> onDone_;
};

/// The client. Made and used on the main thread; answers arrive only inside Update().
class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;

    /// Queues a request. The returned operation turns done in a later Update(), where
    /// `onDone` (if any) is called once with the answer; a refused request also completes there,
    /// never inside Send. Keep the operation to poll it (a routine) or drop it (fire and forget).
    std::shared_ptr<const HttpOperation> Send(HttpRequest request, Callback onDone = {});

    /// Stops a request; it completes with Cancelled at the next Update(). Unknown ids are ignored.
    void Cancel(std::uint64_t id);

    /// Delivers the answers that have arrived since the last call. Called once a frame by the
    /// frame loop; without answers it takes a lock and returns (no allocation).
    void Update();

    /// Requests sent and not yet delivered.
    std::size_t inFlight() const { return inFlight_.size(); }

    /// Whether `url` is one Send would try: "http://" or "https://" (any case), a host, and
    /// printable ASCII without spaces. `why` (if given) says what is wrong.
    static bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);

  protected:
    /// Transport side. Start() hands a checked request over (main thread); the transport
    /// reports its answer through Finish(), from any thread. Abort() asks it to drop a request
    /// (main thread); whatever it still reports for that id is ignored.
    virtual void Start(std::uint64_t id, HttpRequest request) = 0;
    virtual void Abort(std::uint64_t id) = 0;
    /// Queues an answer for the next Update(); thread-safe.
    void Finish(std::uint64_t id, HttpResponse response);

    HttpClient() = default;
    /// Operations still in flight are marked done with Cancelled; their callbacks are not called.
    void CancelAllSilently();

  private:
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, HttpResponse>> arrived_;
    std::vector<std::shared_ptr<HttpOperation>> inFlight_;
    std::vector<std::pair<std::uint64_t, HttpResponse>> delivering_;
    std::uint64_t nextId_ = 1;
    bool updating_ = false;
};

/// The client of this platform (libcurl on desktop, the browser's fetch on the web).
std::unique_ptr<HttpClient> MakeHttpClient(Log& log);

}  // namespace pb
