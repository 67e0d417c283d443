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
    cacheDir_ = dataDir_ + "/cache";
    // A folder that cannot be made (read-only media, a file in its place) does not stop the
    // game: the store then plays with what it can read and says that progress is not saved.
    for (const std::string& dir : {dataDir_, cacheDir_}) {
        std::error_code made, checked;
        fs::create_directories(dir, made);
        if (!fs::is_directory(dir, checked))
            log_.Warning("the folder " + dir + " cannot be created" +
                         (made ? " (" + made.message() + ")" : std::string()));
    }
}

std::string_view Application::version() { return PARBOUNCE_VERSION; }

std::string Application::platform() { return SDL_GetPlatform(); }

float Application::screenDpi() {
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 96.0f;
    return ddpi;
}

bool Application::isDebugBuild() {
#ifdef PARBOUNCE_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

bool Application::IsSafeUrl(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return false;
    std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (host.empty() || host.front() == ':') return false;
    // No user name or password: a link can dress "https://bank.example@evil.example" up as
    // another site, and credentials do not belong in a link handed to a browser.
    if (host.find('@') != std::string_view::npos) return false;
    // No spaces or control characters: an opener could split the link into more arguments.
    return std::all_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

bool Application::OpenURL(std::string_view url) {
    if (!IsSafeUrl(url)) {
        // Shown with control characters replaced, so the log line stays one line.
        std::string shown(url);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        if (shown.size() > 200)
            shown = shown.substr(0, 200) + "... (" + std::to_string(url.size()) + " characters)";
        log_.Error("OpenURL refused \"" + shown +
                   "\": only http and https links with a host, without a user name or password, "
                   "spaces or control characters, of at most " +
                   std::to_string(kMaxUrlLength) + " characters, are opened");
        return false;
    }
    opened_.emplace_back(url);
    lastLinkOpened_ = false;
    if (!openLinks_) {
        log_.Debug("OpenURL (not opened in this run): " + std::string(url));
        return true;
    }
    if (SDL_OpenURL(opened_.back().c_str()) != 0) {
        log_.Warning("OpenURL could not open " + opened_.back() + ": " + SDL_GetError());
        return true;
    }
    lastLinkOpened_ = true;
    return true;
}

void Application::SetClipboardText(const std::string& text) {
    clipboard_ = text;
    if (openLinks_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

}  // namespace pb
