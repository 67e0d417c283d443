/*
 * Gives tests a folder of their own and an engine without a window that writes into it, with a
 * fixed seed in HeadlessOptions so that runs can be repeated.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace pb::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("parbounce-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineOptions HeadlessOptions(const TempDir& data, int width, int height) {
    EngineOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.dataDir = data.str();
    o.seed = 1234;
    return o;
}

// data is declared before engine, so the folder exists first and outlives the engine.
HeadlessEngine::HeadlessEngine(int width, int height)
    : engine(std::make_unique<Engine>(HeadlessOptions(data, width, height))) {}

HeadlessEngine::HeadlessEngine(EngineOptions options) {
    // A folder chosen by the test is kept; headless is forced either way.
    if (options.dataDir.empty()) options.dataDir = data.str();
    options.headless = true;
    engine = std::make_unique<Engine>(std::move(options));
}

std::filesystem::path OutputDir() { return PARBOUNCE_TEST_OUTPUT; }
std::filesystem::path FixturesDir() { return PARBOUNCE_TEST_FIXTURES; }

}  // namespace pb::test
