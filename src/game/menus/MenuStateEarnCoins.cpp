/*
 * Shows a coin reward and pays it out when the player collects it. Start opens the panel and
 * subscribes to MenuEvent::OnGetCoins; the raise calls GetCoins, which stores the new balance and
 * asks the handler for the game-over state. That change calls Stop on this same object, so the
 * panel closes and the listener goes while GetCoins is still running.
 */
#include "game/menus/MenuStateEarnCoins.h"

#include <algorithm>
#include <climits>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/ui/Text.h"
#include "game/core/AudioPlayer.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"

namespace pb {

MenuStateEarnCoins::Settings MenuStateEarnCoins::Settings::Read(const JsonReader& json,
                                                                Engine& engine) {
    json.ExpectOnlyKeys({"getCoins"});
    Settings s;
    s.getCoins = AudioClipHolder::Read(json.At("getCoins"), engine.audio());
    return s;
}

MenuStateEarnCoins::SceneObjSettings MenuStateEarnCoins::SceneObjSettings::Read(
    const JsonReader& json, const SceneRefs& refs) {
    json.ExpectOnlyKeys({"txtEarnedCoins", "panelCoinsEarned"});
    SceneObjSettings s;
    s.txtEarnedCoins = &refs.Get<Text>(json, "txtEarnedCoins");
    s.panelCoinsEarned = &refs.Object(json, "panelCoinsEarned");
    return s;
}

MenuStateEarnCoins::MenuStateEarnCoins(Settings settings, SceneObjSettings scSettings,
                                       AudioPlayer& auPlayer, MenuHandler& menuHandler,
                                       int coinsEarned)
    : MenuState(menuHandler),
      settings_(std::move(settings)),
      scSettings_(scSettings),
      auPlayer_(auPlayer),
      coinsEarned_(coinsEarned) {}

void MenuStateEarnCoins::Start() {
    menuHandler_.BackGroundFaded().SetActive(true);
    scSettings_.PanelCoinsEarned().SetActive(true);
    scSettings_.TxtEarnedCoins().SetText(std::to_string(coinsEarned_));
    MenuEvent::OnGetCoins.Add(Self<MenuStateEarnCoins>(), &MenuStateEarnCoins::GetCoins);
}

void MenuStateEarnCoins::GetCoins() {
    PrefsCenter prefs(menuHandler_.engine().store());
    // Summed in 64 bits and kept within the stored integer's range.
    long long sum = static_cast<long long>(prefs.CoinsCount()) + coinsEarned_;
    // Clamping first makes the cast lossless. A balance of 2147483600 plus 100 gives 2147483700,
    // which is stored as 2147483647 instead of wrapping to a negative number.
    prefs.SetCoinsCount(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
    // Follows the store, so the game-over state starts with the new balance already saved.
    menuHandler_.ChangeState(MenuStates::GameOver);
    auPlayer_.Play(menuHandler_.AudioSource(), settings_.getCoins);
}

void MenuStateEarnCoins::Stop() {
    // Removal names the same object and method that Start added; a later raise must not pay the
    // reward a second time.
    MenuEvent::OnGetCoins.Remove(Self<MenuStateEarnCoins>(), &MenuStateEarnCoins::GetCoins);
    scSettings_.PanelCoinsEarned().SetActive(false);
    // The dimming is shared, but hiding it here is harmless to a next state that uses it, since
    // that state's Start runs afterwards.
    menuHandler_.BackGroundFaded().SetActive(false);
}

}  // namespace pb
