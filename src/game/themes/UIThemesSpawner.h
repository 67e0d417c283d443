#pragma once
// Lays out the theme shop once at start: one item per loaded theme, left to right in the
// themes controller's order, in the shop's scrolling content.

#include "engine/math/Vector.h"
#include "game/themes/UITheme.h"

namespace pb {

class JsonReader;
class RectTransform;
class SceneRefs;
class ThemesController;

class UIThemesSpawner {
  public:
    /// Designer values.
    struct Settings {
        /// Anchored position of the first item.
        Vec2 startPoint;
        /// Taken off the content width.
        float widthToStartPoint = 0;
        /// Space between two items.
        float gap = 0;

        Vec2 StartPoint() const { return startPoint; }
        float WidthToStartPoint() const { return widthToStartPoint; }
        float Gap() const { return gap; }

        static Settings Read(const JsonReader& json);
    };

    /// Scene references.
    struct SceneObjSettings {
        /// The item template (normally switched off); copies of it become the items.
        UITheme* themeTemplate = nullptr;
        /// The scrolling content that holds the items.
        RectTransform* themesContent = nullptr;

        UITheme& ThemeTemplate() const { return *themeTemplate; }
        RectTransform& ThemesContent() const { return *themesContent; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// `uiThemeFactory` and `themeCtrl` outlive the spawner.
    UIThemesSpawner(Settings settings, SceneObjSettings scSettings,
                    const UITheme::Factory& uiThemeFactory, ThemesController& themeCtrl);

    /// Builds the items. Call it after the themes controller's Initialize: it reads the
    /// theme list, and the current theme's item fires the select signal the controller hears.
    void Initialize();

  private:
    Settings settings_;
    SceneObjSettings scSettings_;
    const UITheme::Factory& uiThemeFactory_;
    ThemesController& themeCtrl_;
};

}  // namespace pb
