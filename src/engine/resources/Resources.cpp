#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace pb {

namespace fs = std::filesystem;

Resources::Resources(Log& log, std::string assetsDir) : log_(log), assetsDir_(std::move(assetsDir)) {
    while (assetsDir_.size() > 1 && assetsDir_.back() == '/') assetsDir_.pop_back();
}

bool Resources::IsSafeName(std::string_view name) const {
    bool ok = !name.empty() && name.front() != '/' && name.find('\\') == std::string_view::npos &&
              name.find('\0') == std::string_view::npos && name.find(':') == std::string_view::npos;
    if (ok) {
        size_t start = 0;
        while (start <= name.size()) {
            size_t end = name.find('/', start);
            std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
            if (part.empty() || part == "." || part == "..") {
                ok = false;
                break;
            }
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    if (!ok) log_.Error("resource name refused: \"" + std::string(name) + "\"");
    return ok;
}

std::optional<std::string> Resources::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Resources::FindFile(
    std::string_view name, std::initializer_list<std::string_view> extensions) const {
    if (!IsSafeName(name)) return std::nullopt;
    std::string base = resourcesDir() + "/" + std::string(name);
    for (auto ext : extensions) {
        std::string path = base + std::string(ext);
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    auto path = FindFile(name, {".json", ".txt"});
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

std::vector<std::string> Resources::List(std::string_view folder,
                                         std::initializer_list<std::string_view> extensions) const {
    std::vector<std::string> names;
    if (!IsSafeName(folder)) return names;
    std::error_code ec;
    fs::path dir = fs::path(resourcesDir()) / std::string(folder);
    if (!fs::is_directory(dir, ec)) return names;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        names.push_back(std::string(folder) + "/" + entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::optional<std::string> Resources::LoadAssetFile(std::string_view relativePath) const {
    if (!IsSafeName(relativePath)) return std::nullopt;
    return ReadFile(assetsDir_ + "/" + std::string(relativePath));
}

}  // namespace pb
