/*
 * Checks how leftover scratch folders are told from those in use. RemoveStale reads the process id
 * in a name and spares the folder while that process runs; a name without one is judged by its
 * age. The second test checks that a ScratchFolder removes its own folder when it is destroyed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/platform/ScratchFolder.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

/// The id of a process that has ended.
long EndedPid() {
    pid_t pid = ::fork();
    // _exit ends the child without running the exit handlers it inherited from the test program.
    // The parent then reaps it, so the id no longer names a process.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(ScratchFolder, FoldersOfEndedRunsAreRemovedAndLiveOnesKept) {
    test::TempDir tmp;
    auto make = [&](const std::string& name) {
        fs::create_directories(tmp.path() / name / "prefs");
        std::ofstream(tmp.path() / name / "prefs" / "x") << "x";
        return tmp.path() / name;
    };
    fs::path ended = make("parbounce-lab-" + std::to_string(EndedPid()) + "-17");
    fs::path live = make("parbounce-lab-" + std::to_string(::getpid()) + "-18");
    fs::path oldStyle = make("parbounce-lab-12345678");
    fs::path recentOldStyle = make("parbounce-lab-87654321");
    fs::path other = make("another-app-" + std::to_string(EndedPid()) + "-1");
    // Set after make, since creating entries in the folder would renew its time. The other
    // old-style folder keeps its fresh time and stays.
    fs::last_write_time(oldStyle, fs::file_time_type::clock::now() - std::chrono::hours(48));

    EXPECT_EQ(ScratchFolder::RemoveStale(tmp.path(), "parbounce-lab-"), 2);
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(oldStyle));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(recentOldStyle));
    EXPECT_TRUE(fs::exists(other));
}

TEST(ScratchFolder, ItsFolderCarriesTheProcessIdAndGoesWithIt) {
    fs::path path;
    {
        ScratchFolder folder("parbounce-scratch-test-");
        path = folder.path();
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_TRUE(path.filename().string().starts_with("parbounce-scratch-test-" +
                                                         std::to_string(::getpid()) + "-"));
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace pb
