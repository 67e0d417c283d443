/*
 * Parses whole folders of JSON files as worker jobs and gives each result out at most once. The
 * constructor posts jobs into a map keyed by folder, slash and file name; Take removes an entry
 * before waiting on it, and Drop cancels what remains. Jobs never touch the map.
 */
#include "engine/resources/DocumentPrefetch.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/WorkerPool.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonDocument.h"

namespace pb {

namespace fs = std::filesystem;

DocumentPrefetch::DocumentPrefetch(WorkerPool& workers, const std::string& assetsDir,
                                   const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        std::error_code ec;
        fs::directory_iterator it(fs::path(assetsDir) / folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".json") names.push_back(it->path().filename().string());
        // Directory order differs between file systems; the order by name does not.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string file = folder + "/" + name;
            // A folder listed twice yields the same keys, so its files are posted once.
            if (pending_.contains(file)) continue;
            // Path and name are captured by value: the job can outlive this pass, and file is
            // moved into the map below.
            auto job = workers.Run([path = assetsDir + "/" + file, file]() -> Document {
                // Unreadable: the caller's own read says why.
                std::optional<std::string> text = Resources::ReadFile(path);
                if (!text) return nullptr;
                return JsonDocument::Parse(*text, file);
            });
            pending_.emplace(std::move(file), std::move(job));
            ++posted_;
        }
    }
}

DocumentPrefetch::~DocumentPrefetch() { Drop(); }

std::optional<DocumentPrefetch::Document> DocumentPrefetch::Take(std::string_view relativePath) {
    auto it = pending_.find(std::string(relativePath));
    if (it == pending_.end()) return std::nullopt;
    // Leaves the map before the wait, so a second ask is a miss even if the job throws.
    std::shared_ptr<Pending<Document>> job = std::move(it->second);
    pending_.erase(it);
    ++taken_;
    Document doc;
    try {
        doc = job->Take();
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception&) {
        // Cancelled with its workers (or out of memory there): the caller reads the file.
        return std::nullopt;
    }
    if (!doc) return std::nullopt;
    return doc;
}

// Clearing the map lets the destructor follow an explicit Drop without counting files twice.
void DocumentPrefetch::Drop() {
    for (auto& [file, job] : pending_) job->Cancel();
    dropped_ += pending_.size();
    pending_.clear();
}

}  // namespace pb
