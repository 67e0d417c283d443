#pragma once
// The values of the menu's state machine, and the one extra value a caller of
// MenuHandler::ChangeState may pass with some of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pb {

enum class MenuStates : std::int32_t {
    TapToStart = 0,
    InGameStart = 1,
    InGameTimer = 2,
    GameOver = 3,
    ShowText = 4,
    RateUs = 5,
    Gift = 6,
    EarnCoins = 7,
    ThemeShow = 8,
    Revive4Video = 9,
    Tutorial = 10,
};

/// "TapToStart" ... "Tutorial"; "?" outside the enumeration.
std::string_view MenuStateName(MenuStates state);

/// Nothing, or the extra constructor argument of a state: `useBonuses` of GameOver (bool),
/// `message` of ShowText (string), `coinsEarned` of EarnCoins (int). A state that is given
/// nothing takes its default.
using MenuStateArg = std::variant<std::monostate, bool, int, std::string>;

}  // namespace pb
