#pragma once
// The resource store over assets/Resources: assets are named by their path below that folder,
// without extension ("Levels/Hole01", "Settings/Themes/Classic").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Log;

class Resources {
public:
    /// `assetsDir` holds Resources/ and Scenes/.
    Resources(Log& log, std::string assetsDir);

    const std::string& assetsDir() const { return assetsDir_; }
    std::string resourcesDir() const { return assetsDir_ + "/Resources"; }

    /// Whether a name is acceptable: relative, no "..", no backslash, no empty part, not
    /// escaping the root. A refused name is logged as an error.
    bool IsSafeName(std::string_view name) const;
    /// Full path of the asset file with one of `extensions` (".json", ".png"...), tried in
    /// order; nullopt when absent or refused.
    std::optional<std::string> FindFile(std::string_view name,
                                        std::initializer_list<std::string_view> extensions) const;
    /// Text of a ".json" or ".txt" asset; nullopt when absent or refused.
    std::optional<std::string> LoadText(std::string_view name) const;
    /// Names ("Folder/Name") of every asset directly in `folder` with one of `extensions`,
    /// sorted by name; empty when the folder is absent or refused.
    std::vector<std::string> List(std::string_view folder,
                                  std::initializer_list<std::string_view> extensions) const;

    /// A file relative to the assets folder (such as "Scenes/Game.json"); same safety rules.
    std::optional<std::string> LoadAssetFile(std::string_view relativePath) const;

    /// Reads a whole file; nullopt when it cannot be read.
    static std::optional<std::string> ReadFile(const std::string& path);

private:
    Log& log_;
    std::string assetsDir_;
};

}  // namespace pb
