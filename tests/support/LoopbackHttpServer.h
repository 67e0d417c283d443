#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers each path with a reply set by the
// test (or a handler), records every request, and can misbehave on purpose (never answer,
// stream a body without end, close without a word). One thread per connection; every
// connection is closed after its answer.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pb::test {

class LoopbackHttpServer {
  public:
    struct Request {
        std::string method;
        /// Path with its query, as sent ("/pub?output=tsv").
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        /// The value of a header (name in any case); empty when absent.
        std::string Header(std::string_view name) const;
    };

    struct Reply {
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        /// Extra header lines ("Location: /x").
        std::vector<std::string> headers;
        /// Accept the request and send nothing until the server stops.
        bool neverAnswer = false;
        /// Close the connection without any answer.
        bool closeSilently = false;
        /// Stream this many bytes of body after the headers, without Content-Length.
        std::size_t streamBytes = 0;
        /// Declare this Content-Length instead of the body's (a lie, when set).
        long long declaredLength = -1;

        static Reply Text(std::string body, int status = 200);
        static Reply Bytes(std::string body, std::string contentType);
        static Reply Redirect(std::string location, int status = 302);
    };

    using Handler = std::function<Reply(const Request&)>;

    /// Binds a free port on 127.0.0.1 and starts listening; throws std::runtime_error on failure.
    LoopbackHttpServer();
    /// Stops listening, releases connections that never answer, and joins every thread.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:PORT" + path.
    std::string Url(std::string_view path) const;

    /// Answers requests for `path` (the target without its query) with `reply`.
    void Route(std::string path, Reply reply);
    /// Answers what no route names (default: 404).
    void SetFallback(Handler handler);

    /// Every request received so far, in order.
    std::vector<Request> Requests() const;
    /// How many requests asked for `path` (the target without its query).
    int CountRequests(std::string_view path) const;

  private:
    void AcceptLoop();
    void Serve(int fd);
    Reply Answer(const Request& request);

    int listenFd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::map<std::string, Reply, std::less<>> routes_;
    Handler fallback_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace pb::test
