/*
 * Gives a run its own folder under the system's temporary directory and deletes it on destruction.
 * A killed run leaves its folder behind, so the constructor first sweeps those with the same
 * prefix, using the process id in the name to tell whether the owner still runs.
 */
#include "engine/platform/ScratchFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <random>

namespace pb {

namespace fs = std::filesystem;

namespace {

bool ProcessGone(long pid) {
    // kill takes zero and negative ids as process groups, so they are not probed.
    if (pid <= 0) return false;
    // EPERM: it lives, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool OlderThanADay(const fs::path& path) {
    std::error_code ec;
    fs::file_time_type written = fs::last_write_time(path, ec);
    return !ec && fs::file_time_type::clock::now() - written > std::chrono::hours(24);
}

}  // namespace

int ScratchFolder::RemoveStale(const fs::path& parent, std::string_view prefix) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::error_code typeError;
        // is_directory follows links, so links need their own test to be left alone.
        if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        long pid = 0;
        // With prefix "run-", "run-123-45" leaves "123-45": 123 is read and '-' must follow. Other
        // names are judged by age.
        auto [end_, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        bool hasPid = err == std::errc() && end_ != rest.data() &&
                      end_ < rest.data() + rest.size() && *end_ == '-';
        bool stale = hasPid ? ProcessGone(pid) : OlderThanADay(it->path());
        if (!stale) continue;
        std::error_code removeError;
        if (fs::remove_all(it->path(), removeError) > 0 && !removeError) ++removed;
    }
    return removed;
}

ScratchFolder::ScratchFolder(std::string_view prefix) {
    fs::path parent = fs::temp_directory_path();
    RemoveStale(parent, prefix);
    std::random_device rd;
    path_ =
        parent / (std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace pb
