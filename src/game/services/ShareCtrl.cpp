/*
 * Takes a screenshot and shares it with a message. MakeScreenShot asks for the capture and
 * remembers the path, ShareScreenshotWithText passes that path on, and Share picks the Android
 * intent or the desktop route. Because the picture is written at the end of the frame, the share
 * has to come in a later frame than the capture request.
 */
#include "game/services/ShareCtrl.h"

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/ScreenCapture.h"
#include "game/services/ShareNotice.h"

namespace pb {

namespace fs = std::filesystem;

namespace {
constexpr const char* kIntent = "android.content.Intent";
}  // namespace

// The engine's parts are kept as references, so the engine must outlive this service.
ShareCtrl::ShareCtrl(Scene& scene)
    : log_(scene.engine().log()),
      app_(scene.engine().app()),
      capture_(scene.engine().screenCapture()),
      bridge_(scene.engine().androidBridge()) {}

void ShareCtrl::MakeScreenShot() {
    // The remembered path and the bare name given to the capture must mean the same file, so both
    // come from ScreenshotName.
    screenShotPath_ = app_.persistentDataPath() + "/" + ScreenshotName;
    capture_.CaptureScreenshot(ScreenshotName);
}

void ShareCtrl::ShareScreenshotWithText(const std::string& text, const std::string& url) {
    Share(text, screenShotPath_, url, "");
}

void ShareCtrl::Share(const std::string& shareText, const std::string& imagePath,
                      const std::string& url, const std::string& subject) {
    // Only the desktop route receives `url`, and only the Android route receives `subject`.
    if (Application::platform() == "Android") {
        ShareWithIntent(shareText, imagePath, subject);
    } else {
        ShareOnDesktop(shareText, imagePath, url);
    }
}

void ShareCtrl::ShareWithIntent(const std::string& shareText, const std::string& imagePath,
                                const std::string& subject) {
    using Arg = AndroidBridge::Arg;
    AndroidBridge& b = bridge_;
    AndroidBridge::ObjectId intent = b.NewObject(kIntent);
    b.Call(intent, "setAction", {Arg::Object(b.GetStatic(kIntent, "ACTION_SEND"))});
    AndroidBridge::ObjectId uri =
        b.CallStatic("android.net.Uri", "parse", {Arg::Text("file://" + imagePath)});
    b.Call(intent, "putExtra",
           {Arg::Object(b.GetStatic(kIntent, "EXTRA_STREAM")), Arg::Object(uri)});
    b.Call(intent, "setType", {Arg::Text("image/png")});
    b.Call(intent, "putExtra",
           {Arg::Object(b.GetStatic(kIntent, "EXTRA_TEXT")), Arg::Text(shareText)});
    // The chooser wraps the finished intent, so action, picture, type and text are set before it
    // is created.
    AndroidBridge::ObjectId activity = b.CurrentActivity();
    AndroidBridge::ObjectId chooser =
        b.CallStatic(kIntent, "createChooser", {Arg::Object(intent), Arg::Text(subject)});
    b.Call(activity, "startActivity", {Arg::Object(chooser)});
    // The bridge calls above run in either case; this test only reports that they had no effect.
    if (!b.available())
        log_.Warning("Share: no Java VM in this build; the share intent was not sent");
}

std::string ShareCtrl::MessagePathFor(const std::string& imagePath) const {
    // An empty image path falls back to the standard screenshot, giving "screenshot2.txt" in the
    // data folder.
    fs::path image = imagePath.empty() ? fs::path(app_.persistentDataPath()) / ScreenshotName
                                       : fs::path(imagePath);
    return image.replace_extension(".txt").string();
}

void ShareCtrl::ShareOnDesktop(const std::string& shareText, const std::string& imagePath,
                               const std::string& url) {
    std::error_code ec;
    // The error_code overload doesn't throw: a missing or unreadable path just counts as no
    // picture.
    bool havePicture = !imagePath.empty() && fs::is_regular_file(imagePath, ec);
    if (!havePicture)
        log_.Warning("Share: no screenshot at \"" + imagePath + "\"; only the message is kept");

    std::string messagePath = MessagePathFor(imagePath);
    {
        std::ofstream out(messagePath, std::ios::binary | std::ios::trunc);
        out << shareText << '\n';
        if (!url.empty()) out << url << '\n';
        // Closing before the test flushes the buffer, so one check covers failures to open, write
        // and flush. A failure is only logged; clipboard and notice still follow.
        out.close();
        if (!out) log_.Error("Share: cannot write the message to " + messagePath);
    }

    app_.SetClipboardText(url.empty() ? shareText : shareText + " " + url);
    log_.Debug("Share: picture " + (havePicture ? imagePath : std::string("(none)")) +
               ", message in " + messagePath + ", message and link copied to the clipboard");

    // With no live notice in the scene, the share ends silently here.
    if (auto notice = notice_.lock()) {
        notice->Show(havePicture ? "Screenshot saved to\n" + imagePath +
                                       "\nMessage and link copied to the clipboard"
                                 : std::string("No screenshot was saved\nMessage and link "
                                               "copied to the clipboard"));
    }
}

}  // namespace pb
