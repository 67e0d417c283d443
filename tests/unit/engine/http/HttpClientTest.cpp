// The web client against a loopback server started by each test: answers, bodies, POST, and the
// hostile cases (redirects off http, bodies over the cap, servers that never answer).

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"
#include "support/LoopbackHttpServer.h"

namespace pb {
namespace {

using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// Member order matters: the client is built on the log and destroyed before the server and the
// log, so a request still in flight when a test ends is dropped while both exist.
struct HttpFixture : ::testing::Test {
    HttpFixture() { log.SetStderr(false); }
    Log log;
    LoopbackHttpServer server;
    std::unique_ptr<HttpClient> client = MakeHttpClient(log);

    /// Runs the client's Update like the frame loop does until `op` is done (or 10 s).
    HttpResponse Wait(const std::shared_ptr<const HttpOperation>& op) {
        // The limit turns a request that never completes into a failed expectation instead of a
        // hanging test run.
        auto until = std::chrono::steady_clock::now() + 10s;
        while (!op->done() && std::chrono::steady_clock::now() < until) {
            client->Update();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(op->done()) << "no answer within 10 s";
        // Returned by value: the callers' const references extend the life of this copy, so they
        // hold even when the operation itself is gone.
        return op->response();
    }
    // The cap is the largest body the client accepts for this request, in bytes.
    HttpResponse Get(const std::string& url, std::size_t cap = 64 * 1024) {
        return Wait(client->Send(HttpRequest::Get(url, cap)));
    }
};

TEST_F(HttpFixture, GetReturnsTextStatusAndType) {
    server.Route("/pub", Reply::Text("a, b ,c"));
    const HttpResponse& r = Get(server.Url("/pub?output=tsv"));
    EXPECT_EQ(r.result, HttpResult::Ok) << r.Describe();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "a, b ,c");
    EXPECT_EQ(r.contentType, "text/plain");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    // The query goes over the wire as written, though the server finds its route by the path
    // alone.
    EXPECT_EQ(server.Requests()[0].target, "/pub?output=tsv");
    EXPECT_NE(server.Requests()[0].Header("User-Agent").find("Parbounce/"), std::string::npos);
}

TEST_F(HttpFixture, GetKeepsBinaryBytes) {
    // The length is given because the bytes contain zeros; built from the pointer alone, the
    // string would end after "PNG".
    std::string bytes("\x89PNG\0\0\x01\xff", 8);
    server.Route("/img", Reply::Bytes(bytes, "image/png"));
    const HttpResponse& r = Get(server.Url("/img"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, bytes);
    EXPECT_EQ(r.contentType, "image/png");
}

TEST_F(HttpFixture, PostSendsTheJsonBodyAndReportsTheStatus) {
    server.Route("/ok", Reply::Text("", 204));
    server.Route("/fail", Reply::Text("busy", 500));
    std::string json = R"({"events":[{"name":"gameplay","level":3}]})";
    std::string big(200 * 1024, 'a');  // beyond curl's small-body path

    const HttpResponse& ok = Wait(client->Send(HttpRequest::PostJson(server.Url("/ok"), json)));
    // Any answer without a body can still be a success: 204 counts as Ok just as 200 does.
    EXPECT_EQ(ok.result, HttpResult::Ok) << ok.Describe();
    EXPECT_EQ(ok.status, 204);
    const HttpResponse& fail =
        Wait(client->Send(HttpRequest::PostJson(server.Url("/fail"), "[\"" + big + "\"]")));
    // An error status is a failed result, but the status and the body stay readable, so a caller
    // can still see what the server said.
    EXPECT_EQ(fail.result, HttpResult::HttpError);
    EXPECT_EQ(fail.status, 500);
    EXPECT_EQ(fail.body, "busy");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, json);
    // The four extra bytes are the brackets and quotes put around the text: 204800 + 4 = 204804.
    EXPECT_EQ(requests[1].body.size(), big.size() + 4);
}

TEST_F(HttpFixture, FollowsUpToThreeRedirects) {
    server.Route("/r1", Reply::Redirect("/r2"));
    server.Route("/r2", Reply::Redirect("/r3", 301));
    // A full address here, where the others give a bare path, so both forms of redirect are
    // followed.
    server.Route("/r3", Reply::Redirect(server.Url("/end")));
    server.Route("/end", Reply::Text("arrived"));
    server.Route("/r0", Reply::Redirect("/r1"));

    // From /r1 the way is /r2, /r3, /end: three redirects, the most allowed. Starting at /r0 adds
    // a fourth, which fails and hands out no body.
    const HttpResponse& three = Get(server.Url("/r1"));
    EXPECT_EQ(three.result, HttpResult::Ok) << three.Describe();
    EXPECT_EQ(three.body, "arrived");
    EXPECT_EQ(three.finalUrl, server.Url("/end"));

    const HttpResponse& four = Get(server.Url("/r0"));
    EXPECT_EQ(four.result, HttpResult::BadRedirect) << four.Describe();
    EXPECT_TRUE(four.body.empty());
}

// One bad answer and the result it must be reported as; the name shows up in the trace when a case
// fails.
struct HostileCase {
    const char* name;
    Reply reply;
    HttpResult expected;
};

TEST_F(HttpFixture, HostileAnswersFailWithTheirReason) {
    Reply never;
    never.neverAnswer = true;
    Reply endless;
    // 64 MiB against a cap of 4096 bytes: the client has to give up while the body is still coming
    // in.
    endless.streamBytes = 64ull * 1024 * 1024;
    Reply liar = Reply::Text("short");
    // Announces 2^40 bytes but has five to send, so TooLarge must come from the announced length,
    // not from counting what arrives.
    liar.declaredLength = 1ll << 40;
    Reply silent;
    silent.closeSilently = true;
    const HostileCase cases[] = {
        {"redirect to file", Reply::Redirect("file:///etc/passwd"), HttpResult::BadRedirect},
        {"redirect to ftp", Reply::Redirect("ftp://127.0.0.1/x"), HttpResult::BadRedirect},
        {"redirect to itself", Reply::Redirect("/hostile"), HttpResult::BadRedirect},
        {"declared body over the cap", Reply::Text(std::string(5000, 'x')), HttpResult::TooLarge},
        {"streamed body without end", endless, HttpResult::TooLarge},
        {"declared length of a terabyte", liar, HttpResult::TooLarge},
        {"never answers", never, HttpResult::Timeout},
        {"closes without a word", silent, HttpResult::NetworkError},
        {"not found", Reply::Text("gone", 404), HttpResult::HttpError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case takes over the same route, which is also what makes "/hostile" a redirect to
        // itself: it goes round until the redirect limit ends it.
        server.Route("/hostile", c.reply);
        HttpRequest req = HttpRequest::Get(server.Url("/hostile"), 4096);
        // Short, so that the server that never answers costs the test 0.4 s; the bound of 3 s
        // below leaves room for a slow machine.
        req.totalTimeout = 400ms;
        auto start = std::chrono::steady_clock::now();
        const HttpResponse& r = Wait(client->Send(req));
        EXPECT_EQ(r.result, c.expected) << r.Describe();
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
        // The cap holds for failed answers too, whatever part of the body had arrived.
        EXPECT_LE(r.body.size(), 4096u);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
}

// The cap is inclusive: 4096 bytes pass here, while the 5000 bytes of the case above do not.
TEST_F(HttpFixture, BodyExactlyAtTheCapArrives) {
    server.Route("/cap", Reply::Text(std::string(4096, 'y')));
    const HttpResponse& r = Get(server.Url("/cap"), 4096);
    EXPECT_TRUE(r.ok()) << r.Describe();
    EXPECT_EQ(r.body.size(), 4096u);
}

TEST_F(HttpFixture, RefusedRequestsAreNeverSentAndCompleteInUpdate) {
    const std::string port = std::to_string(server.port());
    const char* bad[] = {
        "file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "", "http://",
        "http:///path",       "https://:443/",     "127.0.0.1/pub"};
    for (const char* url : bad) {
        SCOPED_TRACE(url);
        int calls = 0;
        auto op = client->Send(HttpRequest::Get(url), [&](const HttpResponse&) { ++calls; });
        // A caller can rely on this order: it has the operation in hand before its callback can
        // run, even for a request that is refused outright.
        EXPECT_FALSE(op->done()) << "completes in Update, never inside Send";
        // One Update is enough, as a refusal waits for no network.
        client->Update();
        ASSERT_TRUE(op->done());
        EXPECT_EQ(op->response().result, HttpResult::Refused);
        EXPECT_EQ(calls, 1);
    }
    // This address and the one with the extra header point at the running server, so the empty
    // request list at the end shows that they were stopped before sending.
    std::string spaced = "http://127.0.0.1:" + port + "/a b";
    EXPECT_EQ(Get(spaced).result, HttpResult::Refused);
    HttpRequest injected = HttpRequest::Get(server.Url("/x"));
    // The line break would turn one header into two on the wire, so the whole request is refused
    // rather than the header trimmed.
    injected.headers.push_back("X-A: 1\r\nX-Evil: 2");
    EXPECT_EQ(Wait(client->Send(injected)).result, HttpResult::Refused);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpFixture, ConnectionFailuresAreNetworkErrors) {
    int closedPort = 0;
    {
        LoopbackHttpServer gone;
        // Takes a port that was just in use and whose server is gone at the end of the block, so
        // that nothing should be listening there.
        closedPort = gone.port();
    }
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(closedPort) + "/").result,
              HttpResult::NetworkError);
    // TLS against a plain HTTP server: the handshake fails, nothing is read as an answer.
    server.Route("/tls", Reply::Text("plain"));
    const HttpResponse& tls = Get("https://127.0.0.1:" + std::to_string(server.port()) + "/tls");
    EXPECT_EQ(tls.result, HttpResult::NetworkError) << tls.Describe();
    EXPECT_TRUE(tls.body.empty());
}

TEST_F(HttpFixture, SendNeverWaitsForTheNetwork) {
    Reply never;
    never.neverAnswer = true;
    server.Route("/slow", never);
    auto start = std::chrono::steady_clock::now();
    auto op = client->Send(HttpRequest::Get(server.Url("/slow")));
    // The limit covers Send and one Update together: neither may block the frame, even with a
    // server that never answers.
    client->Update();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_FALSE(op->done());
    EXPECT_EQ(client->inFlight(), 1u);
}

TEST_F(HttpFixture, CancelCompletesOnceWithCancelled) {
    Reply never;
    never.neverAnswer = true;
    server.Route("/slow", never);
    int calls = 0;
    // Starts as another result, so Cancelled can only have come from the callback.
    HttpResult seen = HttpResult::Ok;
    auto op = client->Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse& r) {
        ++calls;
        seen = r.result;
    });
    client->Cancel(op->id());
    // Cancelling twice must not complete the request twice.
    client->Cancel(op->id());
    Wait(op);
    // Goes on updating after the request is done, to give a second callback the chance to show up.
    for (int i = 0; i < 20; ++i) {
        client->Update();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, HttpResult::Cancelled);
    EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpFixture, ManyRequestsInFlightEachGetTheirOwnAnswer) {
    for (int i = 0; i < 8; ++i)
        server.Route("/n" + std::to_string(i), Reply::Text(std::to_string(i)));
    std::vector<std::shared_ptr<const HttpOperation>> ops;
    for (int i = 0; i < 8; ++i)
        ops.push_back(client->Send(HttpRequest::Get(server.Url("/n" + std::to_string(i)))));
    // Waiting for one request may complete others on the way; each operation keeps its own answer
    // until it is read, so the order of waiting does not matter.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Wait(ops[i]).body, std::to_string(i));
}

