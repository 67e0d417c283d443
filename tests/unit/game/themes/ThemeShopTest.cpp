/*
 * Drives the theme shop in a complete headless game: laying out the items, buying, selecting,
 * refusing a purchase, opening and closing the shop, and fitting it to different screens. Most
 * tests write coins and unlocked themes into the store before the scene is built, because the
 * items take their first look from it. They then click an item and compare the stored values, the
 * fired signals, the last menu sound and the look of the buttons. Each game gets its own temporary
 * data folder, so purchases do not carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ThemeGame.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ThemeSignals.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"
#include "game/menus/MenuStateGameOver.h"
#include "game/themes/MenuStateTheme.h"
#include "game/themes/ThemeName.h"
#include "game/themes/UITheme.h"
#include "game/themes/UIThemesSpawner.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kContent = "Canvas/ThemeShop/Scroll/Content";

// Throws when the item is missing, which ends the test with the item's name instead of going on
// with a null object.
UITheme& Item(test::ThemeGame& game, const std::string& name) {
    GameObject* object = game.scene->Find(std::string(kContent) + "/Theme" + name);
    if (!object) throw std::runtime_error("no shop item " + name);
    return *object->GetComponent<UITheme>();
}

// The part has to exist, as the result of the search is dereferenced at once. Nested parts are
// given as a path, such as BtnSelect/Text.
GameObject& Part(test::ThemeGame& game, const std::string& item, const std::string& part) {
    return *game.scene->Find(std::string(kContent) + "/Theme" + item + "/" + part);
}

enum class Look { Locked, Owned, Active };

// Reads the state from what the player sees and not from the store. The price button means locked;
// the select button means active when it is yellow and owned when it is white. The label is
// checked against the colour, so an item whose two signs disagree fails the test that asked.
Look LookOf(test::ThemeGame& game, const std::string& name) {
    const bool select = Part(game, name, "BtnSelect").activeSelf();
    const bool coins = Part(game, name, "BtnCoins").activeSelf();
    // Two booleans that differ mean that exactly one button is visible; both or neither would
    // fail.
    EXPECT_NE(select, coins) << name << ": one of the two buttons shows";
    if (!select) return Look::Locked;
    const Color c = Part(game, name, "BtnSelect").GetComponent<Image>()->color();
    const std::string& text = Part(game, name, "BtnSelect/Text").GetComponent<Text>()->text();
    if (c == ToColor(Color32{255, 205, 0, 255})) {
        EXPECT_EQ(text, "ACTIVE") << name;
        return Look::Active;
    }
    EXPECT_EQ(c, Color::White()) << name;
    EXPECT_EQ(text, "SELECT") << name;
    return Look::Owned;
}

/// The clip the menu's audio source played last, and how many it played.
std::string LastMenuSound(test::ThemeGame& game, int* count = nullptr) {
    AudioSource* source = game.b().menuHandler.Get().AudioSource();
    if (count) *count = source->oneShotCount();
    // An empty string means that no sound has been played yet.
    return source->lastOneShotClip() ? source->lastOneShotClip()->name() : "";
}

TEST(ThemeShop, OneItemPerThemeInShopOrderLaidOutAlongTheContent) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    RectTransform& content = *game.scene->Find(kContent)->GetComponent<RectTransform>();
    std::vector<std::string> names;
    for (int i = 0; i < content.transform().childCount(); ++i) {
        GameObject& child = content.transform().GetChild(i).gameObject();
        // The template the items are made from lies under the same parent but is inactive, so it
        // is skipped here.
        if (child.activeSelf()) names.push_back(child.name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ThemeNormal", "ThemeDesert", "ThemeWinter",
                                               "ThemeSpace", "ThemeMaya", "ThemeHarbor"}));
    EXPECT_FALSE(game.scene->Find(std::string(kContent) + "/ThemeTemplate")->activeSelf());

    const UIThemesSpawner::Settings& s = game.b().themesSpawnerSettings;
    const float w = Item(game, "Normal").Width();
    // One step is an item's width plus the gap. Six steps are counted, the start offset is taken
    // off and one more gap is added at the end; the three-item test below works this out with
    // round numbers.
    EXPECT_FLOAT_EQ(content.rect().width, (w + s.gap) * 6 - s.widthToStartPoint + s.gap);
    const char* order[] = {"Normal", "Desert", "Winter", "Space", "Maya", "Harbor"};
    for (int i = 0; i < 6; ++i) {
        UITheme& item = Item(game, order[i]);
        EXPECT_EQ(item.RectTrans()->anchoredPosition(),
                  (Vec2{s.startPoint.x + static_cast<float>(i) * (w + s.gap), s.startPoint.y}))
            << order[i];
        EXPECT_EQ(Part(game, order[i], "Name").GetComponent<Text>()->text(),
                  UpperThemeName(order[i]));
        EXPECT_EQ(item.ThemePic(), Part(game, order[i], "Logo").GetComponent<Image>()->sprite());
        ASSERT_NE(item.ThemePic(), nullptr) << order[i];
    }
    EXPECT_EQ(Part(game, "Winter", "BtnCoins/Price").GetComponent<Text>()->text(), "500");
    EXPECT_EQ(Item(game, "Maya").Price(), 1250);
}

TEST(ThemeShop, SpawnerArithmeticForThreeNarrowItems) {
    // Only three records are put in the folder, so the spawner has three themes to make items for.
    auto assets = std::make_unique<test::ThemeAssets>();
    for (const char* name : {"Normal", "Desert", "Winter"}) assets->CopyShipped(name);
    test::TempDir data;
    test::ThemeGame game(data.str(), assets->str());
    // A second content and a narrow template, spawned again with round numbers.
    GameObject& content = game.scene->CreateObject(
        "Content2", &game.scene->Find("Canvas/ThemeShop/Scroll")->transform());
    auto& rect = content.AddComponent<RectTransform>();
    // With both anchors at the same point the rectangle does not stretch with its parent, and its
    // size is the size delta itself.
    rect.SetAnchorMin({0, 0.5f});
    rect.SetAnchorMax({0, 0.5f});
    // The width of 1000 is there to be replaced by the spawner, while the height of 200 must
    // survive.
    rect.SetSizeDelta({1000, 200});
    UITheme& templ = *game.b().themesSpawnerScene.themeTemplate;
    // The template's width follows its logo, so resizing the logo is what makes an item 100 wide,
    // as the assertion below confirms before the sums rely on it.
    game.scene->Find(std::string(kContent) + "/ThemeTemplate/Logo")
        ->GetComponent<RectTransform>()
        ->SetSizeDelta({100, 100});
    ASSERT_FLOAT_EQ(templ.Width(), 100);
    UIThemesSpawner::Settings s;
    s.startPoint = {10, 5};
    s.widthToStartPoint = 50;
    s.gap = 20;
    // This second spawner fills the new content but uses the running game's item factory and
    // themes controller.
    UIThemesSpawner spawner(s, {&templ, &rect}, game.b().uiThemeFactory.Get(), game.themes());
    spawner.Initialize();
    // Three steps of 100 + 20 make 360; less the start offset of 50 and plus one gap of 20, that
    // is 330.
    EXPECT_FLOAT_EQ(rect.rect().width, 330);
    EXPECT_FLOAT_EQ(rect.rect().height, 200);
    ASSERT_EQ(content.transform().childCount(), 3u);
    // The first item sits at the start point, 10, and each next one is 120 further on.
    const float xs[] = {10, 130, 250};
    for (int i = 0; i < 3; ++i) {
        auto* item = content.transform().GetChild(i).gameObject().GetComponent<UITheme>();
        EXPECT_EQ(item->RectTrans()->anchoredPosition(), (Vec2{xs[i], 5}));
    }
    EXPECT_EQ(content.transform().GetChild(2).gameObject().name(), "ThemeWinter");
}

// At start the current theme's item selects itself (and is left out of the menu's list),
// an unlocked one is owned, the rest are locked.
TEST(ThemeShop, ItemsStartWithTheLookOfTheirTheme) {
    test::TempDir data;
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) {
        // The names are written here in mixed case on purpose of the lookup: one lower case, one
        // capitalised, and both must find their theme.
        p.SelectTheme("winter");
        p.SetIsThemeUnlock("Desert", true);
    });
    EXPECT_EQ(LookOf(game, "Winter"), Look::Active);
    EXPECT_EQ(LookOf(game, "Desert"), Look::Owned);
    // Normal is not given away here, because a current theme was already stored. A start over an
    // empty store does make it owned, as the purchase test below shows.
    EXPECT_EQ(LookOf(game, "Normal"), Look::Locked);
    EXPECT_EQ(LookOf(game, "Harbor"), Look::Locked);
    EXPECT_EQ(game.b().themesSettings.SelectedUITheme(), &Item(game, "Winter"));
    std::vector<UITheme*>& listed = game.b().menuHandler.Get().MenuThemes();
    // Six items less the selected one, which is not in the menu's list.
    EXPECT_EQ(listed.size(), 5u);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), &Item(game, "Winter")), listed.end());
    EXPECT_EQ(game.prefs().CurrentTheme(), "winter");
}

// Exactly the price: bought, balance 0, the item active and the old one owned; the signal
// fires and the shop's balance follows it; the theme is applied and stored.
TEST(ThemeShop, BuyingWithEnoughCoinsUnlocksSelectsAndPays) {
    test::TempDir data;
    // Exactly the price of Winter, so the purchase must succeed at equality and leave 0.
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) { p.SetCoinsCount(500); });
    MenuHandler& menu = game.b().menuHandler.Get();
    // The shop has to be open before the purchase, since its state is what updates the balance
    // text when the buy signal fires.
    menu.ChangeState(MenuStates::ThemeShow);
    Text& balance = *game.b().themesScene.txtCoinsQTY;
    EXPECT_EQ(balance.text(), "500");
    int bought = 0;
    // The address of the counter serves as the key of this listener.
    game.b().signalThemeBuy.Get().event().Add(&bought, [&] { ++bought; });

    // The item's own button reaches that item's handler.
    Item(game, "Winter").gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(game.prefs().CoinsCount(), 0);
    EXPECT_TRUE(game.prefs().GetIsThemeUnlock("winter"));
    EXPECT_EQ(game.prefs().CurrentTheme(), "winter");
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(balance.text(), "0");
    EXPECT_EQ(LookOf(game, "Winter"), Look::Active);
    // Normal was active until now; the purchase must take that look away from it without locking
    // it.
    EXPECT_EQ(LookOf(game, "Normal"), Look::Owned);
    EXPECT_EQ(LastMenuSound(game), "Sounds/theme_buy");
    EXPECT_EQ(game.themes().settings().GrassUpMat().color(), (Color{1, 1, 1, 1}));
}

TEST(ThemeShop, TooFewCoinsChangeNothingButTheSound) {
    test::TempDir data;
    // One coin less than Desert's price of 250.
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) { p.SetCoinsCount(249); });
    int bought = 0, selected = 0;
    game.b().signalThemeBuy.Get().event().Add(&bought, [&] { ++bought; });
    game.b().signalThemeSelect.Get().event().Add(&selected,
                                                 [&](const std::string&) { ++selected; });
    Item(game, "Desert").ClickTheme();
    EXPECT_EQ(game.prefs().CoinsCount(), 249);
    EXPECT_FALSE(game.prefs().GetIsThemeUnlock("desert"));
    EXPECT_EQ(game.prefs().CurrentTheme(), "normal");
    // Neither counter can go below zero, so a sum of 0 means that neither signal fired.
    EXPECT_EQ(bought + selected, 0);
    EXPECT_EQ(LookOf(game, "Desert"), Look::Locked);
    EXPECT_EQ(LastMenuSound(game), "Sounds/not_available");
}

// A locked theme the balance does not cover says so on its own item, for a moment: the notice
// goes when its time is up and when the shop closes, and a tap with enough coins buys without
// it. Nothing else about the item changes.
TEST(ThemeShop, TooFewCoinsSayNotEnoughCoinsOnTheItem) {
    test::TempDir data;
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) {
        p.SetCoinsCount(249);
        p.SetIsTutorialPassed(true);
    });
    // The first frames are run before the shop is opened, because the game controller sets a menu
    // state of its own at its first tick.
    game.Frames(2);
    MenuHandler& menu = game.b().menuHandler.Get();
    menu.ChangeState(MenuStates::ThemeShow);
    game.Frames(1);
    UITheme& desert = Item(game, "Desert");
    GameObject& notice = Part(game, "Desert", "NotEnough");
    EXPECT_FALSE(notice.activeSelf());

    // The tap goes through the UI system and not straight to the item. The items share one handler
    // name, so the object path picks out Desert's button.
    ASSERT_TRUE(game.scene->Service<UiSystem>().TapButton(
        "UITheme.ClickTheme", "Canvas/ThemeShop/Scroll/Content/ThemeDesert"));
    EXPECT_TRUE(desert.IsNotEnoughShown());
    EXPECT_TRUE(notice.activeInHierarchy());
    EXPECT_EQ(notice.GetComponentInChildren<Text>(true)->text(), "not enough coins");
    EXPECT_FALSE(Part(game, "Winter", "NotEnough").activeSelf()) << "only on the tapped item";
    EXPECT_EQ(LookOf(game, "Desert"), Look::Locked);
    // Drawn on the item, over its picture.
    auto rect = [&](GameObject& o) { return UiLayout::ScreenBounds(*UiLayout::Resolve(o)); };
    UiRect item = rect(desert.gameObject()), shown = rect(notice);
    // An intersection equal to the notice itself means that no part of the notice sticks out of
    // the item.
    EXPECT_EQ(UiRect::Intersect(shown, item), shown);
    fs::path shot = test::OutputDir() / "themes" / "shop_not_enough.png";
    fs::create_directories(shot.parent_path());
    // The picture is written when a frame runs, so the file can be looked for only after the next
    // call.
    game.engine->screenCapture().CaptureScreenshot(shot.string());
    game.Frames(1);
    EXPECT_TRUE(fs::exists(shot));

    // Counts 60 frames to a second and includes the one already run for the screenshot. If the
    // notice lasted 2 seconds, 120 frames, this check would come after 1 + 113 = 114 frames and
    // the next one after 126, which leaves six frames of slack on either side.
    game.Frames(static_cast<int>(UITheme::kNotEnoughSeconds * 60) - 7);
    EXPECT_TRUE(notice.activeSelf()) << "still there just before its time is up";
    game.Frames(12);
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_FALSE(desert.IsNotEnoughShown());

    // Shown again, then the shop closes: gone when it opens next.
    desert.ClickTheme();
    EXPECT_TRUE(notice.activeSelf());
    // Only two frames run between the tap and the last check, so it is leaving the shop that has
    // to take the notice down and not its timer.
    menu.ChangeState(MenuStates::GameOver);
    game.Frames(1);
    menu.ChangeState(MenuStates::ThemeShow);
    game.Frames(1);
    EXPECT_FALSE(notice.activeSelf());

    // With the price in hand the same tap buys, and says nothing of coins.
    game.prefs().SetCoinsCount(250);
    desert.ClickTheme();
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_EQ(LookOf(game, "Desert"), Look::Active);
}

// An owned theme is selected with its sound; the current one's item does nothing at all.
TEST(ThemeShop, SelectingAnOwnedThemeAndClickingTheCurrentOne) {
    test::TempDir data;
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) { p.SetIsThemeUnlock("Space", true); });
    Item(game, "Space").ClickTheme();
    EXPECT_EQ(game.prefs().CurrentTheme(), "space");
    EXPECT_EQ(LookOf(game, "Space"), Look::Active);
    EXPECT_EQ(LookOf(game, "Normal"), Look::Owned);
    // The stored name alone would not show that the theme was applied, so the background
    // material's texture is checked too.
    EXPECT_EQ(game.themes().settings().BackGMat().mainTexture()->name(), "Textures/bg_space");
    int plays = 0;
    // Remembers the number of sounds so far, to compare with it after the click that must stay
    // silent.
    EXPECT_EQ(LastMenuSound(game, &plays), "Sounds/theme_select");

    int selected = 0;
    // Added after the first selection, so the counter covers only the click on the theme that is
    // already current.
    game.b().signalThemeSelect.Get().event().Add(&selected,
                                                 [&](const std::string&) { ++selected; });
    Item(game, "Space").ClickTheme();
    int after = 0;
    LastMenuSound(game, &after);
    EXPECT_EQ(after, plays);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(LookOf(game, "Space"), Look::Active);

    // Back to the first theme, which the first start made owned.
    Item(game, "Normal").ClickTheme();
    EXPECT_EQ(game.prefs().CurrentTheme(), "normal");
    EXPECT_EQ(LookOf(game, "Space"), Look::Owned);
}

// The game-over menu's new-theme sign looks for the first locked theme the balance covers
// among the menu's items.
TEST(ThemeShop, NewThemeSignFindsTheFirstAffordableLockedTheme) {
    // The cases lie on both sides of Desert's price: 249 finds nothing and 250 finds it. With 2000
    // coins Winter at 500 is affordable as well, yet the first match in the list wins.
    struct Case {
        int coins;
        const char* expected;
    } cases[] = {{0, ""}, {249, ""}, {250, "Desert"}, {2000, "Desert"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        test::TempDir data;
        test::ThemeGame game(data.str(), "", [&](PrefsCenter p) { p.SetCoinsCount(c.coins); });
        UITheme* found = MenuStateGameOver::FirstNewTheme(game.b().menuHandler.Get().MenuThemes());
        EXPECT_EQ(found ? found->ThemeName() : "", c.expected);
    }
    test::TempDir data;
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) {
        // With Desert owned, the search has to pass over it and reach Winter, whose price of 500
        // is covered by 600.
        p.SetCoinsCount(600);
        p.SetIsThemeUnlock("Desert", true);
    });
    UITheme* found = MenuStateGameOver::FirstNewTheme(game.b().menuHandler.Get().MenuThemes());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ThemeName(), "Winter");
}

TEST(ThemeShop, ShopStateShowsThePanelAndGoesBackToTheGameOverMenu) {
    test::TempDir data;
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) {
        p.SetCoinsCount(1234);
        p.SetIsTutorialPassed(true);
    });
    game.Frames(2);  // the game controller's first tick sets its own menu state
    MenuHandler& menu = game.b().menuHandler.Get();
    GameObject& panel = *game.b().themesScene.panelThemes;
    menu.ChangeState(MenuStates::ThemeShow);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(menu.BackGroundFaded().activeSelf());
    EXPECT_EQ(game.b().themesScene.txtCoinsQTY->text(), "1234");
    game.Frames(2);

    // Leaves through the real back button, so its handler is checked along with the change of
    // state.
    game.scene->Find("Canvas/ThemeShop/BtnBack")->GetComponent<Button>()->Click();
    EXPECT_EQ(menu.State(), MenuStates::GameOver);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(LastMenuSound(game), "Sounds/click");
    // The old shop state no longer hears purchases.
    game.prefs().SetCoinsCount(5);
    game.b().signalThemeBuy.Get().Fire();
    EXPECT_EQ(game.b().themesScene.txtCoinsQTY->text(), "1234");
}

// Short of coins, the shop offers the social share popup while a rewarded share is left
// (the popup's component registers its entry as a handler when the scene has one).
TEST(ThemeShop, TooFewCoinsOpenTheSharePopupWhileARewardIsLeft) {
    // The stored number counts shares already made: at 0 and 1 the popup opens, at 2 it no longer
    // does.
    const struct {
        int shareFb;
        int opened;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shareFb);
        test::TempDir data;
        test::ThemeGame game(data.str(), "",
                             [&](PrefsCenter p) { p.store().SetInt("Sharefb", c.shareFb); });
        int opened = 0;
        // Registered by the test itself, so a call to the popup's entry can be counted without the
        // popup being in the scene.
        game.scene->Service<UiHandlerRegistry>().Register("FbShareManager.FbPopUpOpen",
                                                          [&] { ++opened; });
        Item(game, "Harbor").ClickTheme();
        EXPECT_EQ(opened, c.opened);
        Item(game, "Normal").ClickTheme();  // owned and current: nothing at all
        EXPECT_EQ(opened, c.opened);
    }
    test::TempDir data;
    // Nothing is registered under the popup's name this time, and the refusal must still end
    // normally with its sound.
    test::ThemeGame game(data.str());
    Item(game, "Harbor").ClickTheme();  // no popup in the scene: only the sound
    EXPECT_EQ(LastMenuSound(game), "Sounds/not_available");
}

// One screen size in pixels. The name labels a failure and also becomes part of the screenshot's
// file name.
struct Shape {
    const char* name;
    int width, height;
};

/// The shop at the four landscape shapes and three upright phone shapes: title, back button
/// and balance on screen and apart, the first items whole inside the scroll view, each item's
/// button pressable. The screens are kept for a look.
TEST(ThemeShop, ShopFitsEveryScreenShape) {
    const Shape shapes[] = {{"16x9", 1280, 720},    {"4x3", 960, 720},      {"19.5x9", 1560, 720},
                            {"21x9", 1680, 720},    {"9x19.5", 1080, 2340}, {"9x16", 1080, 1920},
                            {"9x16-720", 720, 1280}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        test::TempDir data;
        test::ThemeGame game(
            data.str(), "",
            [](PrefsCenter p) {
                // These values show three different looks side by side among the items checked
                // below: Normal active, Desert owned and Winter locked.
                p.SetCoinsCount(640);
                p.SetIsThemeUnlock("Desert", true);
                p.SetIsTutorialPassed(true);
            },
            s.width, s.height);
        game.Frames(2);
        game.b().menuHandler.Get().ChangeState(MenuStates::ThemeShow);
        game.Frames(2);
        fs::path path = test::OutputDir() / "themes" / (std::string("shop_") + s.name + ".png");
        fs::create_directories(path.parent_path());
        // A picture left by an earlier run is removed, so that finding the file proves this run
        // wrote it.
        fs::remove(path);
        game.engine->screenCapture().CaptureScreenshot(path.string());
        game.Frames(1);
        EXPECT_TRUE(fs::exists(path));

        // Gives the bounds of an object on the screen. An object that is missing or has no layout
        // yields an empty rectangle, so the remaining checks can still run and report.
        auto screen = [&](const std::string& p) {
            GameObject* o = game.scene->Find(p);
            EXPECT_NE(o, nullptr) << p;
            auto frame = o ? UiLayout::Resolve(*o) : std::nullopt;
            return frame ? UiLayout::ScreenBounds(*frame) : UiRect{};
        };
        const UiRect view{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        const UiRect title = screen("Canvas/ThemeShop/Title");
        const UiRect back = screen("Canvas/ThemeShop/BtnBack");
        const UiRect coins = screen("Canvas/ThemeShop/Coins");
        for (const UiRect& r : {title, back, coins}) EXPECT_EQ(UiRect::Intersect(r, view), r);
        // A shared width of 0 means the two do not overlap.
        EXPECT_EQ(UiRect::Intersect(back, coins).width, 0);
        // Together with the next check this fixes the order from left to right: back button,
        // title, balance.
        EXPECT_LE(back.x + back.width, title.x) << "back clear of the title";
        EXPECT_LE(title.x + title.width, coins.x) << "the balance clear of the title";

        const UiRect scroll = screen("Canvas/ThemeShop/Scroll");
        const UiSystem& ui = game.scene->Service<UiSystem>();
        for (const char* name : {"Normal", "Desert", "Winter"}) {
            const UiRect item = screen(std::string(kContent) + "/Theme" + name);
            EXPECT_EQ(UiRect::Intersect(item, scroll), item) << name << " whole in the view";
            // Screen y grows downwards, so an item below the title has the larger y.
            EXPECT_GT(item.y, title.y + title.height) << name << " below the title";
            // Asks what a press on the middle of the item would really hit. Something lying over
            // the item, or a neighbour reaching into it, would give another button or none.
            const Button* hit = UiSystem::ButtonOf(ui.Raycast(item.center()));
            EXPECT_EQ(hit, Item(game, name).gameObject().GetComponent<Button>()) << name;
        }
    }
}

}  // namespace
}  // namespace pb
