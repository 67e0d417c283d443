/*
 * Serves HTTP over plain sockets for tests. AcceptLoop runs on its own thread and starts a thread
 * in Serve for each connection; Serve reads one request, asks Answer for the reply, sends it and
 * closes. The routes, the fallback, the recorded requests, the connection list and the stop flag
 * are shared under one mutex, so a test may change routes or read requests while the server runs.
 * Answer records a request before the reply is sent, so a client that has its reply will find the
 * request in Requests. The destructor sets the stop flag, which the loops and the waiting replies
 * watch.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace pb::test {

namespace {

// Bounds both the search for the end of the headers and the body length taken from Content-Length.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

// Repeats until everything is out, since send may take only part of the data. False means the
// connection is gone and the caller should stop.
bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a client that hung up into an error; otherwise SIGPIPE
        // would end the test process.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Without a question mark find gives npos and substr keeps the whole target; "/pub?output=tsv"
// gives "/pub".
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

std::string LoopbackHttpServer::Request::Header(std::string_view name) const {
    std::string want = Lower(name);
    for (const auto& [k, v] : headers)
        if (Lower(k) == want) return v;
    return {};
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::Text(std::string body, int status) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::Bytes(std::string body,
                                                           std::string contentType) {
    Reply r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::Redirect(std::string location, int status) {
    Reply r;
    r.status = status;
    r.headers.push_back("Location: " + location);
    return r;
}

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("loopback server: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide;
    // getsockname then reads back which it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    // Started last, because the thread uses the listening socket at once.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: raise the flag, wake the waiting replies, end the acceptor, and only then
// walk connections_, which the acceptor would otherwise still be adding to. The mutex is not held
// during the joins, as the threads need it to finish.
LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptor_.join();
    ::close(listenFd_);
    // No new connection threads after the acceptor has ended.
    for (auto& t : connections_) t.join();
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackHttpServer::Route(std::string path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = std::move(reply);
}

void LoopbackHttpServer::SetFallback(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

// Returns a copy, so the caller can read it while further requests arrive.
std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int LoopbackHttpServer::CountRequests(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [&](const auto& r) { return PathOf(r.target) == path; }));
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        pollfd p{listenFd_, POLLIN, 0};
        // The timeout of 100 ms makes the loop look at stop_ regularly even when nobody connects.
        int ready = ::poll(&p, 1, 100);
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
        }
        if (ready <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

// A route wins over the fallback. The fallback runs with the mutex held, so a handler must not
// call Route, Requests or other locking methods of the server: it would deadlock.
LoopbackHttpServer::Reply LoopbackHttpServer::Answer(const Request& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (auto it = routes_.find(PathOf(request.target)); it != routes_.end()) return it->second;
    if (fallback_) return fallback_(request);
    return Reply::Text("not found", 404);
}

void LoopbackHttpServer::Serve(int fd) {
    std::string in;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    // The headers may arrive in several pieces, so the whole input is searched again after each
    // one until the blank line shows up.
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos && in.size() < kMaxRequestBytes) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ::close(fd);
            return;
        }
        in.append(buf, static_cast<std::size_t>(n));
        // Not HTTP (a TLS hello, say): hang up at once, as a plain server would.
        if (!std::isupper(static_cast<unsigned char>(in[0]))) break;
    }
    if (headerEnd == std::string::npos) {
        ::close(fd);
        return;
    }
    Request request;
    std::string_view head(in.data(), headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string_view first = head.substr(0, lineEnd);
    std::size_t sp1 = first.find(' ');
    std::size_t sp2 = first.find(' ', sp1 + 1);
    request.method = std::string(first.substr(0, sp1));
    // For "GET /pub?output=tsv HTTP/1.1" the spaces are at 3 and 19, so the target is the 15
    // characters from position 4.
    request.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
    // lineEnd stands on the line break before the next header. The head ends before the blank
    // line, so the last header finds no further break and ends the loop.
    while (lineEnd != std::string_view::npos && lineEnd < head.size()) {
        std::size_t next = head.find("\r\n", lineEnd + 2);
        std::string_view line =
            head.substr(lineEnd + 2, next == std::string_view::npos ? std::string_view::npos
                                                                    : next - lineEnd - 2);
        // Splits at the first colon only, so a value such as "localhost:8080" stays whole. A line
        // without a colon is skipped.
        if (auto colon = line.find(':'); colon != std::string_view::npos)
            request.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                         std::string(Trim(line.substr(colon + 1))));
        lineEnd = next;
    }
    std::size_t length = 0;
    if (std::string cl = request.Header("Content-Length"); !cl.empty()) {
        try {
            length = std::min<std::size_t>(std::stoull(cl), kMaxRequestBytes);
        } catch (const std::exception&) {
            // A length that is no number, or is too large to parse, counts as no declared body.
            length = 0;
        }
    }
    // Part of the body may have come in with the headers; it starts after the four characters of
    // the blank line.
    request.body = in.substr(headerEnd + 4);
    while (request.body.size() < length) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A client that closes early still gets its request recorded, with the body as far as it
        // came.
        if (n <= 0) break;
        request.body.append(buf, static_cast<std::size_t>(n));
    }

    Reply reply = Answer(request);
    if (reply.neverAnswer) {
        std::unique_lock lock(mutex_);
        // The condition is checked before waiting, so a stop announced earlier is not missed.
        stopped_.wait(lock, [this] { return stop_; });
    } else if (!reply.closeSilently) {
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                          "\r\nConnection: close\r\n";
        if (!reply.contentType.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto& h : reply.headers) out += h + "\r\n";
        // A streamed reply has no length; the client learns its end from the closed connection.
        // Otherwise a declaredLength of 0 or more replaces the true size, and one larger than the
        // body looks like a broken transfer.
        if (reply.streamBytes == 0) {
            long long declared = reply.declaredLength >= 0
                                     ? reply.declaredLength
                                     : static_cast<long long>(reply.body.size());
            out += "Content-Length: " + std::to_string(declared) + "\r\n";
        }
        out += "\r\n";
        if (SendAll(fd, out) && SendAll(fd, reply.body)) {
            std::string chunk(16 * 1024, 'x');
            // With streamBytes at 40000 this sends 16384, 16384 and then 7232 bytes. The stop flag
            // is read before each chunk, so a huge stream does not run on after the server is told
            // to stop.
            for (std::size_t sent = 0; sent < reply.streamBytes; sent += chunk.size()) {
                {
                    std::lock_guard lock(mutex_);
                    if (stop_) break;
                }
                if (!SendAll(fd, std::string_view(chunk).substr(
                                     0, std::min(chunk.size(), reply.streamBytes - sent))))
                    break;
            }
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace pb::test
