/*
 * Turns a MenuStates value and an optional argument into a new menu state. Create switches on the
 * value, checks the argument and passes it to the matching state's own Factory, which holds that
 * state's dependencies. Three states read one typed argument through a helper built on ArgOr,
 * while the others go through ExpectNone. Each mismatch ends in Refuse, which throws
 * std::logic_error naming the state. The factory keeps nothing between calls, so two calls with
 * the same value give two separate objects.
 */
#include "game/menus/MenuStateFactory.h"

#include <stdexcept>
#include <string>

namespace pb {

namespace {

// The numbers are positions in the MenuStateArg variant, so reordering or inserting an alternative
// there means changing these cases too. The text is used only in error messages.
const char* ArgTypeName(const MenuStateArg& arg) {
    switch (arg.index()) {
        case 1:
            return "a bool";
        case 2:
            return "an int";
        case 3:
            return "a string";
    }
    return "nothing";
}

// Being [[noreturn]] lets ArgOr end on a call to this without a return statement.
[[noreturn]] void Refuse(MenuStates state, const std::string& why) {
    throw std::logic_error("MenuStateFactory: " + std::string(MenuStateName(state)) + " " + why);
}

/// The argument of type T, or `fallback` when none was given.
template <class T>
T ArgOr(MenuStates state, const MenuStateArg& arg, T fallback, const char* expected) {
    if (std::holds_alternative<std::monostate>(arg)) return fallback;
    // get_if matches the exact alternative and converts nothing: an int 1 passed for GameOver does
    // not become true, but throws with "takes a bool, was given an int".
    if (const T* value = std::get_if<T>(&arg)) return *value;
    Refuse(state, std::string("takes ") + expected + ", was given " + ArgTypeName(arg));
}

}  // namespace

void MenuStateFactory::ExpectNone(MenuStates state, const MenuStateArg& arg) {
    if (!std::holds_alternative<std::monostate>(arg))
        Refuse(state, std::string("takes no argument, was given ") + ArgTypeName(arg));
}

bool MenuStateFactory::UseBonuses(const MenuStateArg& arg) {
    return ArgOr<bool>(MenuStates::GameOver, arg, false, "a bool");
}

std::string MenuStateFactory::Message(const MenuStateArg& arg) {
    return ArgOr<std::string>(MenuStates::ShowText, arg, std::string(), "a string");
}

int MenuStateFactory::CoinsEarned(const MenuStateArg& arg) {
    return ArgOr<int>(MenuStates::EarnCoins, arg, 0, "an int");
}

// The argument is checked before the state's Factory runs, so a wrong one throws without a state
// having been built. The switch has no default: a new enumerator needs its own case here, with
// ExpectNone if it takes nothing, or it reaches the throw at the end.
std::shared_ptr<MenuState> MenuStateFactory::Create(MenuStates state,
                                                    const MenuStateArg& constructorArgs) const {
    switch (state) {
        case MenuStates::TapToStart:
            ExpectNone(state, constructorArgs);
            return tapToStart_.Create();
        case MenuStates::InGameStart:
            ExpectNone(state, constructorArgs);
            return start_.Create();
        case MenuStates::InGameTimer:
            ExpectNone(state, constructorArgs);
            return timerShow_.Create();
        case MenuStates::ShowText:
            return showText_.Create(Message(constructorArgs));
        case MenuStates::Tutorial:
            ExpectNone(state, constructorArgs);
            return tutorial_.Create();
        case MenuStates::GameOver:
            return gameOver_.Create(UseBonuses(constructorArgs));
        case MenuStates::RateUs:
            ExpectNone(state, constructorArgs);
            return rateUs_.Create();
        case MenuStates::Gift:
            ExpectNone(state, constructorArgs);
            return gift_.Create();
        case MenuStates::EarnCoins:
            return earnCoins_.Create(CoinsEarned(constructorArgs));
        case MenuStates::Revive4Video:
            ExpectNone(state, constructorArgs);
            return revive4Video_.Create();
        case MenuStates::ThemeShow:
            ExpectNone(state, constructorArgs);
            return themeShow_.Create();
    }
    // The number is printed here because the value may have no enumerator to name it by.
    throw std::logic_error("MenuStateFactory: no state for value " +
                           std::to_string(static_cast<int>(state)));
}

}  // namespace pb
