/*
 * Runs one shop item from cloning to purchase. The factory copies the template and injects the
 * services; the name, price and picture must be set before Init, which chooses the item's first
 * look from the stored preferences. Taps arrive through the handler registered while the item is
 * enabled, and end in a selection, a purchase or a timed notice. The items share one settings
 * record holding the selected item, so selecting one can return the previous one to its owned
 * look.
 */
#include "game/themes/UITheme.h"

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ThemeSignals.h"
#include "game/menus/MenuHandler.h"
#include "game/themes/ThemeName.h"

namespace pb {

namespace {

constexpr const char* kClickHandler = "UITheme.ClickTheme";
/// The social share popup's entry, registered by its component when the scene has one.
constexpr const char* kSharePopupHandler = "FbShareManager.FbPopUpOpen";
/// Rewarded shares given so far (0, 1, 2); a reward is left while it is at most 1.
constexpr const char* kShareFbKey = "Sharefb";

// Finds the clone's counterpart of a reference held by the template. An expired or unset reference
// stays empty, so optional parts need no special case.
template <class T>
std::weak_ptr<T> Remapped(const std::weak_ptr<T>& ref, const CloneMap& map) {
    std::shared_ptr<T> target = ref.lock();
    if (!target) return {};
    if constexpr (std::is_same_v<T, GameObject>) {
        return map.Map(target.get())->shared_from_this();
    } else {
        return std::static_pointer_cast<T>(map.MapAs(target.get())->shared_from_this());
    }
}

void SetActive(const std::weak_ptr<GameObject>& object, bool on) {
    if (auto o = object.lock()) o->SetActive(on);
}

}  // namespace

UITheme::Factory::Factory(Scene& scene, const UITheme* themeTemplate,
                          MenuStateTheme::Settings& themeSettings, Lazy<AudioPlayer> auPlayer,
                          Lazy<MenuHandler> menuHandler, Lazy<SignalThemeBuy> signalThemeBuy,
                          Lazy<SignalThemeSelect> signalThemeSelect)
    : scene_(scene),
      template_(themeTemplate),
      themeSettings_(themeSettings),
      auPlayer_(std::move(auPlayer)),
      menuHandler_(std::move(menuHandler)),
      signalThemeBuy_(std::move(signalThemeBuy)),
      signalThemeSelect_(std::move(signalThemeSelect)) {}

// Construct has to follow Instantiate, because the copy constructor leaves the injected pointers
// null and Init uses them.
UITheme& UITheme::Factory::Create() const {
    GameObject& copy = scene_.Instantiate(template_->gameObject());
    auto* item = copy.GetComponent<UITheme>();
    item->Construct(themeSettings_, auPlayer_.Get(), menuHandler_.Get(), signalThemeBuy_.Get(),
                    signalThemeSelect_.Get());
    return *item;
}

// Copies the part references and the theme data only. The handler id, the countdown and the
// counting flag start at their defaults, so a copy never unregisters the source's handler or
// believes it is already on the update list.
UITheme::UITheme(const UITheme& other)
    : Component(other),
      Updatable(other),
      txThemeName_(other.txThemeName_),
      imgTheme_(other.imgTheme_),
      rectTrans_(other.rectTrans_),
      btnSelect_(other.btnSelect_),
      imgBtnSelect_(other.imgBtnSelect_),
      txtSelect_(other.txtSelect_),
      btnCoinsNeed_(other.btnCoinsNeed_),
      txtCoinsNeed_(other.txtCoinsNeed_),
      notEnough_(other.notEnough_),
      themeName_(other.themeName_),
      price_(other.price_),
      themePic_(other.themePic_) {}

void UITheme::Construct(MenuStateTheme::Settings& themeSettings, AudioPlayer& auPlayer,
                        MenuHandler& menuHandler, SignalThemeBuy& signalThemeBuy,
                        SignalThemeSelect& signalThemeSelect) {
    themeSettings_ = &themeSettings;
    auPlayer_ = &auPlayer;
    menuHandler_ = &menuHandler;
    signalThemeBuy_ = &signalThemeBuy;
    signalThemeSelect_ = &signalThemeSelect;
}

void UITheme::SetParts(const Parts& parts) {
    txThemeName_ = parts.txThemeName;
    imgTheme_ = parts.imgTheme;
    rectTrans_ = parts.rectTrans;
    btnSelect_ = parts.btnSelect;
    imgBtnSelect_ = parts.imgBtnSelect;
    txtSelect_ = parts.txtSelect;
    btnCoinsNeed_ = parts.btnCoinsNeed;
    txtCoinsNeed_ = parts.txtCoinsNeed;
    notEnough_ = parts.notEnough;
}

UITheme::Parts UITheme::GetParts() const {
    return {txThemeName_, imgTheme_,     rectTrans_,    btnSelect_, imgBtnSelect_,
            txtSelect_,   btnCoinsNeed_, txtCoinsNeed_, notEnough_};
}

// Until this runs, a copy's references still point at the source's parts, and changing its label
// or buttons would alter the source instead.
void UITheme::RemapReferences(const CloneMap& map) {
    txThemeName_ = Remapped(txThemeName_, map);
    imgTheme_ = Remapped(imgTheme_, map);
    rectTrans_ = Remapped(rectTrans_, map);
    btnSelect_ = Remapped(btnSelect_, map);
    imgBtnSelect_ = Remapped(imgBtnSelect_, map);
    txtSelect_ = Remapped(txtSelect_, map);
    btnCoinsNeed_ = Remapped(btnCoinsNeed_, map);
    txtCoinsNeed_ = Remapped(txtCoinsNeed_, map);
    notEnough_ = Remapped(notEnough_, map);
}

// Every item registers the same handler name, so its own object is passed along to tell the items
// apart.
void UITheme::OnEnable() {
    handlerId_ = scene()->Service<UiHandlerRegistry>().Register(
        kClickHandler, [this] { ClickTheme(); }, &gameObject());
}

void UITheme::OnDisable() {
    // FindService can give null, in which case there is nothing to unregister from.
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        registry->Unregister(handlerId_);
    handlerId_ = 0;
    // The shop closed: the notice is not waiting for it to open again.
    ShowNotEnough(false);
}

bool UITheme::IsNotEnoughShown() const {
    auto notice = notEnough_.lock();
    return notEnoughLeft_ > 0 && notice && notice->activeSelf();
}

// Shows or hides the notice and starts or stops its countdown. Showing needs a live notice and
// injected settings; hiding still clears the timer and leaves the update list when the notice is
// gone.
void UITheme::ShowNotEnough(bool on) {
    auto notice = notEnough_.lock();
    if (on && !notice) return;
    notEnoughLeft_ = on ? kNotEnoughSeconds : 0;
    if (notice) {
        if (on) {
            if (Text* text = notice->GetComponentInChildren<Text>(true))
                text->SetText(themeSettings_->TextNotEnough());
        }
        if (notice->activeSelf() != on) notice->SetActive(on);
    }
    // The counting flag mirrors membership of the update list, so the item is added once. A second
    // tap at 0.5 s left just resets the countdown to 1.8 s.
    if (on != counting_ && scene()) {
        if (on)
            scene()->AddUpdatable(this);
        else
            scene()->RemoveUpdatable(this);
        counting_ = on;
    }
}

void UITheme::Update() {
    notEnoughLeft_ -= scene()->engine().time().unscaledDeltaTime();
    if (notEnoughLeft_ <= 0) ShowNotEnough(false);
}

PrefsCenter UITheme::Prefs() const { return PrefsCenter(scene()->engine().store()); }

bool UITheme::IsThemeUnlock() const { return Prefs().GetIsThemeUnlock(themeName_); }

// The stored name is compared with the lowercased theme name, so the record's capitals don't
// matter.
bool UITheme::IsThemeSelected() const {
    return Prefs().CurrentTheme() == LowerThemeName(themeName_);
}

bool UITheme::CanAfford() const { return Prefs().CoinsCount() >= price_; }

float UITheme::Width() const {
    auto image = imgTheme_.lock();
    if (!image) return 0;
    auto* rect = image->gameObject().GetComponent<RectTransform>();
    return rect ? rect->rect().width : 0;
}

void UITheme::Init() {
    gameObject().SetName("Theme" + themeName_);
    if (auto label = txThemeName_.lock()) label->SetText(UpperThemeName(themeName_));
    if (auto logo = imgTheme_.lock()) logo->SetSprite(themePic_);
    if (auto price = txtCoinsNeed_.lock()) price->SetText(std::to_string(price_));

    // The selected item returns early and therefore does not join the list of the other items
    // below.
    if (IsThemeSelected()) {
        SelectCurrTheme();
        return;
    }
    if (IsThemeUnlock()) {
        Prefs().SetIsThemeUnlock(themeName_, true);
        UnlockTheme();
    } else {
        SetActive(btnCoinsNeed_, true);
        SetActive(btnSelect_, false);
    }
    menuHandler_->MenuThemes().push_back(this);
}

// The price and select buttons are exclusive. Owning the theme also ends a notice about missing
// coins that is still showing.
void UITheme::ShowButtons(bool owned) {
    SetActive(btnCoinsNeed_, !owned);
    SetActive(btnSelect_, owned);
    if (owned) ShowNotEnough(false);
}

void UITheme::SelectCurrTheme() {
    ShowButtons(true);
    if (auto image = imgBtnSelect_.lock()) image->SetColor(ToColor(themeSettings_->ColActiveBtn()));
    if (auto text = txtSelect_.lock()) text->SetText(themeSettings_->TextActive());

    // The item that was active takes the owned look (this one keeps the active look even
    // when it is asked twice).
    UITheme* previous = themeSettings_->SelectedUITheme();
    if (previous && previous != this) previous->UnlockTheme();
    themeSettings_->SetSelectedUITheme(this);

    // The name is stored before the signal fires, so a listener that reads the preferences finds
    // the new theme.
    Prefs().SelectTheme(themeName_);
    signalThemeSelect_->Fire(themeName_);
}

void UITheme::UnlockTheme() {
    ShowButtons(true);
    if (auto image = imgBtnSelect_.lock()) image->SetColor(ToColor(themeSettings_->ColSelectBtn()));
    if (auto text = txtSelect_.lock()) text->SetText(themeSettings_->TextSelect());
}

void UITheme::ClickTheme() {
    PrefsCenter prefs = Prefs();
    if (IsThemeUnlock()) {
        if (IsThemeSelected()) return;
        SelectCurrTheme();
        auPlayer_->Play(menuHandler_->AudioSource(), themeSettings_->SelectTheme());
        return;
    }
    const int coins = prefs.CoinsCount();
    // A balance equal to the price is enough: 100 coins buy a theme costing 100 and leave 0. The
    // coins are deducted before the select signal fires, and the buy signal comes last, once the
    // theme is current.
    if (coins >= price_) {
        prefs.SetCoinsCount(coins - price_);
        SelectCurrTheme();
        auPlayer_->Play(menuHandler_->AudioSource(), themeSettings_->ClipOpenTheme());
        signalThemeBuy_->Fire();
        return;
    }
    auPlayer_->Play(menuHandler_->AudioSource(), themeSettings_->NotAvailable());
    ShowNotEnough(true);
    const UiHandlerRegistry& registry = scene()->Service<UiHandlerRegistry>();
    // The popup opens only if a handler is registered for this object and the share count is 0 or
    // 1; at 2 the notice stands alone.
    if (registry.Has(kSharePopupHandler, &gameObject()) && prefs.store().GetInt(kShareFbKey) <= 1) {
        registry.Invoke(kSharePopupHandler, &gameObject());
    }
}

}  // namespace pb
