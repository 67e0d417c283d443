#pragma once
// One item of the theme shop: the theme's logo, its name and either its price (locked) or a
// select button (owned: SELECT; current: ACTIVE). A tap selects an owned theme or buys a
// locked one the balance covers; the theme is applied through the theme-select signal.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/core/Lazy.h"
#include "game/core/PrefsCenter.h"
#include "game/themes/MenuStateTheme.h"

namespace pb {

class AudioPlayer;
class GameObject;
class Image;
class MenuHandler;
class RectTransform;
class Scene;
class SignalThemeBuy;
class SignalThemeSelect;
class Sprite;
class Text;

/// A scene component on the item template; the shop holds one copy per theme. Its button
/// calls "UITheme.ClickTheme", which reaches the item that owns the button. Main thread only.
class UITheme : public Component, public Updatable {
    PB_COMPONENT(UITheme)
  public:
    /// Makes shop items: each Create copies the template and fills the copy's injected
    /// members. The template stays as it is (normally switched off).
    class Factory {
      public:
        /// `themeSettings` is the one record of the bindings and outlives the items.
        Factory(Scene& scene, const UITheme* themeTemplate, MenuStateTheme::Settings& themeSettings,
                Lazy<AudioPlayer> auPlayer, Lazy<MenuHandler> menuHandler,
                Lazy<SignalThemeBuy> signalThemeBuy, Lazy<SignalThemeSelect> signalThemeSelect);
        /// A new copy of the template, a root of the scene until the caller moves it.
        UITheme& Create() const;

      private:
        Scene& scene_;
        const UITheme* template_;
        MenuStateTheme::Settings& themeSettings_;
        Lazy<AudioPlayer> auPlayer_;
        Lazy<MenuHandler> menuHandler_;
        Lazy<SignalThemeBuy> signalThemeBuy_;
        Lazy<SignalThemeSelect> signalThemeSelect_;
    };

    UITheme() = default;
    UITheme(const UITheme& other);

    /// The injected members; every reference outlives the item's use.
    void Construct(MenuStateTheme::Settings& themeSettings, AudioPlayer& auPlayer,
                   MenuHandler& menuHandler, SignalThemeBuy& signalThemeBuy,
                   SignalThemeSelect& signalThemeSelect);

    /// Names the object "Theme" + name, fills the label, logo and price and gives the item
    /// its look; the current theme's item selects itself (the theme is applied once more),
    /// every other item joins MenuHandler::MenuThemes.
    void Init();
    /// The button: select an owned theme, buy a locked one, or tell that coins are missing
    /// (the not-enough notice on the item, for kNotEnoughSeconds).
    void ClickTheme();
    static constexpr float kNotEnoughSeconds = 1.8f;
    /// The not-enough notice is on the item.
    bool IsNotEnoughShown() const;
    /// Counts the notice down (real time, so it also goes while the game is frozen).
    void Update() override;
    /// The active look; makes this theme current and fires the select signal.
    void SelectCurrTheme();
    /// The owned look.
    void UnlockTheme();

    /// The theme record's name as written there.
    const std::string& ThemeName() const { return themeName_; }
    void SetThemeName(std::string name) { themeName_ = std::move(name); }
    int Price() const { return price_; }
    void SetPrice(int price) { price_ = price; }
    const std::shared_ptr<Sprite>& ThemePic() const { return themePic_; }
    void SetThemePic(std::shared_ptr<Sprite> pic) { themePic_ = std::move(pic); }

    RectTransform* RectTrans() const { return rectTrans_.lock().get(); }
    bool IsThemeUnlock() const;
    bool IsThemeSelected() const;
    /// The balance covers the price.
    bool CanAfford() const;
    /// The width of the logo's rectangle: the item's width.
    float Width() const;

    // Scene references, set by the loader (or by hand in tests); copies point at their own.
    struct Parts {
        std::weak_ptr<Text> txThemeName;
        std::weak_ptr<Image> imgTheme;
        std::weak_ptr<RectTransform> rectTrans;
        std::weak_ptr<GameObject> btnSelect;
        std::weak_ptr<Image> imgBtnSelect;
        std::weak_ptr<Text> txtSelect;
        std::weak_ptr<GameObject> btnCoinsNeed;
        std::weak_ptr<Text> txtCoinsNeed;
        /// Optional: the notice that the balance is short, shown and hidden; its first Text
        /// (it or below it) says so.
        std::weak_ptr<GameObject> notEnough;
    };
    void SetParts(const Parts& parts);
    Parts GetParts() const;

    void RemapReferences(const CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowButtons(bool owned);
    void ShowNotEnough(bool on);
    PrefsCenter Prefs() const;

    std::weak_ptr<Text> txThemeName_;
    std::weak_ptr<Image> imgTheme_;
    std::weak_ptr<RectTransform> rectTrans_;
    std::weak_ptr<GameObject> btnSelect_;
    std::weak_ptr<Image> imgBtnSelect_;
    std::weak_ptr<Text> txtSelect_;
    std::weak_ptr<GameObject> btnCoinsNeed_;
    std::weak_ptr<Text> txtCoinsNeed_;
    std::weak_ptr<GameObject> notEnough_;

    AudioPlayer* auPlayer_ = nullptr;
    MenuStateTheme::Settings* themeSettings_ = nullptr;
    MenuHandler* menuHandler_ = nullptr;
    SignalThemeBuy* signalThemeBuy_ = nullptr;
    SignalThemeSelect* signalThemeSelect_ = nullptr;

    std::string themeName_;
    int price_ = 0;
    std::shared_ptr<Sprite> themePic_;
    int handlerId_ = 0;
    float notEnoughLeft_ = 0;
    bool counting_ = false;
};

}  // namespace pb
