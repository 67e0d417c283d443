#pragma once
// Facts about the running app and the few things it asks of the operating system.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Log;

class Application {
  public:
    /// `dataDir` empty: SDL's pref path (throws std::runtime_error when SDL has none). The
    /// data and cache folders are created when missing; a warning line says when they cannot
    /// be.
    /// `openLinks` false (headless): links are logged and recorded but not opened.
    Application(Log& log, std::string dataDir, bool openLinks);

    static std::string_view version();
    /// "Linux", "Windows", "Android", ... as SDL names it.
    static std::string platform();
    static bool isDebugBuild();
    /// The diagonal dots per inch of the first display; 96 when it cannot be told (headless).
    static float screenDpi();

    /// Persistent data folder, ending without a slash.
    const std::string& persistentDataPath() const { return dataDir_; }
    /// Temporary cache folder ("cache" below the data folder), ending without a slash.
    const std::string& temporaryCachePath() const { return cacheDir_; }

    /// Opens an http or https link in the browser. Anything else (file:, javascript:, data:,
    /// a bare path, a link without a host or with spaces or control characters) is refused
    /// with an error line. Returns whether it was handed on.
    bool OpenURL(std::string_view url);
    /// Whether the last link handed on reached a browser: false in runs that open no links
    /// (headless) and when the system had none to open it with.
    bool lastLinkOpened() const { return lastLinkOpened_; }
    /// Every link handed on, in order (what a headless run would have opened).
    const std::vector<std::string>& openedUrls() const { return opened_; }

    /// Copies text to the clipboard (recorded as well, for headless runs).
    void SetClipboardText(const std::string& text);
    const std::string& clipboardText() const { return clipboard_; }

    /// Longest link handed on (browsers and openers differ beyond it).
    static constexpr std::size_t kMaxUrlLength = 2048;

    /// Whether a URL is one OpenURL accepts: "http://" or "https://" (any case), a host without
    /// a user name or password, at most kMaxUrlLength characters, and only printable ASCII
    /// (anything else must be percent-encoded).
    static bool IsSafeUrl(std::string_view url);

  private:
    Log& log_;
    std::string dataDir_;
    std::string cacheDir_;
    bool openLinks_;
    bool lastLinkOpened_ = false;
    std::vector<std::string> opened_;
    std::string clipboard_;
};

}  // namespace pb
