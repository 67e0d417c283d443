/*
 * Runs the theme shop as one menu state. Start shows the fade and the panel and subscribes to two
 * events, and Stop undoes both. In between, a purchase redraws the coin balance and the back
 * button leads to the game-over menu. The balance is not cached: each redraw reads it from the
 * store.
 */
#include "game/themes/MenuStateTheme.h"

#include <string>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/AudioPlayer.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/core/ThemeSignals.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"
#include "game/themes/UITheme.h"

namespace pb {

namespace {

Color32 ReadColor32(const JsonReader& json, const char* key) {
    return ToColor32(json.GetColor(key));
}

}  // namespace

UITheme* MenuStateTheme::Settings::SelectedUITheme() const {
    std::shared_ptr<UITheme> item = selectedUITheme_.lock();
    // An item that was destroyed, or is being, no longer counts.
    if (!item || !item->attached() || item->gameObject().destroyed()) return nullptr;
    return item.get();
}

// Keeps a weak reference, so the record does not prolong the item's life. The item must already be
// owned by a shared_ptr, or shared_from_this throws; null clears the selection.
void MenuStateTheme::Settings::SetSelectedUITheme(UITheme* item) {
    if (item)
        selectedUITheme_ = std::static_pointer_cast<UITheme>(item->shared_from_this());
    else
        selectedUITheme_.reset();
}

MenuStateTheme::Settings MenuStateTheme::Settings::Read(const JsonReader& json, Engine& engine) {
    json.ExpectOnlyKeys({"notAvailable", "openTheme", "selectTheme", "colActiveBtn", "colSelectBtn",
                         "textActive", "textSelect", "textNotEnough"});
    Settings s;
    s.notAvailable = AudioClipHolder::Read(json.At("notAvailable"), engine.audio());
    s.openTheme = AudioClipHolder::Read(json.At("openTheme"), engine.audio());
    s.selectTheme = AudioClipHolder::Read(json.At("selectTheme"), engine.audio());
    s.colActiveBtn = ReadColor32(json, "colActiveBtn");
    s.colSelectBtn = ReadColor32(json, "colSelectBtn");
    s.textActive = json.String("textActive");
    s.textSelect = json.String("textSelect");
    // The one key that may be missing: the text the member was initialised with then stays.
    s.textNotEnough = json.String("textNotEnough", s.textNotEnough);
    return s;
}

MenuStateTheme::SceneObjSettings MenuStateTheme::SceneObjSettings::Read(const JsonReader& json,
                                                                        const SceneRefs& refs) {
    json.ExpectOnlyKeys({"panelThemes", "txtCoinsQTY"});
    SceneObjSettings s;
    // Both look-ups return references, so the pointers are set once Read returns, and PanelThemes
    // and TxtCoinsQTY can dereference them unchecked. A default-constructed record does not have
    // that guarantee.
    s.panelThemes = &refs.Object(json, "panelThemes");
    s.txtCoinsQTY = &refs.Get<Text>(json, "txtCoinsQTY");
    return s;
}

MenuStateTheme::MenuStateTheme(SceneObjSettings scSettings, AudioPlayer& auPlayer,
                               SignalThemeBuy& signalThemeBuy, MenuHandler& menuHandler)
    : MenuState(menuHandler),
      scSettings_(scSettings),
      auPlayer_(auPlayer),
      signalThemeBuy_(signalThemeBuy) {}

void MenuStateTheme::Start() {
    menuHandler_.BackGroundFaded().SetActive(true);
    scSettings_.PanelThemes().SetActive(true);
    ShowCoins();
    auto self = Self<MenuStateTheme>();
    // Stop has to remove the same object and method pairs that are added here; a listener added to
    // only one of the two functions would break the balance.
    signalThemeBuy_.event().Add(self, &MenuStateTheme::BuyTheme);
    MenuEvent::OnBackFromThemes.Add(self, &MenuStateTheme::Back);
}

void MenuStateTheme::Stop() {
    auto self = Self<MenuStateTheme>();
    MenuEvent::OnBackFromThemes.Remove(self, &MenuStateTheme::Back);
    signalThemeBuy_.event().Remove(self, &MenuStateTheme::BuyTheme);
    menuHandler_.BackGroundFaded().SetActive(false);
    scSettings_.PanelThemes().SetActive(false);
}

void MenuStateTheme::Dispose() {
    signalThemeBuy_.event().Remove(Self<MenuStateTheme>(), &MenuStateTheme::BuyTheme);
}

// Plays the click through the menu handler's audio source before the state changes.
void MenuStateTheme::Back() {
    auPlayer_.Play(menuHandler_.AudioSource(), menuHandler_.Click());
    menuHandler_.ChangeState(MenuStates::GameOver);
}

// The purchase must be in the store before the signal fires, since the new balance is read from
// there and not passed along.
void MenuStateTheme::BuyTheme() { ShowCoins(); }

void MenuStateTheme::ShowCoins() {
    scSettings_.TxtCoinsQTY().SetText(
        std::to_string(PrefsCenter(menuHandler_.engine().store()).CoinsCount()));
}

}  // namespace pb
