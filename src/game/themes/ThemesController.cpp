/*
 * Loads the theme records and puts the chosen one on the course, the ball and the HUD. Initialize
 * restores the stored choice and then subscribes to the events; later choices arrive at SetTheme
 * by name, or through Tick when the currentTheme setting changes. SetTheme looks the name up,
 * stores it and calls Apply, which writes colours and textures into the materials held in the
 * settings. The ball's physics material is also remembered, so that Reload can put it back.
 */
#include "game/themes/ThemesController.h"

#include "engine/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/core/ThemeSignals.h"
#include "game/core/Tools.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"
#include "game/themes/ThemeLoader.h"
#include "game/themes/ThemeName.h"

namespace pb {

namespace {

/// The material texture property every theme texture is written to.
constexpr std::string_view kMainTex = Material::kMainTex;

// Never returns null: a material that cannot be loaded fails the read at its own key. Required
// materials can therefore be used later without a check.
std::shared_ptr<Material> ReadMaterial(const JsonReader& json, const char* key, Engine& engine) {
    JsonReader value = json.At(key);
    std::string name = value.AsString();
    std::shared_ptr<Material> material = engine.renderAssets().LoadMaterial(name);
    if (!material) value.Fail("material \"" + name + "\" cannot be loaded");
    return material;
}

}  // namespace

// These names do two jobs: the settings file spells the type this way, and SetTheme uses the same
// text to find a record, ignoring case there.
std::string_view ThemesController::ThemesTypeName(ThemesType type) {
    switch (type) {
        case ThemesType::Normal:
            return "Normal";
        case ThemesType::Desert:
            return "Desert";
        case ThemesType::Winter:
            return "Winter";
        case ThemesType::Space:
            return "Space";
        case ThemesType::Maya:
            return "Maya";
        case ThemesType::Harbor:
            return "Harbor";
    }
    return "?";
}

// Case counts here, unlike in the theme look-up: "Desert" is found and "desert" gives nullopt. A
// new type must be in kThemesTypes as well as in the switch above, or it cannot be parsed.
std::optional<ThemesController::ThemesType> ThemesController::ParseThemesType(
    std::string_view name) {
    for (ThemesType type : kThemesTypes)
        if (ThemesTypeName(type) == name) return type;
    return std::nullopt;
}

ThemesController::Settings ThemesController::Settings::Read(const JsonReader& json,
                                                            Engine& engine) {
    json.ExpectOnlyKeys({"currentTheme", "grassUpMat", "grassMiddleMat", "shadowMat", "groundMat",
                         "backGMat", "themeObjMat", "environMat", "flagMat", "holeAboveMat",
                         "holeUnder", "ballMat", "trailMat", "groundTexMat", "waterMat"});
    Settings s;
    JsonReader current = json.At("currentTheme");
    std::optional<ThemesType> type = ParseThemesType(current.AsString());
    if (!type) current.Fail("not a theme type (Normal, Desert, Winter, Space, Maya, Harbor)");
    // Only a starting value: Initialize replaces it when the stored theme name matches one of the
    // types.
    s.currentTheme = *type;
    s.grassUpMat = ReadMaterial(json, "grassUpMat", engine);
    s.grassMiddleMat = ReadMaterial(json, "grassMiddleMat", engine);
    s.shadowMat = ReadMaterial(json, "shadowMat", engine);
    s.groundMat = ReadMaterial(json, "groundMat", engine);
    s.backGMat = ReadMaterial(json, "backGMat", engine);
    s.themeObjMat = ReadMaterial(json, "themeObjMat", engine);
    s.environMat = ReadMaterial(json, "environMat", engine);
    s.flagMat = ReadMaterial(json, "flagMat", engine);
    s.holeAboveMat = ReadMaterial(json, "holeAboveMat", engine);
    s.holeUnder = ReadMaterial(json, "holeUnder", engine);
    s.ballMat = ReadMaterial(json, "ballMat", engine);
    s.trailMat = ReadMaterial(json, "trailMat", engine);
    // These last two materials are optional and stay null when their key is absent, so Apply tests
    // them before use. The twelve above are required.
    if (json.Has("groundTexMat")) s.groundTexMat = ReadMaterial(json, "groundTexMat", engine);
    if (json.Has("waterMat")) s.waterMat = ReadMaterial(json, "waterMat", engine);
    return s;
}

ThemesController::SceneObjSettings ThemesController::SceneObjSettings::Read(const JsonReader& json,
                                                                            const SceneRefs& refs) {
    json.ExpectOnlyKeys({"imgClock", "labelLevel"});
    SceneObjSettings s;
    s.imgClock = &refs.Get<Image>(json, "imgClock");
    s.labelLevel = &refs.Get<Text>(json, "labelLevel");
    return s;
}

// Only stores what it is given; no theme is applied before Initialize. The ball, the cursor and
// the signal are kept by reference and must outlive the controller.
ThemesController::ThemesController(Scene& scene, Settings settings, SceneObjSettings scSettings,
                                   PunchCursor& punchCursor, SignalThemeSelect& signalThemeSelect,
                                   Ball& ball)
    : engine_(scene.engine()),
      settings_(std::move(settings)),
      scSettings_(scSettings),
      punchCursor_(punchCursor),
      signalThemeSelect_(signalThemeSelect),
      ball_(ball) {}

ThemesController::~ThemesController() = default;

// Lowers both sides, so "DESERT" finds a record named "Desert". With duplicate names the first in
// menu order wins. The pointer leads into listThemes_ and is valid only until that list is loaded
// again.
const Theme* ThemesController::FindTheme(std::string_view themeName) const {
    const std::string wanted = LowerThemeName(themeName);
    for (const Theme& theme : listThemes_)
        if (LowerThemeName(theme.name) == wanted) return &theme;
    return nullptr;
}

// Must run once the controller is owned by a shared_ptr, because the listeners need
// shared_from_this. A level manager or menu handler that is not set by then is skipped when the
// theme is applied.
void ThemesController::Initialize() {
    listThemes_ = ThemeLoader::LoadAll(engine_.resources(), engine_.log());
    PrefsCenter prefs(engine_.store());

    if (listThemes_.empty()) {
        engine_.log().Error("No theme records in Settings/Themes: the course keeps its own look");
    } else if (prefs.CurrentTheme().empty()) {
        // With nothing stored yet, the theme with the lowest orderInMenu becomes the current one.
        prefs.SetCurrentTheme(listThemes_.front().name);
    }

    const std::string stored = prefs.CurrentTheme();
    bool matched = false;
    for (ThemesType type : kThemesTypes) {
        const std::string typeName(ThemesTypeName(type));
        // Only the type name is lowered, so the stored name has to be lowercase already, the form
        // in which SetTheme writes it.
        if (LowerThemeName(typeName) != stored) continue;
        settings_.currentTheme = type;
        SetTheme(typeName);
        matched = true;
        break;
    }
    // A stored name that no record has (a record removed or broken since) would leave the
    // coins worth nothing all session: the first theme stands in for it, and the stored name
    // stays so the player's theme comes back with its record.
    if (!listThemes_.empty() && !stored.empty() && !FindTheme(stored)) {
        // Avoids a second error line. A stored "maya" without a record was already reported by
        // SetTheme in the loop, while a stored "lava" matches no type and is reported here.
        if (!matched) engine_.log().Error("Theme " + stored + " doesnt exist");
        // Apply is called directly because SetTheme would overwrite the stored name.
        Apply(listThemes_.front());
    }

    // Comes after the theme has been applied, so the level manager already has that theme's coin
    // range.
    if (levelManager_) levelManager_->CoinsSetUp();

    auto self = shared_from_this();
    // Reload is overloaded; the cast picks the version without arguments.
    GameEvent::OnRestartGame.Add(
        self, static_cast<void (ThemesController::*)()>(&ThemesController::Reload));
    GameEvent::OnRestartLevel.Add(self, &ThemesController::ReloadOnRestartLevel);
    GameEvent::OnNewSpot.Add(self,
                             static_cast<void (ThemesController::*)()>(&ThemesController::Reload));
    MenuEvent::OnThemeChange.Add(self, &ThemesController::SetTheme);
    signalThemeSelect_.event().Add(self, &ThemesController::SetTheme);
}

// Reacts to a changed currentTheme setting once, since themeCheck_ takes the new value before
// SetTheme runs. Even a type without a record is therefore tried, and logged, a single time. A
// theme chosen by name leaves both values alone, so Tick does not answer it.
void ThemesController::Tick() {
    if (themeCheck_ == settings_.currentTheme) return;
    themeCheck_ = settings_.currentTheme;
    SetTheme(std::string(ThemesTypeName(themeCheck_)));
}

// Needs a living shared owner for shared_from_this, so it cannot be called from the destructor.
void ThemesController::Dispose() {
    signalThemeSelect_.event().Remove(shared_from_this(), &ThemesController::SetTheme);
}

// An unknown name is logged and changes nothing, neither the look nor the stored choice. A known
// one is stored in lowercase, which Initialize relies on at the next start.
void ThemesController::SetTheme(const std::string& themeName) {
    const std::string name = LowerThemeName(themeName);
    const Theme* theme = FindTheme(name);
    if (!theme) {
        engine_.log().Error("Theme " + name + " doesnt exist");
        return;
    }
    PrefsCenter(engine_.store()).SetCurrentTheme(name);
    Apply(*theme);
}

void ThemesController::Apply(const Theme& theme) {
    const FieldColorsEditor& fields = theme.fieldsColors;
    settings_.GrassUpMat().SetColor(fields.colUp);
    settings_.GrassMiddleMat().SetColor(fields.colMiddle);
    settings_.ShadowMat().SetColor(fields.colShadow);
    settings_.GroundMat().SetColor(fields.colGround);

    const ThemesTexturesEditor& textures = theme.textures;
    ApplyTexture(settings_.BackGMat(), textures.backG);
    ApplyTexture(settings_.ThemeObjMat(), textures.themeObj);
    ApplyTexture(settings_.EnvironMat(), textures.environ);
    ApplyTexture(settings_.FlagMat(), textures.flag);
    ApplyTexture(settings_.HoleAboveMat(), textures.holeAbove);
    ApplyTexture(settings_.HoleUnderMat(), textures.holeUnder);
    // Themes may lack a ground texture. Texture and colour are then both reset, so the strata of
    // the previous theme do not remain; the next theme that has one sets both again through
    // ApplyTexture.
    if (settings_.groundTexMat) {
        if (textures.ground) {
            ApplyTexture(*settings_.groundTexMat, *textures.ground);
        } else {
            // No strata: the flat ground shows.
            settings_.groundTexMat->SetTexture(kMainTex, nullptr);
            settings_.groundTexMat->SetColor(Color{1, 1, 1, 0});
        }
    }
    if (settings_.waterMat && textures.water) ApplyTexture(*settings_.waterMat, *textures.water);

    ApplyHud(theme.menuSettings);

    const CoinEditorSettings& coins = theme.coinSetting;
    ball_.SetCoinsChipIn(coins.chipIn);
    if (levelManager_) {
        // The range is passed on as the record has it, with max excluded: min 1 and max 4 mean
        // coins worth 1, 2 or 3.
        levelManager_->SetCoinMin(coins.min);
        levelManager_->SetCoinMax(coins.max);
    }

    ApplyBall(theme.ballSettings);
}

// Sets texture and colour together, so neither is left over from the previous theme.
void ThemesController::ApplyTexture(Material& material, const SavedTexture& texture) {
    material.SetTexture(kMainTex, Tools::LoadFromRes<Texture>(engine_, texture.pathTexture));
    material.SetColor(texture.color);
}

// Each target is tested because any of them may be absent. The level colour goes to two texts and
// the clock colour to two images, one of each in the menu handler and one in the scene settings,
// so both must be changed together.
void ThemesController::ApplyHud(const MenuEditorSettings& menu) {
    if (menuHandler_) {
        menuHandler_->TxtGameState().SetColor(menu.colTxtGameState);
        menuHandler_->TxtLevelNumb().SetColor(menu.colTxtLevelHUD);
        menuHandler_->Indicator().SetColor(menu.colClockHUD);
    }
    if (scSettings_.labelLevel) scSettings_.LabelLevel().SetColor(menu.colTxtLevelHUD);
    if (scSettings_.imgClock) scSettings_.ImgClock().SetColor(menu.colClockHUD);
    if (menuStateTap2Start_.txtTapToStart)
        menuStateTap2Start_.TxtTapToStart().SetColor(menu.colTapToStart);
}

void ThemesController::ApplyBall(const BallEditorSettings& ballSettings) {
    settings_.BallMat().SetTexture(
        kMainTex, Tools::LoadFromRes<Texture>(engine_, ballSettings.ballPic.pathTexture));
    ball_.RigidBall().SetGravityScale(ballSettings.Gravity);
    ball_.ColliderBall().SetSharedMaterial(
        Tools::LoadFromRes<PhysicsMaterial2D>(engine_, ballSettings.pathBallPh2dMat));
    // Read back from the collider so that Reload can restore this theme's material without loading
    // it again.
    ballPhys_ = ball_.ColliderBall().sharedMaterial();

    for (SpriteRenderer* dot : punchCursor_.CursorDots())
        ExtensionMethods::SetColorWithoutAlpha(*dot, ballSettings.colDotsPunchCursor);

    settings_.TrailMat().SetTexture(
        kMainTex, Tools::LoadFromRes<Texture>(engine_, ballSettings.trailPicPath));
}

// Restores the physics material the last applied theme gave the ball, whatever was put on the
// collider since. Gravity, textures and colours are not repeated.
void ThemesController::Reload() { ball_.ColliderBall().SetSharedMaterial(ballPhys_); }

void ThemesController::Reload(bool) { Reload(); }

}  // namespace pb
