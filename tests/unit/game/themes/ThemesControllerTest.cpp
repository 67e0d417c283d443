/*
 * Starts a game on a temporary data folder and checks how the theme controller picks, applies and
 * stores a theme. Expected values come from the shipped records, read through a second engine, and
 * one helper compares them with the course materials, coin range, ball and cursor dots. Themes
 * arrive by start-up preference, direct call, signal, menu event or a changed setting, and the
 * tests follow each route to the same result. Other tests feed missing or broken records and check
 * that the stored name survives while the first theme stands in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ThemeGame.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsMaterialCache.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/core/GameEvent.h"
#include "game/core/ThemeSignals.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"
#include "game/themes/ThemeLoader.h"
#include "game/themes/ThemesController.h"

namespace pb {
namespace {

/// The shipped record of that name.
Theme Shipped(const std::string& name) {
    // The engine lives just for this call, so the record is returned by value and stays valid
    // after the engine and the loaded list are gone.
    test::HeadlessEngine eng;
    // The match is case-sensitive and against the record's own spelling, so callers pass "Winter"
    // here even though preferences hold "winter".
    for (Theme& t : ThemeLoader::LoadAll(eng->resources(), eng->log()))
        if (t.name == name) return t;
    // The failure is non-fatal and a default Theme is returned, so a misspelt name fails the test
    // but the comparisons after it still run against empty data.
    ADD_FAILURE() << "no shipped theme " << name;
    return {};
}

// A material without a texture gives "(none)", which makes the path comparison fail with a
// readable text instead of dereferencing null.
std::string TextureName(const Material& m) {
    return m.mainTexture() ? m.mainTexture()->name() : "(none)";
}

/// Coin values of the switched-on holes.
std::vector<int> CoinValues(LevelsManager& levels) {
    // Holes that are switched off are skipped, so the list covers the coins now in play and may be
    // empty; callers check for that before looping over it.
    std::vector<int> values;
    for (const auto& lvl : levels.PlayLevels())
        if (lvl->IsActive())
            for (const Level::Coin& coin : lvl->Coins()) values.push_back(coin.Value());
    return values;
}

/// The look and the pay of `theme` are on the course, the ball and the cursor.
void ExpectApplied(test::ThemeGame& game, const Theme& theme) {
    // The helper is called for several themes, sometimes twice in one test, so the trace adds the
    // theme's name to each failure.
    SCOPED_TRACE("theme " + theme.name);
    ThemesController::Settings& s = game.themes().settings();
    EXPECT_EQ(s.GrassUpMat().color(), theme.fieldsColors.colUp);
    EXPECT_EQ(s.GrassMiddleMat().color(), theme.fieldsColors.colMiddle);
    EXPECT_EQ(s.ShadowMat().color(), theme.fieldsColors.colShadow);
    EXPECT_EQ(s.GroundMat().color(), theme.fieldsColors.colGround);
    EXPECT_EQ(s.BackGMat().color(), theme.textures.backG.color);
    EXPECT_EQ(s.EnvironMat().color(), theme.textures.environ.color);
    // Records store a full asset path while a texture knows its resource name, so the path is
    // rebuilt before comparing: "Textures/ball_space" becomes
    // "Assets/Parbounce/Resources/Textures/ball_space.png".
    EXPECT_EQ("Assets/Parbounce/Resources/" + TextureName(s.BackGMat()) + ".png",
              theme.textures.backG.pathTexture);
    EXPECT_EQ("Assets/Parbounce/Resources/" + TextureName(s.FlagMat()) + ".png",
              theme.textures.flag.pathTexture);
    EXPECT_EQ("Assets/Parbounce/Resources/" + TextureName(s.BallMat()) + ".png",
              theme.ballSettings.ballPic.pathTexture);
    EXPECT_EQ("Assets/Parbounce/Resources/" + TextureName(s.TrailMat()) + ".png",
              theme.ballSettings.trailPicPath);

    LevelsManager& levels = game.b().levelsManager.Get();
    EXPECT_EQ(levels.CoinMin(), theme.coinSetting.min);
    EXPECT_EQ(levels.CoinMax(), theme.coinSetting.max);
    Ball& ball = game.b().ball.Get();
    EXPECT_EQ(ball.CoinsChipIn(), theme.coinSetting.chipIn);
    EXPECT_FLOAT_EQ(ball.RigidBall().gravityScale(), theme.ballSettings.Gravity);
    // A fatal assertion returns from this helper alone: the dot checks below are skipped, but the
    // calling test carries on. It has to come first because the next check dereferences the
    // material.
    ASSERT_NE(ball.ColliderBall().sharedMaterial(), nullptr);
    EXPECT_EQ("Assets/Parbounce/Resources/Physics/" + ball.ColliderBall().sharedMaterial()->name() +
                  ".json",
              theme.ballSettings.pathBallPh2dMat);
    // This compares the material itself and not its name, so the controller and the ball must hold
    // the same object.
    EXPECT_EQ(game.themes().BallPhys(), ball.ColliderBall().sharedMaterial());

    // The channels are compared one by one because a dot's alpha does not come from the theme;
    // comparing whole colours would fail on alpha.
    const Color dots = theme.ballSettings.colDotsPunchCursor;
    for (SpriteRenderer* dot : game.b().punchCursor.Get().CursorDots()) {
        EXPECT_EQ(dot->color().r, dots.r);
        EXPECT_EQ(dot->color().g, dots.g);
        EXPECT_EQ(dot->color().b, dots.b);
    }
}

TEST(ThemesController, FirstStartStoresTheFirstThemeInLowercaseAndAppliesIt) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    // No name was stored beforehand, so the controller has to write one itself, in lowercase
    // although the record spells it "Normal".
    EXPECT_EQ(game.prefs().CurrentTheme(), "normal");
    ExpectApplied(game, Shipped("Normal"));
    EXPECT_EQ(game.themes().settings().currentTheme, ThemesController::ThemesType::Normal);
    // An empty preference on a first start is an ordinary case and must not be logged like a
    // stored name that has no record.
    EXPECT_EQ(game.log->Count(LogLevel::Error), 0);
}

// The theme of the last run comes back at the next start, and the first course's coins are
// worth what that theme pays (the controller re-values them after the levels manager).
TEST(ThemesController, StoredThemeIsRestoredAtStartWithItsCoinValues) {
    // The inner braces end the first game before the second one opens the same folder, so the
    // second start finds data left by an earlier run.
    test::TempDir data;
    { test::ThemeGame first(data.str()); }
    // The callback's preference is in place before the controller picks its theme, which is why
    // the checks need no SetTheme call.
    test::ThemeGame game(data.str(), "",
                         [](PrefsCenter prefs) { prefs.SetCurrentTheme("Harbor"); });
    const Theme harbor = Shipped("Harbor");
    ExpectApplied(game, harbor);
    EXPECT_EQ(game.themes().settings().currentTheme, ThemesController::ThemesType::Harbor);
    std::vector<int> values = CoinValues(game.b().levelsManager.Get());
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(values.empty());
    for (int v : values) {
        EXPECT_GE(v, harbor.coinSetting.min);
        // The upper bound is exclusive: with a range of 2 to 5 a coin may be worth 2, 3 or 4, but
        // not 5.
        EXPECT_LT(v, harbor.coinSetting.max);
    }
}

// The ball material keeps its colour, the cursor dots keep their own alpha.
TEST(ThemesController, BallColourAndDotAlphasAreNotThemed) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    Material& ballMat = game.themes().settings().BallMat();
    // The four channels differ from each other and from plain white, so a theme that wrote any of
    // them would show up.
    ballMat.SetColor({0.5f, 0.6f, 0.7f, 0.8f});
    std::vector<float> alphas;
    for (SpriteRenderer* dot : game.b().punchCursor.Get().CursorDots()) {
        Color c = dot->color();
        // Each dot gets an alpha of its own, 0.1 for the first, 0.2 for the second and so on, so a
        // shared or swapped alpha is noticed too.
        c.a = 0.1f * static_cast<float>(alphas.size() + 1);
        dot->SetColor(c);
        alphas.push_back(c.a);
    }
    game.themes().SetTheme("Space");
    EXPECT_EQ(ballMat.color(), (Color{0.5f, 0.6f, 0.7f, 0.8f}));
    // The texture must change while the colour stays, which shows that the theme did reach this
    // material.
    EXPECT_EQ(TextureName(ballMat), "Textures/ball_space");
    const auto& dots = game.b().punchCursor.Get().CursorDots();
    // Dots are matched by index with the alphas saved above, so a theme change must leave their
    // number and order as they were.
    for (size_t i = 0; i < dots.size(); ++i) EXPECT_FLOAT_EQ(dots[i]->color().a, alphas[i]);
}

// A stored name that no record has: the Part's log text, and the first theme stands in so the
// coins are worth something, while the stored name (the player's choice) is kept.
TEST(ThemesController, UnknownStoredThemeFallsBackToTheFirstAndKeepsTheStoredName) {
    // Two ways to reach the same state: a name that no record ever had, and a shipped name whose
    // record has been taken away.
    struct Case {
        const char* stored;
        bool removeSpace;
    } cases[] = {{"nosuchtheme", false}, {"space", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Assets and data folder are declared before the game, so they are destroyed after it and
        // outlive everything the game reads from them.
        auto assets = test::ThemeAssets::WithShipped();
        if (c.removeSpace) assets->Remove("Space");
        test::TempDir data;
        test::ThemeGame game(data.str(), assets->str(),
                             [&](PrefsCenter prefs) { prefs.SetCurrentTheme(c.stored); });
        EXPECT_TRUE(game.log->Contains(LogLevel::Error,
                                       std::string("Theme ") + c.stored + " doesnt exist"));
        ExpectApplied(game, Shipped("Normal"));
        // The fallback changes the look but not the preference, so the player's theme can return
        // once its record is there again.
        EXPECT_EQ(game.prefs().CurrentTheme(), c.stored);
    }
}

// A broken record is reported and skipped: the game starts, and nothing stored is lost even
// when the broken record is the current theme's.
TEST(ThemesController, BrokenCurrentRecordKeepsStoredProgress) {
    auto assets = test::ThemeAssets::WithShipped();
    // The text stops after a comma with no closing brace, so it cannot be parsed as JSON.
    assets->Write("Desert.json", "{ \"name\": \"Desert\", ");
    test::TempDir data;
    test::ThemeGame game(data.str(), assets->str(), [](PrefsCenter prefs) {
        prefs.SetCoinsCount(900);
        // Selecting also unlocks: the checks below find "desert" both current and unlocked, while
        // Winter is unlocked by a call of its own.
        prefs.SelectTheme("Desert");
        prefs.SetIsThemeUnlock("Winter", true);
    });
    EXPECT_TRUE(game.log->Contains(LogLevel::Error, "Settings/Themes/Desert"));
    // The broken record drops out of the list and the five others still load.
    EXPECT_EQ(game.themes().ListThemes().size(), 5u);
    EXPECT_EQ(game.prefs().CurrentTheme(), "desert");
    EXPECT_TRUE(game.prefs().GetIsThemeUnlock("desert"));
    EXPECT_TRUE(game.prefs().GetIsThemeUnlock("winter"));
    EXPECT_EQ(game.prefs().CoinsCount(), 900);
    ExpectApplied(game, Shipped("Normal"));
    game.Frames(3);
    EXPECT_EQ(game.prefs().CurrentTheme(), "desert");
}

// With an empty list there is no first theme to fall back on, so the stored name stays empty.
TEST(ThemesController, NoRecordsAtAllIsReportedAndTheCourseKeepsItsLook) {
    test::ThemeAssets assets;
    test::TempDir data;
    test::ThemeGame game(data.str(), assets.str());
    EXPECT_TRUE(game.log->Contains(LogLevel::Error, "No theme records in Settings/Themes"));
    EXPECT_TRUE(game.themes().ListThemes().empty());
    EXPECT_EQ(game.prefs().CurrentTheme(), "");
    // Nothing is asserted afterwards; the frames have to run through with no theme applied.
    game.Frames(2);
}

// Course meshes name shared materials: a theme re-tints every renderer that names one.
TEST(ThemesController, SetThemeReTintsEveryRendererSharingACourseMaterial) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    // Renderers are gathered over all play levels, switched on or not, and kept if their shared
    // material is named "grassUpMat".
    std::vector<MeshRenderer*> grass;
    for (const auto& lvl : game.b().levelsManager.Get().PlayLevels()) {
        std::vector<MeshRenderer*> renderers;
        lvl->LevelTrans().gameObject().GetComponentsInChildren(renderers);
        for (MeshRenderer* r : renderers)
            if (r->sharedMaterial() && r->sharedMaterial()->name() == "grassUpMat")
                grass.push_back(r);
    }
    // With at least two entries, front and back are different renderers, so the checks below speak
    // about sharing.
    ASSERT_GE(grass.size(), 2u);
    // Case does not matter in the argument: "DESERT" finds the record named "Desert" and is stored
    // as "desert".
    game.themes().SetTheme("DESERT");
    const Color sand = Shipped("Desert").fieldsColors.colUp;
    EXPECT_EQ(grass.front()->sharedMaterial()->color(), sand);
    EXPECT_EQ(grass.back()->sharedMaterial()->color(), sand);
    EXPECT_EQ(game.prefs().CurrentTheme(), "desert");
    // A second change shows that the renderers still follow the material after the first one.
    game.themes().SetTheme("winter");
    EXPECT_EQ(grass.back()->sharedMaterial()->color(), Shipped("Winter").fieldsColors.colUp);
    EXPECT_EQ(game.prefs().CurrentTheme(), "winter");
}

// A failed lookup leaves both the stored name and the applied look at the last good theme, here
// Maya; it does not fall back to the first one as a start does.
TEST(ThemesController, UnknownNameIsLoggedLowercasedAndChangesNothing) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    game.themes().SetTheme("Maya");
    // Clearing the log ensures that the error found below was written by the next call.
    game.log->Clear();
    game.themes().SetTheme("NoPe");
    EXPECT_TRUE(game.log->Contains(LogLevel::Error, "Theme nope doesnt exist"));
    EXPECT_EQ(game.prefs().CurrentTheme(), "maya");
    ExpectApplied(game, Shipped("Maya"));
}

// The shop's signal and the menu hub's event both apply a theme; after Dispose the signal
// no longer reaches the controller.
TEST(ThemesController, SignalAndMenuHubApplyUntilDisposed) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    SignalThemeSelect& signal = game.b().signalThemeSelect.Get();
    signal.Fire("Winter");
    ExpectApplied(game, Shipped("Winter"));
    // The event is raised with a lowercase name and the signal with a capital one; both lead to
    // the same records.
    MenuEvent::OnThemeChange.Raise("space");
    ExpectApplied(game, Shipped("Space"));
    // Space is the last theme applied, so a Winter or Desert preference at the end would mean that
    // the signal still got through.
    game.themes().Dispose();
    signal.Fire("Desert");
    EXPECT_EQ(game.prefs().CurrentTheme(), "space");
}

// Writing the setting does nothing by itself. The controller notices the difference during its
// next frame, and then stores the name and applies the look as SetTheme does.
TEST(ThemesController, ChangedSettingIsAppliedOnTheNextFrame) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    game.Frames(1);
    game.themes().settings().currentTheme = ThemesController::ThemesType::Maya;
    // Checked before the next frame runs, to show that the assignment alone has no effect.
    EXPECT_EQ(game.prefs().CurrentTheme(), "normal");
    game.Frames(1);
    EXPECT_EQ(game.prefs().CurrentTheme(), "maya");
    ExpectApplied(game, Shipped("Maya"));
}

// The ball's flight swaps its physics material for the in-hole one; a new spot, a level
// restart and a game restart put the theme's back.
TEST(ThemesController, NewSpotAndRestartsPutTheThemesPhysicsMaterialBack) {
    test::TempDir data;
    test::ThemeGame game(data.str(), "", [](PrefsCenter p) { p.SetCurrentTheme("winter"); });
    Collider2D& collider = game.b().ball.Get().ColliderBall();
    // The handle is copied before the ball's material is swapped, so it still refers to the
    // theme's material for the comparison in the loop.
    const auto theme = collider.sharedMaterial();
    ASSERT_NE(theme, nullptr);
    auto inHole = game.engine->physicsMaterials().Load("BallInHole");
    ASSERT_NE(inHole, nullptr);
    const std::function<void()> raises[] = {
        [] { GameEvent::OnNewSpot.Raise(); },
        [] { GameEvent::OnRestartLevel.Raise(true); },
        [] { GameEvent::OnRestartGame.Raise(); },
    };
    for (const auto& raise : raises) {
        // The in-hole material is put on again before each event, so each one has to restore the
        // theme's by itself and cannot lean on the round before.
        collider.SetSharedMaterial(inHole);
        raise();
        EXPECT_EQ(collider.sharedMaterial(), theme);
    }
}

// The HUD texts and clock images take the theme's colours, whole (alpha included).
TEST(ThemesController, HudTakesTheThemesColours) {
    test::TempDir data;
    test::ThemeGame game(data.str());
    game.themes().SetTheme("Desert");
    // The settings are copied out, because the Theme returned by the helper is a temporary that
    // ends with this statement.
    const MenuEditorSettings m = Shipped("Desert").menuSettings;
    MenuHandler& menu = game.b().menuHandler.Get();
    const ThemesController::SceneObjSettings& hud = game.themes().sceneSettings();
    EXPECT_EQ(menu.TxtGameState().color(), m.colTxtGameState);
    EXPECT_EQ(menu.TxtLevelNumb().color(), m.colTxtLevelHUD);
    EXPECT_EQ(hud.LabelLevel().color(), m.colTxtLevelHUD);
    EXPECT_EQ(menu.Indicator().color(), m.colClockHUD);
    EXPECT_EQ(hud.ImgClock().color(), m.colClockHUD);
    EXPECT_EQ(game.b().tapToStartScene.TxtTapToStart().color(), m.colTapToStart);
    // Guards the test itself: if Desert and Normal had the same clock colour, the clock checks
    // would pass without a theme change.
    EXPECT_NE(m.colClockHUD, Shipped("Normal").menuSettings.colClockHUD);
}

}  // namespace
}  // namespace pb
