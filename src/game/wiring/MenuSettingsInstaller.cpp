/*
 * Reads the menu's tunable values from their file into the settings records of GameBindings, one
 * record per key. It binds no singles and adds no hooks; the lambdas bound by MenuInstaller pick
 * the records up later, so this must finish before the first menu single is requested.
 */
#include "game/core/InstallerFile.h"
#include "game/wiring/GameBindings.h"
#include "game/wiring/Installers.h"

namespace pb::MenuSettingsInstaller {

void InstallBindings(GameBindings& b, const InstallerFile& file) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({"menu", "stateTapToStart", "stateTimeShow", "stateGameOver", "stateRateUs",
                         "stateGift", "stateEarnCoins", "stateThemes", "themesSpawner"});
    b.menuSettings = MenuHandler::MenuSettings::Read(root.At("menu"), b.engine);
    b.tapToStartSettings = MenuStateTapToStart::Settings::Read(root.At("stateTapToStart"));
    // The key is "stateTimeShow" while the record and state say Timer; the file's spelling counts.
    b.timerShowSettings = MenuStateTimerShow::Settings::Read(root.At("stateTimeShow"), b.engine);
    b.gameOverSettings = MenuStateGameOver::Settings::Read(root.At("stateGameOver"), b.engine);
    b.rateUsSettings = MenuStateRateUs::Settings::Read(root.At("stateRateUs"));
    b.giftSettings = MenuStateGift::Settings::Read(root.At("stateGift"), b.engine);
    b.earnCoinsSettings = MenuStateEarnCoins::Settings::Read(root.At("stateEarnCoins"), b.engine);
    b.themesSettings = MenuStateTheme::Settings::Read(root.At("stateThemes"), b.engine);
    b.themesSpawnerSettings = UIThemesSpawner::Settings::Read(root.At("themesSpawner"));
}

}  // namespace pb::MenuSettingsInstaller
