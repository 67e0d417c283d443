// The web build's HTTP client driven from a page, for the browser test: each argument
// "NAME URL [MAXBYTES [TIMEOUT-MS [post]]]" is one request; when all are answered, one line
// per request is printed ("NAME result=ok status=200 bytes=5 type=text/plain body=hello") and
// the program exits.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"

namespace {

struct Probe {
    pb::Log log;
    std::unique_ptr<pb::HttpClient> client = pb::MakeHttpClient(log);
    std::vector<std::string> lines;
    std::size_t expected = 0;
};

void Frame(void* arg) {
    auto* probe = static_cast<Probe*>(arg);
    probe->client->Update();
    if (probe->lines.size() < probe->expected) return;
    for (const std::string& line : probe->lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    emscripten_cancel_main_loop();
    std::unique_ptr<Probe> owned(probe);
    owned.reset();
    emscripten_force_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    auto probe = std::make_unique<Probe>();
    for (int i = 1; i < argc; ++i) {
        std::istringstream words(argv[i]);
        std::string name, url, post;
        std::size_t maxBytes = 64 * 1024;
        long long timeoutMs = 15000;
        words >> name >> url;
        if (!(words >> maxBytes)) maxBytes = 64 * 1024;
        if (!(words >> timeoutMs)) timeoutMs = 15000;
        words >> post;
        pb::HttpRequest request = post == "post" ? pb::HttpRequest::PostJson(url, "{\"probe\":1}")
                                                 : pb::HttpRequest::Get(url, maxBytes);
        request.maxBytes = maxBytes;
        request.totalTimeout = std::chrono::milliseconds(timeoutMs);
        ++probe->expected;
        Probe* p = probe.get();
        p->client->Send(request, [p, name](const pb::HttpResponse& r) {
            std::string body = r.body.size() <= 64 ? r.body : r.body.substr(0, 64);
            p->lines.push_back(name + " result=" + std::string(pb::HttpResultName(r.result)) +
                               " status=" + std::to_string(r.status) +
                               " bytes=" + std::to_string(r.body.size()) + " type=" + r.contentType +
                               " body=" + body);
        });
    }
    emscripten_set_main_loop_arg(Frame, probe.release(), 0, 1);
    return 0;
}