TEST_F(HttpFixture, ACallbackMaySendTheNextRequest) {
    server.Route("/a", Reply::Text("first"));
    server.Route("/b", Reply::Text("second"));
    std::shared_ptr<const HttpOperation> second;
    auto first = client->Send(HttpRequest::Get(server.Url("/a")), [&](const HttpResponse&) {
        // Sends from inside Update, where the callback runs, so the client must accept a new
        // request while it is completing another.
        second = client->Send(HttpRequest::Get(server.Url("/b")));
    });
    Wait(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(Wait(second).body, "second");
}

TEST(HttpClientShutdown, DestroyingTheClientWithRequestsInFlightIsQuickAndMarksThemCancelled) {
    Log log;
    log.SetStderr(false);
    LoopbackHttpServer server;
    Reply never;
    never.neverAnswer = true;
    server.Route("/slow", never);
    auto client = MakeHttpClient(log);
    bool called = false;
    auto op = client->Send(HttpRequest::Get(server.Url("/slow")),
                           [&](const HttpResponse&) { called = true; });
    // Gives the request time to get under way, so that the client is destroyed in the middle of
    // it.
    std::this_thread::sleep_for(50ms);
    auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // The operation is shared with the caller and outlives the client, so it must end up done, or
    // someone polling it would wait forever.
    EXPECT_TRUE(op->done());
    EXPECT_EQ(op->response().result, HttpResult::Cancelled);
    // Destruction skips the callback, since what it refers to may already be going away as well.
    EXPECT_FALSE(called);
}

/// Whether a libcurl is in the process now (without loading one).
bool LibcurlInProcess() {
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}) {
        // RTLD_NOLOAD yields a handle only if the library is already loaded. That handle still
        // counts as a reference, so it is given back at once.
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(handle);
            return true;
        }
    }
    return false;
}

