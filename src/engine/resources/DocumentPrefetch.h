#pragma once
// Content files read and parsed on the loading workers ahead of need. Told which asset folders
// the start-up will read (while the main thread still waits for the window), it posts one job
// per ".json" file in them, in folder order and then by name; a loader that asks for one of
// those files later takes its document instead of reading and parsing it itself.
//
// Each document is handed out once: a second ask, or one for a file it was not told about,
// is a miss and the caller reads the file its own way. A file that cannot be read is a miss
// too, so the caller's own read reports it as always; a file that is no valid JSON throws the
// parser's ContentError, naming the file as the caller's own parse would. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pb {

class JsonDocument;
class WorkerPool;
template <typename T>
class Pending;

class DocumentPrefetch {
  public:
    /// A parsed document; null when the file could not be read.
    using Document = std::shared_ptr<const JsonDocument>;

    /// Posts the jobs for every ".json" file directly in each of `folders` (relative to
    /// `assetsDir`, checked as resource names are by the caller). Documents are named by their
    /// path relative to `assetsDir` ("Scenes/Game.json").
    DocumentPrefetch(WorkerPool& workers, const std::string& assetsDir,
                     const std::vector<std::string>& folders);
    /// Jobs not started yet are cancelled; documents not taken are dropped.
    ~DocumentPrefetch();
    DocumentPrefetch(const DocumentPrefetch&) = delete;
    DocumentPrefetch& operator=(const DocumentPrefetch&) = delete;

    /// The document of `relativePath`: waited for when a worker is parsing it, parsed here when
    /// none has started it. Nullopt on a miss (see above; a job cancelled with its workers is
    /// one too). Throws the file's ContentError.
    std::optional<Document> Take(std::string_view relativePath);
    /// Whether Take would hand out a document (or its error) for `relativePath`.
    bool Has(std::string_view relativePath) const {
        return pending_.contains(std::string(relativePath));
    }
    /// Drops every document not taken (cancelling the jobs not started): start-up is over.
    void Drop();

    /// Files posted, documents handed out (including those that failed), files dropped unused.
    std::size_t posted() const { return posted_; }
    std::size_t taken() const { return taken_; }
    std::size_t dropped() const { return dropped_; }

  private:
    std::unordered_map<std::string, std::shared_ptr<Pending<Document>>> pending_;
    std::size_t posted_ = 0;
    std::size_t taken_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace pb
