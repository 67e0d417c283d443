/*
 * Checks the menu state machine on a test scene: which extra argument each state accepts, how the
 * handler swaps state objects, and how button presses and test events reach it. Every test but the
 * first calls Build, which makes the handler and factory used afterwards. From there, control runs
 * either straight through ChangeState or through a raise on a static event hub. The hubs outlive a
 * fixture, so a listener added by one test would carry into the next unless the end of the scene
 * resets them, which one test here verifies.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuEventGameOver.h"
#include "game/menus/MenuStateShowText.h"
#include "game/menus/MenuStateTapToStart.h"
#include "game/menus/MenuTestEvent.h"
#include "unit/game/menus/MenuFixture.h"

namespace pb {
namespace {

using test::MenuFixture;

// An empty argument yields the default: false, 0 or an empty message. Any other type throws
// instead of being converted, although C++ itself would turn 37 into true and true into 1, so a
// caller that passes the wrong kind of value fails at once.
TEST(MenuStateFactory, ExtraArgumentsTakeTheirDefaultsAndRefuseOtherTypes) {
    EXPECT_FALSE(MenuStateFactory::UseBonuses({}));
    EXPECT_TRUE(MenuStateFactory::UseBonuses(true));
    EXPECT_EQ(MenuStateFactory::CoinsEarned({}), 0);
    EXPECT_EQ(MenuStateFactory::CoinsEarned(37), 37);
    EXPECT_EQ(MenuStateFactory::Message({}), "");
    EXPECT_EQ(MenuStateFactory::Message("Chip in!"), "Chip in!");

    EXPECT_THROW(MenuStateFactory::UseBonuses(37), std::logic_error);
    EXPECT_THROW(MenuStateFactory::CoinsEarned(true), std::logic_error);
    EXPECT_THROW(MenuStateFactory::Message(1), std::logic_error);
    // Even false counts as an argument here; a state that takes none accepts just the empty one.
    EXPECT_THROW(MenuStateFactory::ExpectNone(MenuStates::InGameTimer, false), std::logic_error);
    EXPECT_NO_THROW(MenuStateFactory::ExpectNone(MenuStates::InGameTimer, {}));
}

TEST(MenuStateFactory, ValuesWithoutAStateClassAreRefused) {
    MenuFixture f;
    f.Build();
    // The casts give enum values that no state class stands behind, and the factory has to throw
    // for them rather than hand back a null state.
    for (int value : {-1, 11}) {
        EXPECT_THROW(f.factory->Create(static_cast<MenuStates>(value), {}), std::logic_error)
            << value;
    }
    // Neither state takes an argument, so Create itself refuses a surplus one instead of dropping
    // it.
    EXPECT_THROW(f.factory->Create(MenuStates::TapToStart, 5), std::logic_error);
    EXPECT_THROW(f.factory->Create(MenuStates::ThemeShow, true), std::logic_error);
    EXPECT_NE(dynamic_cast<MenuStateTheme*>(f.factory->Create(MenuStates::ThemeShow, {}).get()),
              nullptr);
    auto text = f.factory->Create(MenuStates::ShowText, {});
    ASSERT_NE(dynamic_cast<MenuStateShowText*>(text.get()), nullptr);
    EXPECT_EQ(static_cast<MenuStateShowText&>(*text).message(), "");
}

TEST(MenuHandler, InitializeShowsLevelOneAndNoStateUntilTheFirstChange) {
    MenuFixture f;
    // Starting the label at 7 proves that Build wrote the 1 checked below.
    f.menuScene.TxtLevelNumb().SetText("7");
    MenuHandler& menu = f.Build();
    EXPECT_EQ(f.menuScene.TxtLevelNumb().text(), "1");
    // State() already names TapToStart although no state object exists yet, so the enum value
    // alone does not tell that a state is running. Code that needs the object must check
    // CurrentState() for null.
    EXPECT_EQ(menu.State(), MenuStates::TapToStart);
    EXPECT_EQ(menu.CurrentState(), nullptr);
    f.Frames(2);  // ticks without a state do nothing
    EXPECT_EQ(menu.CurrentState(), nullptr);
}

TEST(MenuHandler, EveryChangeBuildsANewObjectEvenForTheSameValue) {
    MenuFixture f;
    MenuHandler& menu = f.Build();
    menu.ChangeState(MenuStates::TapToStart);
    MenuState* first = menu.CurrentState();
    // The raw pointer dangles once the second change drops the object, so it is only compared
    // afterwards. The weak pointer is what tells whether the old state was really freed.
    std::weak_ptr<MenuState> firstAlive = first->weak_from_this();
    menu.ChangeState(MenuStates::TapToStart);
    EXPECT_NE(menu.CurrentState(), first);
    EXPECT_TRUE(firstAlive.expired());  // dropped, nothing else held it
    // Stopping the old state hides this panel, so it can be visible now only if the new object
    // starts after the old one has stopped.
    EXPECT_TRUE(f.tapScene.PanelTapToStart().activeSelf());
    EXPECT_EQ(menu.State(), MenuStates::TapToStart);
}

TEST(MenuHandler, DisposeReachesTheCurrentStateWithoutStoppingIt) {
    MenuFixture f;
    MenuHandler& menu = f.Build();
    menu.ChangeState(MenuStates::TapToStart);
    menu.Dispose();
    // Stop would have hidden the panel.
    EXPECT_TRUE(f.tapScene.PanelTapToStart().activeSelf());
}

TEST(MenuHandler, TestHubEntersTheStateWithItsArgument) {
    MenuFixture f;
    MenuHandler& menu = f.Build();
    // The raise reaches the handler synchronously: the state and its text are already in place on
    // the next line, without running a frame.
    MenuTestEvent::ShowText.Raise("Forced");
    EXPECT_EQ(menu.State(), MenuStates::ShowText);
    EXPECT_EQ(f.menuScene.TxtGameState().text(), "Forced");
    MenuTestEvent::ThemeShow.Raise();
    EXPECT_EQ(menu.State(), MenuStates::ThemeShow);
    EXPECT_TRUE(f.themesScene.PanelThemes().activeSelf());
}

// Pairs a registered handler name with the static event it has to raise.
struct HubCase {
    const char* handler;
    Event<>* event;
};

TEST(MenuEvent, EveryButtonHandlerRaisesItsEvent) {
    MenuFixture f;
    f.Build();
    const HubCase cases[] = {
        {"MenuEvent.BtnClose", &MenuEvent::OnBtnClose},
        {"MenuEvent.GiftOpen", &MenuEvent::OnGiftOpen},
        {"MenuEvent.BtnGetCoins", &MenuEvent::OnGetCoins},
        {"MenuEvent.BtnThemeBack", &MenuEvent::OnBackFromThemes},
        {"MenuEvent.BtnRateUsYes", &MenuEvent::OnRateUsYes},
        {"MenuEvent.BtnRateUsNo", &MenuEvent::OnRateUsNo},
        {"MenuEvent.BtnRewVideoOK", &MenuEvent::OnBtnRewVideoOK},
        {"MenuEvent.BtnRewVideoClose", &MenuEvent::OnBtnRewVideoClose},
        {"MenuEventGameOver.BtnSoundOn", &MenuEventGameOver::OnBtnSound},
        {"MenuEventGameOver.BtnRestart", &MenuEventGameOver::OnBtnRestart},
        {"MenuEventGameOver.BtnThemeshow", &MenuEventGameOver::OnBtnThemesShow},
        {"MenuEventGameOver.BtnCoins4RewVideo", &MenuEventGameOver::OnBtnRewVideo4Coins},
        {"MenuEventGameOver.BtnLike", &MenuEventGameOver::OnBtnLike},
        {"MenuEventGameOver.BtnGift", &MenuEventGameOver::OnBtnGift},
        {"MenuEventGameOver.BtnShare", &MenuEventGameOver::OnBtnShare},
        {"MenuEventGameOver.BtnLeadeBoards", &MenuEventGameOver::OnBtnLeadeBoards},
        {"MenuEventGameOver.BtnResetAchievs", &MenuEventGameOver::OnBtnResetAchievs},
        {"MenuEventGameOver.BtnAchievsShow", &MenuEventGameOver::OnBtnAchievsShow},
    };
    auto& registry = f.scene->Service<UiHandlerRegistry>();
    // Every event in the table gets a listener that adds 1, then the expected event's listener is
    // replaced by one that adds 100. Exactly 100 therefore means the right event fired once and no
    // other in the table did: 0 means none, 101 a second event as well, 200 the right one twice.
    for (const HubCase& c : cases) {
        int raised = 0;
        for (const HubCase& other : cases) other.event->Add(&raised, [&raised] { ++raised; });
        c.event->Remove(&raised);
        c.event->Add(&raised, [&raised] { raised += 100; });
        EXPECT_TRUE(registry.Invoke(c.handler, nullptr)) << c.handler;
        EXPECT_EQ(raised, 100) << c.handler << " raised another event or none";
        // The listeners hold a reference to this round's counter, so they must go before it leaves
        // scope.
        for (const HubCase& other : cases) other.event->Remove(&raised);
    }
}

TEST(MenuEvent, CloseButtonClicksThroughMySoundThenRaises) {
    MenuFixture f;
    MenuHandler& menu = f.Build();
    f.prefs().SetIsSoundOn(true);
    // Held weakly because the object is destroyed later in this test while the listener below
    // stays subscribed; lock() then gives null instead of a dangling pointer.
    std::weak_ptr<AudioSource> click =
        f.scene->Find("MenuAudio/MySound")->GetComponentShared<AudioSource>();
    ASSERT_FALSE(click.expired());
    bool clickedFirst = false;
    int raised = 0;
    // The listener samples the source from inside the raise, so finding it playing shows that the
    // click began before the event went out, not after.
    MenuEvent::OnBtnClose.Add(&raised, [&] {
        auto source = click.lock();
        clickedFirst = source && source->isPlaying();
        ++raised;
    });
    menu.BtnClose().SetActive(true);
    menu.PanelInGame().SetActive(true);
    // The scripted "button" input path: a tap on the live button bound to the handler.
    EXPECT_TRUE(f.engine().input().TapButton("MenuEvent.BtnClose", ""));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(clickedFirst);

    // Without the click object the event is still raised.
    f.scene->DestroyImmediate(*f.scene->Find("MenuAudio/MySound"));
    EXPECT_TRUE(f.engine().input().TapButton("MenuEvent.BtnClose", ""));
    EXPECT_EQ(raised, 2);
}

TEST(MenuEvent, HubsReturnToTheirDefaultListenerWhenTheSceneEnds) {
    {
        MenuFixture f;
        f.Build();
        // Neither listener is removed by hand. The end of the scene at the closing brace has to
        // drop them, since their key points at a fixture that is then gone.
        MenuEvent::OnBtnClose.Add(&f, [] {});
        MenuEventGameOver::OnBtnRestart.Add(&f, [] {});
        // More than one listener means the handler has subscribed on top of the default one, so
        // the count of 1 after the block shows a real removal.
        EXPECT_GT(MenuTestEvent::ShowText.ListenerCount(), 1);
    }
    EXPECT_EQ(MenuEvent::OnBtnClose.ListenerCount(), 1);
    EXPECT_EQ(MenuEventGameOver::OnBtnRestart.ListenerCount(), 1);
    EXPECT_EQ(MenuTestEvent::ShowText.ListenerCount(), 1);
    EXPECT_EQ(MenuTestEvent::EarnCoins.ListenerCount(), 1);
}

TEST(MenuHandler, TraceRecordsStateChangesAndHubRaises) {
    // Declared outside the block so that the folder outlives the fixture and the file is still
    // there to read.
    test::TempDir dir;
    std::string path = (dir.path() / "trace.jsonl").string();
    {
        // The fixture ends before the file is read, so anything the trace writes while shutting
        // down is included.
        MenuFixture f;
        ASSERT_TRUE(f.engine().trace().Open(path));
        // Traced hubs are set up before the handler subscribes, as the composition root does.
        RegisterMenuHubs(f.scene->Service<HubResetList>(), f.engine().trace());
        MenuHandler& menu = f.Build();
        menu.ChangeState(MenuStates::TapToStart);
        MenuTestEvent::ShowText.Raise("Out of bounds");
        MenuEvent::OnThemeChange.Raise("winter");
    }
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // These are plain substring searches, so the order of the keys and the lack of spaces in the
    // record are part of what is checked.
    EXPECT_NE(text.find(R"("machine":"Menu","state":"TapToStart")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("name":"MenuTestEvent.ShowText","args":["Out of bounds"])"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("machine":"Menu","state":"ShowText")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("name":"MenuEvent.OnThemeChange","args":["winter"])"), std::string::npos)
        << text;
    // The raise is recorded before the state change it causes.
    EXPECT_LT(text.find("MenuTestEvent.ShowText"), text.find(R"("state":"ShowText")"));
}

}  // namespace
}  // namespace pb