TEST(HttpClientLoading, LibcurlIsLoadedByTheFirstRequestNotBefore) {
    // The check looks at the whole process: if anything had loaded libcurl already, the rest of
    // the test would prove nothing, so it stops here.
    ASSERT_FALSE(LibcurlInProcess()) << "the test program itself links libcurl";
    Log log;
    log.SetStderr(false);
    LoopbackHttpServer server;
    server.Route("/pub", Reply::Text("a"));
    std::unique_ptr<HttpClient> client = MakeHttpClient(log);
    // Long enough for a worker that loads it at once to have done so.
    for (int i = 0; i < 50; ++i) {
        // 50 rounds of 4 ms, about 200 ms in all, with Update called as a frame loop would call
        // it.
        client->Update();
        std::this_thread::sleep_for(4ms);
    }
    EXPECT_FALSE(LibcurlInProcess());

    auto op = client->Send(HttpRequest::Get(server.Url("/pub"), 1024));
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!op->done() && std::chrono::steady_clock::now() < until) {
        client->Update();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(op->done());
    EXPECT_EQ(op->response().result, HttpResult::Ok) << op->response().Describe();
    EXPECT_EQ(op->response().body, "a");
    EXPECT_TRUE(LibcurlInProcess());
}

TEST(HttpClientLoading, AClientNeverAskedAnythingEndsAtOnce) {
    Log log;
    log.SetStderr(false);
    auto start = std::chrono::steady_clock::now();
    {
        std::unique_ptr<HttpClient> client = MakeHttpClient(log);
        client->Update();
    }
    // Ending must not wait on a worker that was never given work, nor load the library just to
    // shut it down.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(LibcurlInProcess());
}

TEST(HttpUrl, AllowedAddresses) {
    EXPECT_TRUE(HttpClient::IsAllowedUrl("https://docs.example.com/pub?output=tsv"));
    // The scheme is matched without regard to case, and a port is allowed.
    EXPECT_TRUE(HttpClient::IsAllowedUrl("HTTP://127.0.0.1:8080/"));
    EXPECT_TRUE(HttpClient::IsAllowedUrl("http://user@host/x"));
    std::string why;
    EXPECT_FALSE(HttpClient::IsAllowedUrl("file:///etc/passwd", &why));
    // The reason names what is accepted, so whoever reads the message learns which schemes work.
    EXPECT_NE(why.find("http"), std::string::npos);
    // A control character is refused, and so are the raw non-ASCII bytes in the next address. A
    // user name before the host was fine above, but the last address has no host after its "@".
    EXPECT_FALSE(HttpClient::IsAllowedUrl("http://host/\x7f"));
    EXPECT_FALSE(HttpClient::IsAllowedUrl("http://h\xc3\xa9st/"));
    EXPECT_FALSE(HttpClient::IsAllowedUrl("http://@/x"));
}

}  // namespace
}  // namespace pb
