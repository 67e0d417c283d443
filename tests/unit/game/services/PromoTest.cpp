// The poster's layout rule, the share when the social app is missing or present, the Android
// plug-ins through the bridge, and the maker's store listing.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/NativeDialog.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/services/Facebookmanager.h"
#include "game/services/FbShareManager.h"
#include "game/services/MarketingScript.h"
#include "game/services/SharePlugins.h"
#include "unit/game/services/AdsGame.h"

namespace pb {
namespace {

using test::AdsGame;

// Turns a wanted diagonal in inches into the dpi that produces it: 1920 x 1080 has a diagonal of
// about 2203 pixels, so 7 inches needs about 315 dpi. This lets the cases below be written in
// inches although LayoutValue takes dpi.
float DpiFor(int w, int h, float inches) { return std::sqrt(float(w * w + h * h)) / inches; }

struct LayoutCase {
    int width, height;
    float inches;
    float layout;
};

// The ratio r in the table is long side to short side in whole numbers: 1920/1080 is 1.78 and
// counts as 1, 2340/1080 is 2.17 and counts as 2. Size matters only at ratio 1, where 7 inches
// gives -2350 and 6 inches gives -1900.
TEST(MarketingScript, TheLayoutValueFollowsTheScreensShapeAndSize) {
    const LayoutCase cases[] = {
        {1920, 1080, 7.0f, -2350},                              // r = 1, a large screen
        {1080, 1920, 7.0f, -2350},                              // the same held upright
        {1920, 1080, 6.0f, -1900},                              // r = 1, but small
        {2340, 1080, 7.0f, -1900},                              // r = 2 whatever its size
        {2340, 1080, 12.0f, -1900}, {2048, 1536, 9.7f, -2350},  // 4:3 tablet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(
            MarketingScript::LayoutValue(c.width, c.height, DpiFor(c.width, c.height, c.inches)),
            c.layout);
    }
}

TEST(MarketingScript, TheContentTakesItsWidthTwoSecondsAfterTheScreenIsMade) {
    AdsGame::Options o;
    o.width = 960;
    o.height = 540;  // 96 dpi headless: a 10-inch screen of ratio 1
    AdsGame g(o);
    auto poster = MarketingScript::Instance(g.scene());
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->layoutValue(), -2350);
    auto content = poster->scrollViewContent.lock();
    ASSERT_TRUE(content);
    // Offset of the content's right edge from its anchor. The part of the width to the right of
    // the pivot is 1 - pivot.x, so the result holds wherever the pivot lies.
    auto right = [&] {
        return content->anchoredPosition().x + content->sizeDelta().x * (1 - content->pivot().x);
    };
    // At 60 frames a second, 100 frames are about 1.67 s and the 40 after them reach 2.33 s, so
    // the two checks lie on either side of the two-second mark. The later width is the layout
    // value without its sign.
    g.Frames(100);
    EXPECT_FLOAT_EQ(right(), 1900) << "the scene's width before";
    g.Frames(40);
    EXPECT_FLOAT_EQ(right(), 2350);
}

// A game whose share sheet and dialog are replaced by scripted ones that record what they are
// given. The fixture keeps its own pointers to both, so a test can read the records and press the
// dialog's button.
struct ShareFixture {
    AdsGame g;
    std::shared_ptr<ScriptedShareSheet> sheet = std::make_shared<ScriptedShareSheet>();
    std::shared_ptr<ScriptedNativeDialog> dialog = std::make_shared<ScriptedNativeDialog>();
    explicit ShareFixture(bool installed) {
        sheet->installed = installed;
        g.scene().Service<SharePlugins>().SetShareSheet(sheet);
        g.scene().Service<SharePlugins>().SetDialog(dialog);
        g.Frames(3);
        // The share button sits in the popup, so the popup is opened here before a test taps it.
        g.scene().Service<UiHandlerRegistry>().Invoke("FbShareManager.FbPopUpOpen", nullptr);
    }
};

