/*
 * Reads the shop's layout values and scene references from JSON, then builds the row of theme
 * items. Initialize does no checks of its own and relies on what the two Read functions accepted.
 * It first sizes the scrolling content from the number of themes, then creates, fills and places
 * the items in one pass over the list.
 */
#include "game/themes/UIThemesSpawner.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneRefs.h"
#include "game/core/Tools.h"
#include "game/themes/ThemesController.h"

namespace pb {

UIThemesSpawner::Settings UIThemesSpawner::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"startPoint", "widthToStartPoint", "gap"});
    Settings s;
    s.startPoint = json.GetVec2("startPoint");
    s.widthToStartPoint = json.Float("widthToStartPoint");
    s.gap = json.Float("gap");
    // NaN would pass a plain gap < 0 test, so finiteness is checked as well.
    if (!std::isfinite(s.gap) || s.gap < 0) json.FailAt("gap", "must be 0 or more");
    return s;
}

UIThemesSpawner::SceneObjSettings UIThemesSpawner::SceneObjSettings::Read(const JsonReader& json,
                                                                          const SceneRefs& refs) {
    json.ExpectOnlyKeys({"themeTemplate", "themesContent"});
    SceneObjSettings s;
    // Get hands back references, so both pointers are set here; ThemeTemplate() and
    // ThemesContent() dereference them without a check.
    s.themeTemplate = &refs.Get<UITheme>(json, "themeTemplate");
    s.themesContent = &refs.Get<RectTransform>(json, "themesContent");
    return s;
}

UIThemesSpawner::UIThemesSpawner(Settings settings, SceneObjSettings scSettings,
                                 const UITheme::Factory& uiThemeFactory,
                                 ThemesController& themeCtrl)
    : settings_(settings),
      scSettings_(scSettings),
      uiThemeFactory_(uiThemeFactory),
      themeCtrl_(themeCtrl) {}

void UIThemesSpawner::Initialize() {
    const std::vector<Theme>& themes = themeCtrl_.ListThemes();
    const float w = scSettings_.ThemeTemplate().Width();
    const float n = static_cast<float>(themes.size());
    const float gap = settings_.gap;

    RectTransform& content = scSettings_.ThemesContent();
    // Read before the width changes and written back after it, so that the resize leaves the
    // height as it was.
    const float height = content.rect().height;
    // With items 200 wide, gap 20, three themes and widthToStartPoint 100 this is 660 - 100 + 20 =
    // 580.
    content.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                      (w + gap) * n - settings_.widthToStartPoint + gap);
    content.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);

    Engine& engine = content.scene()->engine();
    const Vec3 templateScale = scSettings_.ThemeTemplate().transform().localScale();
    // Starts one step to the left because the loop advances x before placing, which puts the first
    // item at startPoint.x.
    float x = settings_.startPoint.x - (w + gap);
    for (const Theme& theme : themes) {
        UITheme& item = uiThemeFactory_.Create();
        item.SetThemeName(theme.name);
        item.gameObject().SetActive(true);
        item.transform().SetParent(&content.transform(), false);
        item.transform().SetLocalScale(templateScale);
        item.SetPrice(theme.coinSetting.themeCost);
        item.SetThemePic(Tools::LoadSprite(engine, theme.menuSettings.pathThemeLogo));
        x += w + gap;
        if (RectTransform* rect = item.RectTrans())
            rect->SetAnchoredPosition({x, settings_.startPoint.y});
        // Runs last, once the item has its name, price, picture and place.
        item.Init();
    }
}

}  // namespace pb
