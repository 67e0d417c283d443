#pragma once
// Sharing a screenshot of the course with a brag text: the screenshot into the data folder,
// then the Android share sheet (an intent through the Android bridge) or, on a desktop, what a
// player expects there: the picture kept, the message written beside it and put on the
// clipboard with the game's address, and a notice on screen saying where the picture is.

#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace pb {

class AndroidBridge;
class Application;
class Log;
class ScreenCapture;
class ShareNotice;

/// One per scene (Scene::Service<ShareCtrl>(), or Of). Main thread only.
class ShareCtrl : public SceneService {
  public:
    /// File name of the screenshot in the persistent data folder; every share replaces it.
    static constexpr const char* ScreenshotName = "screenshot2.png";

    explicit ShareCtrl(Scene& scene);
    ShareCtrl(const ShareCtrl&) = delete;
    ShareCtrl& operator=(const ShareCtrl&) = delete;

    static ShareCtrl& Of(Scene& scene) { return scene.Service<ShareCtrl>(); }

    /// Asks for the screen to be written to ScreenshotName at the end of this frame and
    /// remembers the full path. The file is complete only after the frame has ended.
    void MakeScreenShot();
    /// Share(text, ScreenShotPath(), url, "").
    void ShareScreenshotWithText(const std::string& text, const std::string& url);
    /// Shares the picture at `imagePath` with `shareText`: ShareWithIntent on Android,
    /// ShareOnDesktop elsewhere. `subject` is the share sheet's title.
    void Share(const std::string& shareText, const std::string& imagePath, const std::string& url,
               const std::string& subject = "");

    /// The Android share sheet: an ACTION_SEND intent of type image/png carrying the file
    /// address and the text, started through a chooser titled `subject`.
    void ShareWithIntent(const std::string& shareText, const std::string& imagePath,
                         const std::string& subject);
    /// The desktop share: the message (and `url` on its own line) in a text file named like the
    /// picture, message and `url` on the clipboard, and the notice shown. A missing picture
    /// is reported (warning line, and in the notice); the message is still kept.
    void ShareOnDesktop(const std::string& shareText, const std::string& imagePath,
                        const std::string& url);

    /// Full path of the last screenshot; empty before the first.
    const std::string& ScreenShotPath() const { return screenShotPath_; }
    /// The text file ShareOnDesktop writes for a picture at `imagePath`.
    std::string MessagePathFor(const std::string& imagePath) const;

    /// The on-screen notice of desktop shares, held weakly (ShareNotice plugs itself in).
    void SetNotice(std::weak_ptr<ShareNotice> notice) { notice_ = std::move(notice); }
    std::shared_ptr<ShareNotice> Notice() const { return notice_.lock(); }

  private:
    Log& log_;
    Application& app_;
    ScreenCapture& capture_;
    AndroidBridge& bridge_;
    std::string screenShotPath_;
    std::weak_ptr<ShareNotice> notice_;
};

}  // namespace pb
