/*
 * Maps a menu state to its enumerator's name by a plain lookup, returning views of string literals
 * that stay valid for the whole run.
 */
#include "game/menus/MenuStates.h"

namespace pb {

std::string_view MenuStateName(MenuStates state) {
    switch (state) {
        case MenuStates::TapToStart:
            return "TapToStart";
        case MenuStates::InGameStart:
            return "InGameStart";
        case MenuStates::InGameTimer:
            return "InGameTimer";
        case MenuStates::GameOver:
            return "GameOver";
        case MenuStates::ShowText:
            return "ShowText";
        case MenuStates::RateUs:
            return "RateUs";
        case MenuStates::Gift:
            return "Gift";
        case MenuStates::EarnCoins:
            return "EarnCoins";
        case MenuStates::ThemeShow:
            return "ThemeShow";
        case MenuStates::Revive4Video:
            return "Revive4Video";
        case MenuStates::Tutorial:
            return "Tutorial";
    }
    // Reached by a number cast to the enum from outside 0 to 10: static_cast<MenuStates>(11) gives
    // "?".
    return "?";
}

}  // namespace pb
