/*
 * Turns checked relative names into paths below the assets folder and reads, lists or parses what
 * is there. Loaders by name go through FindFile, which looks under Resources/ and adds the
 * extension; the asset loaders take a path with its extension from the assets root. Both end in
 * ReadFile, which caps the size. LoadAssetDocument first asks the prefetch, whose counts outlive
 * it in ended_.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/resources/DocumentPrefetch.h"
#include "engine/scene/JsonReader.h"

namespace pb {

namespace fs = std::filesystem;

namespace {

// Walks the name part by part: "Levels/Hole01" gives "Levels", then "Hole01", and passes.
// "Levels/" fails, because the part after the last slash is empty.
bool IsSafe(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        std::string_view part =
            name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace

// Trailing slashes go, so joined paths hold no doubled one; a lone "/" stays as the root.
Resources::Resources(Log& log, std::string assetsDir)
    : log_(log), assetsDir_(std::move(assetsDir)) {
    while (assetsDir_.size() > 1 && assetsDir_.back() == '/') assetsDir_.pop_back();
}

// Defined here, where DocumentPrefetch is a complete type, as the unique_ptr needs to delete it.
Resources::~Resources() = default;

bool Resources::IsSafeName(std::string_view name) const {
    if (IsSafe(name)) return true;
    log_.Error("resource name refused: \"" + std::string(name) + "\"");
    return false;
}

std::optional<std::string> Resources::ReadFile(const std::string& path, std::string* error,
                                               std::size_t limit) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    };
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return fail("no such file");
    // Checked before opening, since a device may never end and opening a pipe can block.
    if (!fs::is_regular_file(status)) return fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be opened");
    // Read in pieces up to the limit: the size a file claims is not trusted (it may grow).
    std::string text;
    char buffer[16384];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the fail bit, yet its bytes count: 40000
        // bytes arrive as 16384, 16384 and 7232.
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each piece, so memory exceeds the limit by one buffer at most; a file of
        // exactly the limit passes.
        if (text.size() > limit)
            return fail("larger than " + std::to_string(limit) + " bytes, the most that is read");
    }
    // Reaching the end sets the eof and fail bits too, so only the bad bit marks a real read
    // error.
    if (in.bad()) return fail("cannot be read");
    return text;
}

std::optional<std::string> Resources::FindFile(
    std::string_view name, std::initializer_list<std::string_view> extensions) const {
    if (!IsSafeName(name)) return std::nullopt;
    std::string base = resourcesDir() + "/" + std::string(name);
    for (auto ext : extensions) {
        // The extension is appended, not replaced, so a name such as "v1.2" keeps its dot part.
        std::string path = base + std::string(ext);
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    auto path = FindFile(name, {".json", ".txt"});
    if (!path) return std::nullopt;
    std::string error;
    auto text = ReadFile(*path, &error);
    if (!text) log_.Error(error);
    return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) const {
    auto path = FindFile(name, {".json"});
    if (!path) return std::nullopt;
    std::string error;
    auto text = ReadFile(*path, &error);
    if (!text) {
        log_.Error(error);
        return std::nullopt;
    }
    return ParseJson(*text, "Resources/" + std::string(name) + ".json");
}

std::vector<std::string> Resources::List(std::string_view folder,
                                         std::initializer_list<std::string_view> extensions) const {
    std::vector<std::string> names;
    if (!IsSafeName(folder)) return names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(resourcesDir()) / std::string(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        names.push_back(std::string(folder) + "/" + it->path().stem().string());
    }
    // Directory order differs between file systems; the order by name does not.
    std::sort(names.begin(), names.end());
    // "A.json" and "A.txt" share the name "Folder/A", which must appear once; unique relies on the
    // sort above.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<TextAsset> Resources::LoadAllText(std::string_view folder) const {
    std::vector<TextAsset> assets;
    for (std::string& name : List(folder, {".json", ".txt"})) {
        auto text = LoadText(name);
        if (!text) {
            log_.Error("resource \"" + name + "\" could not be read");
            continue;
        }
        assets.push_back({std::move(name), std::move(*text)});
    }
    return assets;
}

std::optional<std::string> Resources::LoadAssetFile(std::string_view relativePath) const {
    if (!IsSafeName(relativePath)) return std::nullopt;
    std::string path = assetsDir_ + "/" + std::string(relativePath);
    std::string error;
    auto text = ReadFile(path, &error);
    // A missing file is the caller's to report; anything else is said here, with the reason.
    std::error_code ec;
    if (!text && fs::exists(path, ec)) log_.Error(error);
    return text;
}

std::optional<JsonReader> Resources::LoadAssetDocument(std::string_view relativePath) const {
    // The key must be spelled as the prefetch built it, folder then file name. Each document
    // leaves on its first ask, so later calls read the file again.
    if (prefetch_) {
        if (auto doc = prefetch_->Take(relativePath)) return JsonReader(std::move(*doc));
    }
    auto text = LoadAssetFile(relativePath);
    if (!text) return std::nullopt;
    return JsonReader::Parse(*text, std::string(relativePath));
}

void Resources::Prefetch(WorkerPool& workers, const std::vector<std::string>& folders) {
    // Ends the old prefetch first, so its waiting jobs are cancelled and its counts kept before
    // new ones are posted.
    EndPrefetch();
    std::vector<std::string> safe;
    for (const std::string& folder : folders)
        if (IsSafeName(folder)) safe.push_back(folder);
    prefetch_ = std::make_unique<DocumentPrefetch>(workers, assetsDir_, safe);
}

bool Resources::HasPrefetched(std::string_view relativePath) const {
    return prefetch_ && prefetch_->Has(relativePath);
}

// The order matters: Drop updates the dropped count, and the totals are read while the prefetch
// still exists. They already include ended_, so it is assigned, not added to: with 3 posted before
// and 5 now, it becomes 8.
void Resources::EndPrefetch() {
    if (!prefetch_) return;
    prefetch_->Drop();
    PrefetchCounts now = prefetchCounts();
    prefetch_.reset();
    ended_ = now;
}

Resources::PrefetchCounts Resources::prefetchCounts() const {
    PrefetchCounts counts = ended_;
    if (prefetch_) {
        counts.posted += prefetch_->posted();
        counts.taken += prefetch_->taken();
        counts.dropped += prefetch_->dropped();
    }
    return counts;
}

}  // namespace pb
