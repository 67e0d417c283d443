/*
 * Checks how GraphicsDriverPreload decides whether a driver is wanted, which files it tries, and
 * what it then loads. Candidates and Wanted are tested as plain tables of inputs and results. Load
 * and Start run against real files: the fixture copies a small test library to the paths where a
 * driver or GL library would be, and then asks the dynamic loader whether that copy is in the
 * process.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/WorkerPool.h"
#include "engine/render/GraphicsDriverPreload.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using Answer = int (*)();

// Folders of the drivers path hold the driver directly, while a library's folder holds it under
// dri. So "/usr/lib/x/dri" in the path and the library folder "/usr/lib/x" name the same file,
// which is listed once.
TEST(GraphicsDriverPreload, TriesTheDriversPathThenTheFolderBesideTheGlLibrary) {
    struct Case {
        const char* what;
        const char* driversPath;
        std::vector<std::string> libraryFolders;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"nothing set", "", {}, {}},
        {"only the library's folder", "", {"/usr/lib/x"}, {"/usr/lib/x/dri/swrast_dri.so"}},
        {"a folder given with its slash", "", {"/usr/lib/x/"}, {"/usr/lib/x/dri/swrast_dri.so"}},
        {"the drivers path first, in its order, empty entries skipped",
         "/a::/b/:",
         {"/usr/lib/x", ""},
         {"/a/swrast_dri.so", "/b/swrast_dri.so", "/usr/lib/x/dri/swrast_dri.so"}},
        {"a folder named twice is tried once",
         "/usr/lib/x/dri",
         {"/usr/lib/x"},
         {"/usr/lib/x/dri/swrast_dri.so"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GraphicsDriverPreload::Candidates(c.driversPath, c.libraryFolders), c.files);
    }
}

// A null render hint leaves the choice open and still counts as wanted under x11; a missing or
// empty video driver name does not.
TEST(GraphicsDriverPreload, WantedOnlyForAVideoDriverThatDrawsWithOpenGl) {
    struct Case {
        const char* video;
        const char* render;
        bool wanted;
    };
    const Case cases[] = {
        {"x11", nullptr, true},     {"wayland", "opengl", true}, {"x11", "opengles2", true},
        {"x11", "software", false}, {"dummy", nullptr, false},   {"offscreen", nullptr, false},
        {nullptr, nullptr, false},  {"", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video ? c.video : "(none)") + " / " +
                     (c.render ? c.render : "(no hint)"));
        EXPECT_EQ(GraphicsDriverPreload::Wanted(c.video, c.render), c.wanted);
    }
}

// gtest builds a new fixture for each test, so each has its own temporary folder.
class GraphicsDriverFolders : public ::testing::Test {
  protected:
    /// A copy of the test library at `relative` inside the temporary folder.
    std::string Library(const std::string& relative) {
        fs::path file = fs::path(dir.str()) / relative;
        fs::create_directories(file.parent_path());
        // A copy rather than a link: the loader recognises a file it already has by its identity
        // on disk, so links to one library would all seem loaded together. copy_file throws if the
        // target exists, so a test must use each relative path once.
        fs::copy_file(PARBOUNCE_TEST_PLUGIN, file);
        return file.string();
    }
    static bool Loaded(const std::string& file) {
        // RTLD_NOLOAD gives a handle only if the file is already in the process, so asking does
        // not load it.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) return false;
        auto answer = reinterpret_cast<Answer>(dlsym(handle, "pb_test_plugin_answer"));
        bool ok = answer && answer() == 42;
        dlclose(handle);  // the reference RTLD_NOLOAD took
        return ok;
    }
    test::TempDir dir;
};

TEST_F(GraphicsDriverFolders, TheFirstFolderWithALoadableDriverIsLoaded) {
    // A file of the driver's name that is no library is passed over.
    fs::create_directories(fs::path(dir.str()) / "broken");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(fs::path(dir.str()) / "broken" / "swrast_dri.so") << "not a library";
    const std::string driver = Library("good/swrast_dri.so");
    const std::string path = dir.str() + "/missing:" + dir.str() + "/broken:" + dir.str() + "/good";
    // Shows that the later success comes from Load and not from an earlier load of this copy.
    ASSERT_FALSE(Loaded(driver));
    EXPECT_EQ(GraphicsDriverPreload::Load(path, {}), driver);
    EXPECT_TRUE(Loaded(driver)) << "the driver is not loaded";
}

TEST_F(GraphicsDriverFolders, TheDriverBesideTheFirstGlLibraryThatLoads) {
    // This path is the second name given to Load; the first is not found, so the driver is looked
    // for in lib/dri.
    const std::string gl = Library("lib/libparbounce-gl.so");
    const std::string driver = Library("lib/dri/swrast_dri.so");
    const std::string other = Library("other/dri/swrast_dri.so");
    // Only the first library found is looked beside: the one after it is not loaded.
    EXPECT_EQ(
        GraphicsDriverPreload::Load("", {"libparbounce-absent.so.0", gl.c_str(),
                                         (dir.str() + "/other/libparbounce-absent.so").c_str()}),
        driver);
    // The GL library stays loaded after Load returns, along with the driver.
    EXPECT_TRUE(Loaded(gl));
    EXPECT_TRUE(Loaded(driver));
    EXPECT_FALSE(Loaded(other));
}

TEST_F(GraphicsDriverFolders, NothingIsLoadedWhereNoDriverIsInstalled) {
    // An empty result means that no driver was loaded, whether the places tried held none or there
    // was nothing to try.
    EXPECT_EQ(GraphicsDriverPreload::Load(dir.str() + "/none", {"libparbounce-absent.so.0"}), "");
    EXPECT_EQ(GraphicsDriverPreload::Load("", {}), "");
}

TEST_F(GraphicsDriverFolders, StartedOnAWorkerWithTheDriversPathOfTheEnvironment) {
    const std::string driver = Library("env/swrast_dri.so");
    const char* before = std::getenv("LIBGL_DRIVERS_PATH");
    // Copied because setenv may invalidate the text getenv pointed to; afterwards before is only
    // tested for null.
    const std::string saved = before ? before : "";
    WorkerPool workers(1);
    // The only worker is kept busy, so the job runs after the environment changed again.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> busy{false};
    // busy is set from inside the job, so the loop below ends once the worker is really held and
    // cannot pick up the preload first.
    auto blocker = workers.Run([&busy, released] {
        busy = true;
        released.wait();
        return 0;
    });
    while (!busy) std::this_thread::yield();
    ASSERT_EQ(setenv("LIBGL_DRIVERS_PATH", (dir.str() + "/env").c_str(), 1), 0);
    auto pending = GraphicsDriverPreload::Start(workers);
    // A variable that was not set is removed again, since an empty value would not be the same
    // state.
    if (before)
        setenv("LIBGL_DRIVERS_PATH", saved.c_str(), 1);
    else
        unsetenv("LIBGL_DRIVERS_PATH");
    // Read when started, not when run.
    EXPECT_EQ(pending->Take(), driver);
    EXPECT_TRUE(Loaded(driver));
    // Released after the preload's Take has returned, so that result was obtained while the pool's
    // one worker was still held.
    release.set_value();
    EXPECT_EQ(blocker->Take(), 0);
}

}  // namespace
}  // namespace pb
