/*
 * Asks the player to rate the game and leads on to the game-over menu whichever button is pressed.
 * Start shows the panel and adds one listener per button. RateYes does its extra work and then
 * calls RateNo, so both answers leave by the same path. The two Read functions fill the records
 * that the state works from.
 */
#include "game/menus/MenuStateRateUs.h"

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"

namespace pb {

MenuStateRateUs::SceneObjSettings MenuStateRateUs::SceneObjSettings::Read(const JsonReader& json,
                                                                          const SceneRefs& refs) {
    json.ExpectOnlyKeys({"panelRateUs"});
    SceneObjSettings s;
    s.panelRateUs = &refs.Object(json, "panelRateUs");
    return s;
}

MenuStateRateUs::Settings MenuStateRateUs::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"storeUrl"});
    Settings s;
    s.storeUrl = json.String("storeUrl");
    // The address is checked here, while the settings are read, because RateYes passes it to
    // OpenURL with no check of its own.
    if (!Application::IsSafeUrl(s.storeUrl))
        json.FailAt("storeUrl", "must be an http or https address");
    return s;
}

MenuStateRateUs::MenuStateRateUs(Settings settings, SceneObjSettings sceneSettings,
                                 MenuHandler& menuHandler)
    : MenuState(menuHandler), settings_(std::move(settings)), sceneSettings_(sceneSettings) {}

void MenuStateRateUs::Start() {
    menuHandler_.BackGroundFaded().SetActive(true);
    sceneSettings_.PanelRateUs().SetActive(true);
    MenuEvent::OnRateUsNo.Add(Self<MenuStateRateUs>(), &MenuStateRateUs::RateNo);
    MenuEvent::OnRateUsYes.Add(Self<MenuStateRateUs>(), &MenuStateRateUs::RateYes);
}

void MenuStateRateUs::RateYes() {
    Engine& engine = menuHandler_.engine();
    engine.app().OpenURL(settings_.storeUrl);
    // The answer is stored before RateNo, which starts the change of state.
    PrefsCenter(engine.store()).SetIsRateUs(true);
    RateNo();
}

void MenuStateRateUs::RateNo() {
    sceneSettings_.PanelRateUs().SetActive(false);
    menuHandler_.ChangeState(MenuStates::GameOver, true);
}

void MenuStateRateUs::Stop() {
    // Each Remove names the same object and method as its Add in Start.
    MenuEvent::OnRateUsNo.Remove(Self<MenuStateRateUs>(), &MenuStateRateUs::RateNo);
    MenuEvent::OnRateUsYes.Remove(Self<MenuStateRateUs>(), &MenuStateRateUs::RateYes);
    menuHandler_.BackGroundFaded().SetActive(false);
    sceneSettings_.PanelRateUs().SetActive(false);
}

}  // namespace pb
