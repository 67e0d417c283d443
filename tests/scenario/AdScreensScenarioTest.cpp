// Every ad screen and popup of a whole game, headless with the desktop house ads, at the screen
// shapes players have: each one lies on the screen, its texts fit their boxes, every button
// can be pressed where it is drawn, and nothing of the game-over menu hides under the banner.
// The screens are kept in the test output for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/HouseAdNetwork.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameEvent.h"
#include "game/menus/MenuTestEvent.h"
#include "game/services/MarketingScript.h"
#include "unit/game/services/AdsGame.h"

namespace pb {
namespace {

using test::AdsGame;

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"16x9", 1280, 720},
                             {"4x3", 960, 720},
                             {"19.5x9", 1560, 720},
                             {"21x9", 1680, 720},
                             {"9x19.5", 1080, 2340}};

HouseAdNetwork& House(AdsGame& g) { return dynamic_cast<HouseAdNetwork&>(*g.wrapper()->network()); }

void Descendants(GameObject& node, std::vector<GameObject*>& out) {
    out.push_back(&node);
    for (int i = 0; i < node.transform().childCount(); ++i)
        Descendants(node.transform().GetChild(i).gameObject(), out);
}

bool UnderMask(const GameObject& node) {
    for (const Transform* t = node.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<RectMask2D>()) return true;
    return false;
}

UiRect Bounds(const GameObject& node) {
    auto frame = UiLayout::Resolve(node);
    EXPECT_TRUE(frame) << node.Path();
    return frame ? UiLayout::ScreenBounds(*frame) : UiRect{};
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

struct ScreensAtShape {
    const Shape& shape;
    AdsGame& g;

    void Shot(const std::string& screen) {
        std::string path =
            (test::OutputDir() / ("adscreen-" + screen + "-" + shape.name + ".png")).string();
        g.engine().screenCapture().CaptureScreenshot(path);
        g.Frames(1);
    }

    /// What a player sees of the screen under `root` (drawn in the last frame): every drawn
    /// element on the screen (pictures inside a mask may run past it), every text inside its
    /// box, every button pressable at its centre.
    void ExpectWhole(const std::string& rootPath) {
        SCOPED_TRACE(rootPath + " at " + shape.name);
        GameObject* root = g.scene().Find(rootPath);
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->activeInHierarchy());
        UiSystem& ui = g.scene().Service<UiSystem>();
        std::vector<GameObject*> nodes;
        Descendants(*root, nodes);
        for (GameObject* node : nodes) {
            if (!node->activeInHierarchy() || !node->GetComponent<Graphic>()) continue;
            UiRect r = Bounds(*node);
            if (!UnderMask(*node)) {
                EXPECT_GE(r.x, -0.5f) << node->Path();
                EXPECT_GE(r.y, -0.5f) << node->Path();
                EXPECT_LE(r.x + r.width, shape.width + 0.5f) << node->Path();
                EXPECT_LE(r.y + r.height, shape.height + 0.5f) << node->Path();
            }
            if (Text* text = node->GetComponent<Text>(); text && !text->text().empty()) {
                auto frame = UiLayout::Resolve(*node);
                ASSERT_TRUE(frame);
                Vec2 drawn = text->drawnSize();
                EXPECT_GT(drawn.x, 0) << node->Path() << " is not drawn";
                // The raster carries the font's line gap above and below the glyphs.
                EXPECT_LE(drawn.x, frame->rect.width + 2)
                    << node->Path() << " \"" << text->text() << "\" runs out of its box";
                EXPECT_LE(drawn.y, frame->rect.height * 1.25f + 2)
                    << node->Path() << " \"" << text->text() << "\" runs out of its box";
            }
            if (Button* button = node->GetComponent<Button>()) {
                Graphic* hit = ui.Raycast(r.center());
                EXPECT_EQ(UiSystem::ButtonOf(hit), button) << node->Path() << " is covered";
            }
        }
    }
};

struct AdScreens : ::testing::TestWithParam<Shape> {};

