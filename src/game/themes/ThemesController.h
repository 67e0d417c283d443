#pragma once
// Applies a theme: re-tints the shared course materials and swaps their textures (every
// renderer naming one changes with it), recolours the HUD, sets the coin range and the
// chip-in bonus, and gives the ball its texture, gravity and physics material and the cursor
// dots their colour. The current theme's name is stored and re-applied at the next start.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/menus/MenuStateTapToStart.h"
#include "game/themes/Theme.h"

namespace pb {

class Ball;
class Engine;
class Image;
class JsonReader;
class LevelsManager;
class Material;
class MenuHandler;
class PhysicsMaterial2D;
class PunchCursor;
class Scene;
class SceneRefs;
class SignalThemeSelect;
class Text;

/// Built once per scene as a shared_ptr (the hubs and the signal hold it weakly). Main
/// thread only.
class ThemesController : public std::enable_shared_from_this<ThemesController> {
  public:
    /// The themes that are re-applied at start; their names are theme names.
    enum class ThemesType : std::int32_t {
        Normal = 0,
        Desert = 1,
        Winter = 2,
        Space = 3,
        Maya = 4,
        Harbor = 5,
    };
    static constexpr ThemesType kThemesTypes[] = {ThemesType::Normal, ThemesType::Desert,
                                                  ThemesType::Winter, ThemesType::Space,
                                                  ThemesType::Maya,   ThemesType::Harbor};
    /// "Normal" ... "Harbor"; "?" outside the enumeration.
    static std::string_view ThemesTypeName(ThemesType type);
    /// The value of that exact name; nullopt for any other text.
    static std::optional<ThemesType> ParseThemesType(std::string_view name);

    /// Designer values: the theme watched by Tick and the shared materials a theme writes.
    /// Every material is one shared object per name, so the course, the ball and the trail
    /// change with it.
    struct Settings {
        /// Written by Initialize; a change is applied by the next Tick.
        ThemesType currentTheme = ThemesType::Normal;
        std::shared_ptr<Material> grassUpMat, grassMiddleMat, shadowMat, groundMat;
        std::shared_ptr<Material> backGMat, themeObjMat, environMat, flagMat, holeAboveMat,
            holeUnder;
        std::shared_ptr<Material> ballMat;
        std::shared_ptr<Material> trailMat;
        /// The strata and the ponds; optional (null: the themes leave them alone).
        std::shared_ptr<Material> groundTexMat, waterMat;

        Material& GrassUpMat() const { return *grassUpMat; }
        Material& GrassMiddleMat() const { return *grassMiddleMat; }
        Material& ShadowMat() const { return *shadowMat; }
        Material& GroundMat() const { return *groundMat; }
        Material& BackGMat() const { return *backGMat; }
        Material& ThemeObjMat() const { return *themeObjMat; }
        Material& EnvironMat() const { return *environMat; }
        Material& FlagMat() const { return *flagMat; }
        Material& HoleAboveMat() const { return *holeAboveMat; }
        Material& HoleUnderMat() const { return *holeUnder; }
        Material& BallMat() const { return *ballMat; }
        Material& TrailMat() const { return *trailMat; }

        /// `currentTheme` is a ThemesType name; every material field is a material name
        /// (Materials/<name>.json). Throws ContentError for an unknown theme type or a
        /// material that cannot be loaded.
        static Settings Read(const JsonReader& json, Engine& engine);
    };

    /// Scene references: the HUD clock image and level label.
    struct SceneObjSettings {
        Image* imgClock = nullptr;
        Text* labelLevel = nullptr;

        Image& ImgClock() const { return *imgClock; }
        Text& LabelLevel() const { return *labelLevel; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// `punchCursor`, `signalThemeSelect` and `ball` are singles of the bindings and outlive
    /// the controller. Every material of `settings` must be set.
    ThemesController(Scene& scene, Settings settings, SceneObjSettings scSettings,
                     PunchCursor& punchCursor, SignalThemeSelect& signalThemeSelect, Ball& ball);
    ~ThemesController();
    ThemesController(const ThemesController&) = delete;
    ThemesController& operator=(const ThemesController&) = delete;

    // Member injection (these refer back into the graph).
    void SetMenuHandler(MenuHandler& menuHandler) { menuHandler_ = &menuHandler; }
    /// Holds the tap-to-start text whose colour the theme sets.
    void SetMenuStateTap2Start(const MenuStateTapToStart::SceneSettings& menuStateTap2Start) {
        menuStateTap2Start_ = menuStateTap2Start;
    }
    void SetLevelManager(LevelsManager& levelManager) { levelManager_ = &levelManager; }

    /// Loads the theme records, restores the stored theme, re-values the course's coins and
    /// starts listening to the game hub, the menu hub and the theme-select signal. Call it
    /// after the levels manager's and the cursor's Initialize and after injection.
    void Initialize();
    /// Applies settings().currentTheme when it changed since the last tick.
    void Tick();
    /// Stops listening to the theme-select signal.
    void Dispose();

    /// Applies the theme of that name (any case) and stores it as current. An unknown name
    /// writes "Theme <name> doesnt exist" (lowercased) and changes nothing.
    void SetTheme(const std::string& themeName);
    /// Puts the theme's physics material back on the ball (a shot in the hole swaps it).
    void Reload();
    /// The same; the flag is ignored.
    void Reload(bool value);

    /// The loaded records, sorted by orderInMenu.
    const std::vector<Theme>& ListThemes() const { return listThemes_; }
    void SetListThemes(std::vector<Theme> themes) { listThemes_ = std::move(themes); }
    /// The first record of that name (any case); null when none has it.
    const Theme* FindTheme(std::string_view themeName) const;

    Settings& settings() { return settings_; }
    const SceneObjSettings& sceneSettings() const { return scSettings_; }
    /// The ball physics material of the theme applied last; null before.
    const std::shared_ptr<PhysicsMaterial2D>& BallPhys() const { return ballPhys_; }

  private:
    /// Writes every value of the theme (the stored name aside).
    void Apply(const Theme& theme);
    void ApplyTexture(Material& material, const SavedTexture& texture);
    void ApplyHud(const MenuEditorSettings& menu);
    void ApplyBall(const BallEditorSettings& ballSettings);
    void ReloadOnRestartLevel(bool value) { Reload(value); }

    Engine& engine_;
    Settings settings_;
    SceneObjSettings scSettings_;
    PunchCursor& punchCursor_;
    SignalThemeSelect& signalThemeSelect_;
    Ball& ball_;
    MenuHandler* menuHandler_ = nullptr;
    MenuStateTapToStart::SceneSettings menuStateTap2Start_;
    LevelsManager* levelManager_ = nullptr;
    std::shared_ptr<PhysicsMaterial2D> ballPhys_;
    ThemesType themeCheck_ = ThemesType::Normal;
    std::vector<Theme> listThemes_;
};

}  // namespace pb
