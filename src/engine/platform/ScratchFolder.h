#pragma once
// A private folder under the system's temporary folder, removed again when it goes. Its name
// carries the process id, so folders that a killed run left behind are found and removed by
// the next one: a folder of the same prefix whose process is gone (or, without an id, that is
// older than a day).

#include <filesystem>
#include <string>
#include <string_view>

namespace pb {

class ScratchFolder {
  public:
    /// Creates "<temp>/<prefix><pid>-<random>" after removing stale folders of `prefix`.
    /// Throws std::filesystem::filesystem_error when it cannot be created.
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

    /// Removes the folders of `prefix` in `parent` whose process has ended; returns how many.
    static int RemoveStale(const std::filesystem::path& parent, std::string_view prefix);

  private:
    std::filesystem::path path_;
};

}  // namespace pb