TEST(Facebookmanager, WithoutTheAppTheDialogSaysSoAndNothingIsPaid) {
    ShareFixture f(false);
    LogCapture log(f.g.engine().log());
    ASSERT_TRUE(f.g.Tap("FbShareManager.FbShareBt"));
    f.g.Frames(2);
    ASSERT_EQ(f.dialog->shown.size(), 1u);
    EXPECT_EQ(f.dialog->shown[0].title, "Facebook");
    EXPECT_EQ(f.dialog->shown[0].message,
              "You don't have installed facebook,Install facebook and share!");
    EXPECT_EQ(f.dialog->shown[0].button, "Ok");
    EXPECT_TRUE(f.sheet->shared.empty());
    EXPECT_EQ(f.g.prefs().CoinsCount(), 0);
    EXPECT_EQ(f.g.engine().store().GetInt("Sharefb"), 0);
    EXPECT_TRUE(FbShareManager::Instance(f.g.scene())->isOpen());
    // The line belongs to the button's callback, so it must be absent while the dialog is merely
    // showing and appear once Press() runs.
    EXPECT_FALSE(log.Contains("OK Button pressed"));
    f.dialog->Press();
    EXPECT_TRUE(log.Contains("OK Button pressed"));
}

TEST(Facebookmanager, ASharedScreenIsCapturedOnceAndHandedToTheApp) {
    ShareFixture f(true);
    ASSERT_TRUE(f.g.Tap("FbShareManager.FbShareBt"));
    f.g.Frames(2);
    ASSERT_EQ(f.sheet->shared.size(), 1u);
    // This refers to an entry inside shared, so it is read only before the second share below adds
    // another entry.
    const auto& s = f.sheet->shared[0];
    EXPECT_EQ(s.target, "com.facebook.katana");
    EXPECT_EQ(s.filePath, f.g.engine().app().temporaryCachePath() + "/shared img.png");
    EXPECT_NE(s.title.find("Parbounce"), std::string::npos);
    EXPECT_EQ(s.text, "https://play.google.com/store/apps/details?id=com.parbounce.golf");
    auto png = LoadPng(s.filePath);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 480);
    EXPECT_EQ(png->height, 270);
    EXPECT_EQ(f.g.prefs().CoinsCount(), 750);

    auto fb = Facebookmanager::Instance(f.g.scene());
    // Holding the first capture keeps it alive, so the pointer comparison below cannot be fooled
    // by a new texture placed at the same address.
    std::shared_ptr<Texture> first = fb->ss;
    ASSERT_TRUE(first);
    // Calls the manager directly instead of tapping the button; the balance then rises by 1000,
    // from 750 to 1750.
    fb->Share();
    f.g.Frames(2);
    EXPECT_EQ(fb->ss, first) << "the capture is reused";
    EXPECT_EQ(f.sheet->shared.size(), 2u);
    EXPECT_EQ(f.g.prefs().CoinsCount(), 1750);
}

TEST(AndroidPlugins, TheShareAndTheDialogAreCallsThroughTheBridge) {
    AndroidBridge bridge;
    AndroidShareSheet sheet(bridge);
    EXPECT_FALSE(sheet.IsAppInstalled("com.facebook.katana")) << "no app is found without a VM";
    // Drops the calls of the installed check, so that what is examined next comes from Share
    // alone.
    bridge.ClearCalls();
    sheet.Share("Title", "/cache/shared img.png", "https://x", "com.facebook.katana");
    bool packageSet = false;
    for (const auto& c : bridge.calls())
        if (c.member == "setPackage")
            packageSet = c.args == std::vector{AndroidBridge::Arg::Text("com.facebook.katana")};
    EXPECT_TRUE(packageSet);
    // The activity has to start last, since the package and the other values must be on the intent
    // before it is sent.
    EXPECT_EQ(bridge.calls().back().member, "startActivity");

    bridge.ClearCalls();
    AndroidNativeDialog dialog(bridge);
    dialog.Show("Facebook", "message", "Ok", [] {});
    ASSERT_FALSE(bridge.calls().empty());
    EXPECT_EQ(bridge.calls().back().member, "show");
}

TEST(AdWrapperLinks, MoreGamesOpensTheMakersListing) {
    AdsGame g;
    g.Frames(2);
    // The handler is invoked by its registered name, as a button would do it, and the assertion
    // fails if no such handler ran.
    ASSERT_TRUE(g.scene().Service<UiHandlerRegistry>().Invoke(
        "GoogleMobileAdsDemoScriptNew.MoreGames", nullptr));
    ASSERT_EQ(g.engine().app().openedUrls().size(), 1u);
    EXPECT_EQ(g.engine().app().openedUrls()[0],
              "https://play.google.com/store/apps/developer?id=Parbounce+Games");
}

}  // namespace
}  // namespace pb
