/*
 * Binds the menu side of the object graph: the menu handler with its state factory, the audio
 * player, the routine host, the shop items with their spawner, and the two theme signals. Each
 * binding is a lambda over GameBindings that runs on first request, while the scene reference
 * records are read from the file at once. The delay lets bindings be registered before the records
 * they use are filled, some of them by the settings installers that run later. The hooks are added
 * handler first and spawner second, and run in that order.
 */
#include "engine/Engine.h"
#include "engine/platform/Trace.h"
#include "engine/scene/Scene.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/core/InstallerFile.h"
#include "game/core/Lazy.h"
#include "game/core/SceneRefs.h"
#include "game/core/ThemeSignals.h"
#include "game/menus/HubTrace.h"
#include "game/wiring/GameBindings.h"
#include "game/wiring/Installers.h"

namespace pb::MenuInstaller {

namespace {

/// A factory's view of a single: looked up when it is used, after the graph exists.
template <class T>
Lazy<T> From(Single<T>& single) {
    // Holds a reference to the single, not its object, so the GameBindings that owns the single
    // must outlive every state or shop item using this.
    return Lazy<T>([&single]() -> T& { return single.Get(); });
}

void InstallMenu(GameBindings& b) {
    // The states reach the handler, the player and the ball only once the graph is built.
    Lazy<MenuHandler> menu([&b]() -> MenuHandler& { return b.menuHandler.Get(); });
    Lazy<AudioPlayer> player([&b]() -> AudioPlayer& { return b.audioPlayer.Get(); });
    Lazy<Ball> ball([&b]() -> Ball& { return b.ball.Get(); });
    // Written out rather than made with From, which would give a Lazy<GameController>: the states
    // see the controller only as a LevelScoreSource.
    Lazy<LevelScoreSource> gameCtrl([&b]() -> LevelScoreSource& { return b.gameController.Get(); });
    Lazy<AsyncProcessor> host([&b]() -> AsyncProcessor& { return b.asyncProcessor.Get(); });
    // The lazies are captured by value because these locals are gone when the lambda runs. The
    // records are read through b at that moment, so b.share is already filled although
    // ParbounceSettingsInstaller runs after this installer.
    b.menuStateFactory.Bind([&b, menu, player, ball, gameCtrl, host] {
        return std::make_shared<MenuStateFactory>(
            MenuStateTapToStart::Factory(menu, b.tapToStartScene, b.tapToStartSettings),
            MenuStateStart::Factory(menu),
            MenuStateTimerShow::Factory(b.timerShowSettings, player, menu, ball),
            MenuStateShowText::Factory(menu),
            MenuStateTutorial::Factory(b.tutorialScene, player, menu, ball),
            MenuStateGameOver::Factory(b.gameOverSettings, b.gameOverScene, menu, player, host,
                                       gameCtrl, b.share),
            MenuStateRateUs::Factory(b.rateUsSettings, b.rateUsScene, menu),
            MenuStateGift::Factory(b.giftSettings, b.giftScene, player, menu),
            MenuStateEarnCoins::Factory(b.earnCoinsSettings, b.earnCoinsScene, player, menu),
            MenuStateReviveForVideo::Factory(b.revive4VideoScene, menu),
            MenuStateTheme::Factory(b.themesScene, player, From(b.signalThemeBuy), menu));
    });

    // Building the handler builds the state factory and the routine host first. The factory in
    // turn needs the handler, and only its lazy view of it keeps that from becoming an endless
    // loop.
    b.menuHandler.Bind([&b] {
        return std::make_shared<MenuHandler>(b.scene, b.menuSettings, b.menuScene,
                                             b.menuStateFactory.Get(), b.asyncProcessor.Get());
    });
    // The game controller refers back to the handler: each gets the other after construction.
    b.menuHandler.Inject([&b](MenuHandler& m) { m.SetGameCtrl(b.gameController.Get()); });
    // Building and initialising are separate steps: GameController's earlier hook already gets the
    // handler built through its injection, but the handler's own Initialize waits for its turn
    // here.
    b.hooks.AddInitialize("MenuHandler", [&b] { b.menuHandler.Get().Initialize(); });
    b.hooks.AddTick("MenuHandler", [&b] { b.menuHandler.Get().Tick(); });
    b.hooks.AddDispose("MenuHandler", [&b] { b.menuHandler.Get().Dispose(); });

    b.audioPlayer.Bind([&b] {
        return std::make_shared<AudioPlayer>(PrefsCenter(b.engine.store()), b.engine.log());
    });
    // The shop items: copies of the template, given the one shop record, the player, the
    // handler and both signals.
    b.uiThemeFactory.Bind([&b, menu, player] {
        return std::make_shared<UITheme::Factory>(
            b.scene, b.themesSpawnerScene.themeTemplate, b.themesSettings, player, menu,
            From(b.signalThemeBuy), From(b.signalThemeSelect));
    });
    b.asyncProcessor.Bind([&b]() -> std::shared_ptr<AsyncProcessor> {
        Scene& scene = b.scene;
        // The group is reused if the scene already has an object of that name, and created
        // otherwise. The single then shares the very component attached to the holder, not a
        // second instance.
        GameObject* group = scene.Find("CompositionRoot");
        if (!group) group = &scene.CreateObject("CompositionRoot");
        GameObject& holder = scene.CreateObject("AsyncProcessor", &group->transform());
        holder.AddComponent<AsyncProcessor>();
        return holder.GetComponentShared<AsyncProcessor>();
    });
}

/// The shop spawner, a hook only: it lays out the items after the themes controller loaded
/// the theme list (ParbounceInstaller's hooks run first).
void InstallThemesSpawner(GameBindings& b) {
    // The themes controller is requested here, so it exists before the spawner does; that it has
    // also been initialised depends on hook order alone.
    b.themesSpawner.Bind([&b] {
        return std::make_shared<UIThemesSpawner>(b.themesSpawnerSettings, b.themesSpawnerScene,
                                                 b.uiThemeFactory.Get(), b.themesController.Get());
    });
    b.hooks.AddInitialize("UIThemesSpawner", [&b] { b.themesSpawner.Get().Initialize(); });
}

void InstallSettings(GameBindings& b, const JsonReader& settings, const SceneRefs& refs) {
    // These are the scene references only. The tunable values of the same states come from
    // MenuSettingsInstaller's file, so "stateGift" here fills giftScene and there giftSettings.
    settings.ExpectOnlyKeys({"menu", "stateTapToStart", "stateGameOver", "stateRateUs", "stateGift",
                             "stateEarnCoins", "stateThemes", "stateRevive4Video", "stateTutorial",
                             "themesSpawner"});
    b.menuScene = MenuHandler::SceneObjSettings::Read(settings.At("menu"), refs);
    b.tapToStartScene =
        MenuStateTapToStart::SceneSettings::Read(settings.At("stateTapToStart"), refs);
    b.gameOverScene = MenuStateGameOver::SceneObjSettings::Read(settings.At("stateGameOver"), refs);
    b.rateUsScene = MenuStateRateUs::SceneObjSettings::Read(settings.At("stateRateUs"), refs);
    b.giftScene = MenuStateGift::SceneObjSettings::Read(settings.At("stateGift"), refs);
    b.earnCoinsScene =
        MenuStateEarnCoins::SceneObjSettings::Read(settings.At("stateEarnCoins"), refs);
    b.themesScene = MenuStateTheme::SceneObjSettings::Read(settings.At("stateThemes"), refs);
    b.revive4VideoScene =
        MenuStateReviveForVideo::SceneObjSettings::Read(settings.At("stateRevive4Video"), refs);
    b.tutorialScene = MenuStateTutorial::SceneObjSettings::Read(settings.At("stateTutorial"), refs);
    // Serves two singles: the spawner takes the whole record, and the shop item factory takes its
    // themeTemplate.
    b.themesSpawnerScene =
        UIThemesSpawner::SceneObjSettings::Read(settings.At("themesSpawner"), refs);
}

void InstallSignals(GameBindings& b) {
    // Fires go to the trace file (when one is open) ahead of their listeners' reactions.
    b.signalThemeBuy.Bind([&b] {
        auto signal = std::make_shared<SignalThemeBuy>();
        // Decided once, when the signal is first requested. The trace is attached before the
        // signal is handed out, which is what puts it ahead of the other listeners.
        if (b.engine.trace().enabled())
            TraceRaises(signal->event(), b.engine.trace(), "SignalThemeBuy");
        return signal;
    });
    b.signalThemeSelect.Bind([&b] {
        auto signal = std::make_shared<SignalThemeSelect>();
        if (b.engine.trace().enabled())
            TraceRaises(signal->event(), b.engine.trace(), "SignalThemeSelect");
        return signal;
    });
}

}  // namespace

void InstallBindings(GameBindings& b, const InstallerFile& file, const SceneRefs& refs) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({"settings"});
    // Binding before reading works because no single is requested in between. A Get() placed
    // before InstallSettings would build its object from records that are still empty.
    InstallMenu(b);
    InstallThemesSpawner(b);
    InstallSettings(b, root.At("settings"), refs);
    InstallSignals(b);
}

}  // namespace pb::MenuInstaller
