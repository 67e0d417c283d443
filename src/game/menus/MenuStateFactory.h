#pragma once
// Builds a fresh menu state object for a MenuStates value, with the state's dependencies and
// its one extra argument (or the argument's default).

#include <memory>
#include <string>

#include "game/menus/MenuStateEarnCoins.h"
#include "game/menus/MenuStateGameOver.h"
#include "game/menus/MenuStateGift.h"
#include "game/menus/MenuStateRateUs.h"
#include "game/menus/MenuStateReviveForVideo.h"
#include "game/menus/MenuStateShowText.h"
#include "game/menus/MenuStateStart.h"
#include "game/menus/MenuStateTapToStart.h"
#include "game/menus/MenuStateTimerShow.h"
#include "game/menus/MenuStateTutorial.h"
#include "game/menus/MenuStates.h"
#include "game/themes/MenuStateTheme.h"

namespace pb {

class MenuStateFactory {
  public:
    MenuStateFactory(MenuStateTapToStart::Factory tapToStart, MenuStateStart::Factory start,
                     MenuStateTimerShow::Factory timerShow, MenuStateShowText::Factory showText,
                     MenuStateTutorial::Factory tutorial, MenuStateGameOver::Factory gameOver,
                     MenuStateRateUs::Factory rateUs, MenuStateGift::Factory gift,
                     MenuStateEarnCoins::Factory earnCoins,
                     MenuStateReviveForVideo::Factory revive4Video,
                     MenuStateTheme::Factory themeShow)
        : tapToStart_(std::move(tapToStart)),
          start_(std::move(start)),
          timerShow_(std::move(timerShow)),
          showText_(std::move(showText)),
          tutorial_(std::move(tutorial)),
          gameOver_(std::move(gameOver)),
          rateUs_(std::move(rateUs)),
          gift_(std::move(gift)),
          earnCoins_(std::move(earnCoins)),
          revive4Video_(std::move(revive4Video)),
          themeShow_(std::move(themeShow)) {}

    /// A new object on every call. GameOver takes a bool (default false), ShowText a string
    /// (default empty), EarnCoins an int (default 0); the states without an extra argument
    /// take none. A value outside the enumeration, a state that
    /// is not built yet, or an argument of a type the state does not take is a programming
    /// error (std::logic_error).
    std::shared_ptr<MenuState> Create(MenuStates state, const MenuStateArg& constructorArgs) const;

    // The extra arguments with their defaults; another type is a programming error
    // (std::logic_error).
    /// GameOver's `useBonuses`: false when not given.
    static bool UseBonuses(const MenuStateArg& arg);
    /// ShowText's `message`: empty when not given.
    static std::string Message(const MenuStateArg& arg);
    /// EarnCoins' `coinsEarned`: 0 when not given.
    static int CoinsEarned(const MenuStateArg& arg);
    /// The states that take nothing.
    static void ExpectNone(MenuStates state, const MenuStateArg& arg);

  private:
    MenuStateTapToStart::Factory tapToStart_;
    MenuStateStart::Factory start_;
    MenuStateTimerShow::Factory timerShow_;
    MenuStateShowText::Factory showText_;
    MenuStateTutorial::Factory tutorial_;
    MenuStateGameOver::Factory gameOver_;
    MenuStateRateUs::Factory rateUs_;
    MenuStateGift::Factory gift_;
    MenuStateEarnCoins::Factory earnCoins_;
    MenuStateReviveForVideo::Factory revive4Video_;
    MenuStateTheme::Factory themeShow_;
};

}  // namespace pb
