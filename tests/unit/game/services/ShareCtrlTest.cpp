/*
 * Checks the share of a screenshot along its two ways: a chain of intent calls on Android, and a
 * picture, a text file and the clipboard on a desktop. The engine runs headless, so the Android
 * way is judged by the calls the bridge records, and the desktop way by the files and state it
 * leaves behind. MakeScreenShot() gives the path at once, but the picture exists only after the
 * next frame, so tests that need the file run a frame in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/services/ShareCtrl.h"
#include "game/services/ShareNotice.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using Arg = AndroidBridge::Arg;
using Kind = AndroidBridge::CallKind;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, so the comparison fails instead of the read.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small engine with a scene that holds nothing but a camera, so the background colour fills the
// picture. The engine is declared before the scene because the scene is built on it and must be
// destroyed first.
struct ShareScene {
    test::HeadlessEngine eng{320, 180};
    Scene scene{*eng};
    Camera* camera;
    ShareScene() {
        GameObject& cam = scene.CreateObject("Camera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
    }
    ShareCtrl& share() { return ShareCtrl::Of(scene); }
    std::string DataPath(const std::string& name) {
        return eng->app().persistentDataPath() + "/" + name;
    }
};

TEST(ShareCtrl, ScreenshotGoesToTheDataFolderAndEveryShareReplacesIt) {
    ShareScene t;
    EXPECT_EQ(t.share().ScreenShotPath(), "");
    std::string expected = t.DataPath("screenshot2.png");

    // Red for the first picture and blue for the second, so a single pixel tells which one the
    // file holds.
    t.camera->SetBackgroundColor({1, 0, 0, 1});
    t.share().MakeScreenShot();
    EXPECT_EQ(t.share().ScreenShotPath(), expected);
    EXPECT_FALSE(fs::exists(expected));  // written at the end of the frame
    ASSERT_TRUE(t.eng->RunFrame(t.scene, nullptr));
    auto first = LoadPng(expected);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->At(5, 5), (Color32{255, 0, 0, 255}));

    t.camera->SetBackgroundColor({0, 0, 1, 1});
    t.share().MakeScreenShot();
    EXPECT_EQ(t.share().ScreenShotPath(), expected);
    ASSERT_TRUE(t.eng->RunFrame(t.scene, nullptr));
    EXPECT_EQ(LoadPng(expected)->At(5, 5), (Color32{0, 0, 255, 255}));
    // Adds 1 for each PNG in the folder; a count of 1 after two screenshots proves that the second
    // replaced the first.
    int pngs = 0;
    for (auto& entry : fs::directory_iterator(t.eng->app().persistentDataPath()))
        pngs += entry.path().extension() == ".png";
    EXPECT_EQ(pngs, 1);
}

// Follows the handles from call to call: the result of one call must turn up as target or argument
// of a later one, so a right method on a wrong object is caught as well.
TEST(ShareCtrl, AndroidShareMakesTheIntentCallsInOrder) {
    ShareScene t;
    AndroidBridge& bridge = t.eng->androidBridge();
    t.share().ShareWithIntent("R 12 H Q", "/data/screenshot2.png", "");
    const auto& calls = bridge.calls();
    // Stops the test on a wrong count, since the fixed indexes below would otherwise reach past
    // the end.
    ASSERT_EQ(calls.size(), 12u);

    const std::string intentClass = "android.content.Intent";
    const auto& newIntent = calls[0];
    EXPECT_EQ(newIntent.kind, Kind::NewObject);
    EXPECT_EQ(newIntent.className, intentClass);
    EXPECT_TRUE(newIntent.args.empty());
    int intent = newIntent.result;

    // Checks the read of a static Intent field and returns its handle, for the call that has to
    // use it.
    auto expectStatic = [&](size_t i, const std::string& field) {
        EXPECT_EQ(calls[i].kind, Kind::GetStatic) << i;
        EXPECT_EQ(calls[i].className, intentClass) << i;
        EXPECT_EQ(calls[i].member, field) << i;
        return calls[i].result;
    };
    // Checks a method call on the object whose handle is target, with its exact arguments.
    auto expectCall = [&](size_t i, int target, const std::string& method, std::vector<Arg> args) {
        EXPECT_EQ(calls[i].kind, Kind::Call) << i;
        EXPECT_EQ(calls[i].target, target) << i;
        EXPECT_EQ(calls[i].member, method) << i;
        EXPECT_EQ(calls[i].args, args) << i;
    };

    int actionSend = expectStatic(1, "ACTION_SEND");
    expectCall(2, intent, "setAction", {Arg::Object(actionSend)});
    EXPECT_EQ(calls[3].kind, Kind::CallStatic);
    EXPECT_EQ(calls[3].className, "android.net.Uri");
    EXPECT_EQ(calls[3].member, "parse");
    EXPECT_EQ(calls[3].args, std::vector<Arg>{Arg::Text("file:///data/screenshot2.png")});
    int uri = calls[3].result;
    int extraStream = expectStatic(4, "EXTRA_STREAM");
    expectCall(5, intent, "putExtra", {Arg::Object(extraStream), Arg::Object(uri)});
    expectCall(6, intent, "setType", {Arg::Text("image/png")});
    int extraText = expectStatic(7, "EXTRA_TEXT");
    expectCall(8, intent, "putExtra", {Arg::Object(extraText), Arg::Text("R 12 H Q")});
    EXPECT_EQ(calls[9].kind, Kind::CurrentActivity);
    int activity = calls[9].result;
    EXPECT_EQ(calls[10].kind, Kind::CallStatic);
    EXPECT_EQ(calls[10].className, intentClass);
    EXPECT_EQ(calls[10].member, "createChooser");
    EXPECT_EQ(calls[10].args, (std::vector<Arg>{Arg::Object(intent), Arg::Text("")}));
    int chooser = calls[10].result;
    expectCall(11, activity, "startActivity", {Arg::Object(chooser)});
    // Every handle names a different object.
    std::set<int> ids;
    for (const auto& c : calls) ids.insert(c.result);
    EXPECT_EQ(ids.size(), calls.size());
}

// With no screenshot taken the path is empty, and the share goes ahead with the prefix alone.
// Index 3 is the Uri.parse call, as in the test above.
TEST(ShareCtrl, ShareBeforeAnyScreenshotPassesTheBareFileAddress) {
    ShareScene t;
    t.share().ShareWithIntent("text", t.share().ScreenShotPath(), "");
    const auto& calls = t.eng->androidBridge().calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[3].args, std::vector<Arg>{Arg::Text("file://")});
}

/// A notice object as the scene has it: the component on an active holder, the panel (with
/// its text) as the holder's first child.
ShareNotice& AddNotice(Scene& scene) {
    GameObject& holder = scene.CreateObject("ShareNotice");
    GameObject& panel = scene.CreateObject("Panel", &holder.transform());
    panel.AddComponent<Text>();
    // The panel starts hidden, so finding it active later proves that the share showed it.
    panel.SetActive(false);
    ShareNotice& notice = holder.AddComponent<ShareNotice>();
    // A short showing time lets the test wait it out in a few dozen frames.
    notice.seconds = 0.5f;
    return notice;
}

TEST(ShareCtrl, DesktopShareKeepsThePictureWritesTheMessageAndCopiesIt) {
    ShareScene t;
    ShareNotice& notice = AddNotice(t.scene);
    GameObject& panel = notice.transform().GetChild(0).gameObject();
    LogCapture log(t.eng->log());

    t.share().MakeScreenShot();
    ASSERT_TRUE(t.eng->RunFrame(t.scene, nullptr));
    std::string picture = t.DataPath("screenshot2.png");
    t.share().ShareOnDesktop("R 7 H Q", t.share().ScreenShotPath(), "https://example.com/game");

    EXPECT_TRUE(fs::exists(picture));
    // The text file has the name of the picture with another extension and puts message and link
    // on separate lines; the clipboard joins them with a space.
    EXPECT_EQ(ReadFile(t.DataPath("screenshot2.txt")), "R 7 H Q\nhttps://example.com/game\n");
    EXPECT_EQ(t.eng->app().clipboardText(), "R 7 H Q https://example.com/game");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(t.eng->androidBridge().calls().empty());

    ASSERT_TRUE(notice.isShown());
    EXPECT_TRUE(panel.activeSelf());
    const std::string& shown = panel.GetComponent<Text>()->text();
    EXPECT_NE(shown.find(picture), std::string::npos) << shown;
    EXPECT_NE(shown.find("clipboard"), std::string::npos) << shown;

    // It goes away by itself (0.5 s at 1/60 s a frame), also while game time stands still.
    t.eng->time().SetTimeScale(0);
    // 40 frames are about 0.67 s, past the 0.5 s set in AddNotice. With the time scale at 0, the
    // notice must count time that is not scaled.
    for (int i = 0; i < 40; ++i) t.eng->RunFrame(t.scene, nullptr);
    EXPECT_FALSE(notice.isShown());
    EXPECT_FALSE(panel.activeSelf());
}

TEST(ShareCtrl, DesktopShareWithoutAPictureSaysSoAndStillKeepsTheMessage) {
    ShareScene t;
    ShareNotice& notice = AddNotice(t.scene);
    LogCapture log(t.eng->log());
    // No MakeScreenShot() comes before this, so there is no picture to keep.
    t.share().ShareScreenshotWithText("message", "");

    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no screenshot"));
    // Without a link there is neither a second line in the file nor a trailing space on the
    // clipboard.
    EXPECT_EQ(ReadFile(t.DataPath("screenshot2.txt")), "message\n");
    EXPECT_EQ(t.eng->app().clipboardText(), "message");
    ASSERT_TRUE(notice.isShown());
    const std::string& shown =
        notice.transform().GetChild(0).gameObject().GetComponent<Text>()->text();
    EXPECT_NE(shown.find("No screenshot"), std::string::npos) << shown;
}

// Goes in through the general Share call, which has to pick the way itself; an empty bridge shows
// that it did not take the Android one.
TEST(ShareCtrl, ShareOnThisMachineTakesTheDesktopWay) {
    ShareScene t;
    t.share().Share("hello", "", "https://example.com", "");
    EXPECT_TRUE(t.eng->androidBridge().calls().empty());
    EXPECT_EQ(t.eng->app().clipboardText(), "hello https://example.com");
}

}  // namespace
}  // namespace pb
