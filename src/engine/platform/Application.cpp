#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/Log.h"

namespace pb {

namespace fs = std::filesystem;

Application::Application(Log& log, std::string dataDir, bool openLinks)
    : log_(log), dataDir_(std::move(dataDir)), openLinks_(openLinks) {
    if (dataDir_.empty()) {
        char* pref = SDL_GetPrefPath("Parbounce", "Parbounce");
        if (!pref) throw std::runtime_error(std::string("no data folder: ") + SDL_GetError());
        dataDir_ = pref;
        SDL_free(pref);
    }
    while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (!fs::is_directory(dataDir_))
        throw std::runtime_error("cannot create the data folder " + dataDir_);
}

std::string_view Application::version() { return PARBOUNCE_VERSION; }

std::string Application::platform() { return SDL_GetPlatform(); }

bool Application::isDebugBuild() {
#ifdef PARBOUNCE_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

std::string Application::temporaryCachePath() const {
    std::string path = dataDir_ + "/cache";
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

bool Application::IsSafeUrl(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//" || rest.size() <= 2) return false;
    // No control characters or spaces: they could be read as further arguments by an opener.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

bool Application::OpenURL(std::string_view url) {
    if (!IsSafeUrl(url)) {
        log_.Error("OpenURL refused a link that is not http or https: " + std::string(url));
        return false;
    }
    opened_.emplace_back(url);
    if (!openLinks_) {
        log_.Debug("OpenURL (not opened in this run): " + std::string(url));
        return true;
    }
    if (SDL_OpenURL(opened_.back().c_str()) != 0) {
        log_.Warning("OpenURL could not open " + opened_.back() + ": " + SDL_GetError());
    }
    return true;
}

void Application::SetClipboardText(const std::string& text) {
    clipboard_ = text;
    if (openLinks_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

}  // namespace pb