/// Each screen opened as the game opens it, looked at and closed again.
TEST_P(AdScreens, EveryAdScreenAndPopupFitsTheScreen) {
    const Shape& shape = GetParam();
    {
        AdsGame::Options o;
        o.scripted = false;
        o.render = true;
        o.width = shape.width;
        o.height = shape.height;
        // Quick house ads: the screens are what is looked at here, not the waits.
        o.houseAds = {{"loadSeconds", 0.1}, {"closeDelaySeconds", 0.2}};
        AdsGame g(o);
        ScreensAtShape s{shape, g};

        // The game-over menu with the banner below it: the ball lost off the course.
        g.Frames(30);
        GameEvent::OnOutOfBounds.Raise();
        ASSERT_TRUE(g.FramesUntil([&] { return g.menu().State() == MenuStates::GameOver; }, 200));
        ASSERT_TRUE(g.FramesUntil([&] { return House(g).bannerVisible(); }, 30));
        g.Frames(30);
        ASSERT_TRUE(House(g).bannerVisible());
        s.Shot("banner-at-game-over");
        s.ExpectWhole("HouseAdCanvas/Banner");
        s.ExpectWhole("Canvas/GameOver");
        UiRect banner = Bounds(*g.scene().Find("HouseAdCanvas/Banner"));
        std::vector<GameObject*> menu;
        Descendants(*g.scene().Find("Canvas/GameOver"), menu);
        for (GameObject* node : menu) {
            if (node->activeInHierarchy() && node->GetComponent<Button>()) {
                EXPECT_FALSE(Overlap(Bounds(*node), banner))
                    << node->Path() << " under the banner at " << shape.name;
            }
        }

        // The rating prompt.
        MenuTestEvent::RateUs.Raise();
        g.Frames(2);
        s.Shot("rate-us");
        s.ExpectWhole("Canvas/RateUs");
        ASSERT_TRUE(g.Tap("MenuEvent.BtnRateUsNo"));
        g.Frames(2);

        // The revive offer and its rewarded video (closed early).
        MenuTestEvent::RewardedVideo.Raise();
        g.Frames(2);
        s.Shot("revive-offer");
        s.ExpectWhole("Canvas/Revive");
        ASSERT_TRUE(g.Tap("MenuEvent.BtnRewVideoOK"));
        ASSERT_EQ(House(g).showing(), HouseAdNetwork::Showing::RewardedVideo);
        g.Frames(20);
        s.Shot("rewarded-video");
        s.ExpectWhole("HouseAdCanvas/Video");
        ASSERT_TRUE(g.Tap("HouseAds.Close"));
        g.Frames(2);
        ASSERT_TRUE(g.Tap("MenuEvent.BtnRewVideoClose"));
        g.Frames(2);

        // The interstitial once its close button shows.
        House(g).LoadInterstitial();
        ASSERT_TRUE(g.FramesUntil([&] { return House(g).IsInterstitialReady(); }, 300));
        House(g).ShowInterstitial();
        ASSERT_TRUE(g.FramesUntil([&] { return House(g).closeButtonShown(); }, 400));
        g.Frames(1);
        s.Shot("interstitial");
        s.ExpectWhole("HouseAdCanvas/Interstitial");
        ASSERT_TRUE(g.Tap("HouseAds.Close"));
        g.Frames(2);

        // The share popup of the theme shop.
        g.scene().Service<UiHandlerRegistry>().Invoke("FbShareManager.FbPopUpOpen", nullptr);
        g.Frames(2);
        s.Shot("share-popup");
        s.ExpectWhole("Promo/SharePopup");
        ASSERT_TRUE(g.Tap("FbShareManager.FbPopUpClose"));
        g.Frames(2);

        // The poster with a picture of ours.
        auto poster = MarketingScript::Instance(g.scene());
        ASSERT_TRUE(poster);
        poster->ShowPoster(g.engine().renderAssets().LoadTexture("HouseAds/ad_maya"));
        g.Frames(2);
        s.Shot("poster");
        s.ExpectWhole("Promo/Poster");
        ASSERT_TRUE(g.Tap("MarketingScript.OnBackClick"));
        g.Frames(2);

        // The update prompt with the version record's message, wrapped to the card.
        const std::string message = "Version 2.0 is out: twelve new holes and the Harbor theme!";
        g.wrapper()->versionMSG = message;
        g.scene().Find("Promo/UpdatePrompt")->SetActive(true);
        g.Frames(2);
        s.Shot("update-prompt");
        s.ExpectWhole("Promo/UpdatePrompt");
        Text* shown = g.scene().Find("Promo/UpdatePrompt/Card/Text")->GetComponent<Text>();
        EXPECT_EQ(shown->text(), message);
        EXPECT_NE(shown->drawnText().find('\n'), std::string::npos) << "one line is too wide";
        ASSERT_TRUE(g.Tap("VersionInfo.OnCancleClick"));
        g.Frames(2);
        // A record without a message leaves the prompt's own text.
        g.wrapper()->versionMSG.clear();
        g.scene().Find("Promo/UpdatePrompt")->SetActive(true);
        g.Frames(2);
        EXPECT_EQ(shown->text().rfind("A new version of Parbounce is out.", 0), 0u);
        ASSERT_TRUE(g.Tap("VersionInfo.OnCancleClick"));
        g.Frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, AdScreens, ::testing::ValuesIn(kShapes), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

}  // namespace
}  // namespace pb
