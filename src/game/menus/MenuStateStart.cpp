/*
 * Sets up the in-game HUD for a level that has not started its countdown, and hides it again on
 * Stop.
 */
#include "game/menus/MenuStateStart.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuHandler.h"

namespace pb {

void MenuStateStart::Start() {
    menuHandler_.PanelInGame().SetActive(true);
    menuHandler_.BackGroundFaded().SetActive(false);
    menuHandler_.BtnClose().SetActive(false);
    menuHandler_.Clock().gameObject().SetActive(true);
    // MenuStateTimerShow counts down from whatever fill it finds, so this gives it a full clock.
    menuHandler_.Indicator().SetFillAmount(1);
    menuHandler_.TxtLevelNumb().SetText(std::to_string(menuHandler_.LevelScore()));
}

void MenuStateStart::Stop() { menuHandler_.PanelInGame().SetActive(false); }

}  // namespace pb
