#pragma once
// Shared helpers of the tests: temporary folders and a headless engine.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace pb::test {

/// A fresh folder removed again at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

/// Options of a headless engine over the shipped assets and a temporary data folder.
EngineOptions HeadlessOptions(const TempDir& data, int width = 1280, int height = 720);

/// A headless engine with its own temporary data folder.
struct HeadlessEngine {
    explicit HeadlessEngine(int width = 1280, int height = 720);
    explicit HeadlessEngine(EngineOptions options);
    TempDir data;
    std::unique_ptr<Engine> engine;
    Engine& operator*() { return *engine; }
    Engine* operator->() { return engine.get(); }
};

/// Folder for test artefacts (screenshots) kept after the run.
std::filesystem::path OutputDir();
/// Folder of committed test fixtures.
std::filesystem::path FixturesDir();

}  // namespace pb::test
