#pragma once
// The resource store over assets/Resources: assets are named by their path below that folder,
// without extension ("Levels/Hole01", "Settings/Themes/Classic"). Names are checked before any
// file is touched: an absolute name, a "..", a backslash or an empty part is refused with an
// error line, so no name reaches outside the folder.

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class DocumentPrefetch;
class JsonReader;
class Log;
class WorkerPool;

/// A text asset and its name.
struct TextAsset {
    std::string name;
    std::string text;
};

class Resources {
  public:
    /// `assetsDir` holds Resources/ and Scenes/.
    Resources(Log& log, std::string assetsDir);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::string& assetsDir() const { return assetsDir_; }
    std::string resourcesDir() const { return assetsDir_ + "/Resources"; }

    /// Whether a name is acceptable: relative, no "." or ".." part, no empty part, no backslash,
    /// colon or NUL. A refused name is logged as an error.
    bool IsSafeName(std::string_view name) const;
    /// Full path of the asset file with one of `extensions` (".json", ".png"...), tried in
    /// order; nullopt when absent or refused.
    std::optional<std::string> FindFile(std::string_view name,
                                        std::initializer_list<std::string_view> extensions) const;
    /// Text of a ".json" or ".txt" asset; nullopt when absent or refused.
    std::optional<std::string> LoadText(std::string_view name) const;
    /// A ".json" asset, parsed; nullopt when absent or refused. Throws ContentError (naming the
    /// file) when it is not valid JSON.
    std::optional<nlohmann::json> LoadJson(std::string_view name) const;
    /// Names ("Folder/Name") of every asset directly in `folder` with one of `extensions`,
    /// sorted by name; empty when the folder is absent or refused.
    std::vector<std::string> List(std::string_view folder,
                                  std::initializer_list<std::string_view> extensions) const;
    /// Every ".json" or ".txt" asset directly in `folder`, sorted by name.
    std::vector<TextAsset> LoadAllText(std::string_view folder) const;

    /// A file relative to the assets folder (such as "Scenes/Game.json"); same safety rules.
    std::optional<std::string> LoadAssetFile(std::string_view relativePath) const;
    /// The same file parsed, named by `relativePath` in errors; nullopt when absent, refused or
    /// unreadable (reported as LoadAssetFile does). Throws ContentError when it is not valid
    /// JSON. Takes the prefetched document when there is one.
    std::optional<JsonReader> LoadAssetDocument(std::string_view relativePath) const;

    /// Starts reading and parsing every ".json" file directly in `folders` (relative to the
    /// assets folder; refused names are logged and skipped) on `workers`, for
    /// LoadAssetDocument to hand out once each. Called again, it replaces what was prefetched.
    void Prefetch(WorkerPool& workers, const std::vector<std::string>& folders);
    /// Whether LoadAssetDocument has a prefetched document of this file to hand out.
    bool HasPrefetched(std::string_view relativePath) const;
    /// Drops the prefetched documents not asked for (start-up is over).
    void EndPrefetch();
    /// What the prefetch did so far: files posted, handed out, dropped unused.
    struct PrefetchCounts {
        std::size_t posted = 0;
        std::size_t taken = 0;
        std::size_t dropped = 0;
    };
    PrefetchCounts prefetchCounts() const;

    /// Content files larger than this are refused (a level is a few dozen kilobytes).
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    /// Reads a whole regular file of at most `limit` bytes; nullopt when it cannot be read,
    /// is no regular file (a folder, a device such as /dev/zero, also behind a link) or is
    /// larger, with the reason in `error` (naming the file).
    static std::optional<std::string> ReadFile(const std::string& path,
                                               std::string* error = nullptr,
                                               std::size_t limit = kMaxFileBytes);

  private:
    Log& log_;
    std::string assetsDir_;
    // Handing out a document is no change a reader of the store sees.
    mutable std::unique_ptr<DocumentPrefetch> prefetch_;
    PrefetchCounts ended_;  // counts of prefetches replaced or ended
};

}  // namespace pb
