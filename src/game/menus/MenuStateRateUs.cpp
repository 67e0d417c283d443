#include "game/menus/MenuStateRateUs.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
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

MenuStateRateUs::MenuStateRateUs(SceneObjSettings sceneSettings, MenuHandler& menuHandler)
    : MenuState(menuHandler), sceneSettings_(sceneSettings) {}

void MenuStateRateUs::Start() {
    menuHandler_.BackGroundFaded().SetActive(true);
    sceneSettings_.PanelRateUs().SetActive(true);
    MenuEvent::OnRateUsNo.Add(Self<MenuStateRateUs>(), &MenuStateRateUs::RateNo);
}

void MenuStateRateUs::RateNo() {
    sceneSettings_.PanelRateUs().SetActive(false);
    menuHandler_.ChangeState(MenuStates::GameOver, true);
}

void MenuStateRateUs::Stop() {
    MenuEvent::OnRateUsNo.Remove(Self<MenuStateRateUs>(), &MenuStateRateUs::RateNo);
    menuHandler_.BackGroundFaded().SetActive(false);
    sceneSettings_.PanelRateUs().SetActive(false);
}

}  // namespace pb
