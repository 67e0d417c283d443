/*
 * Covers three prompts around a finished run: the offer to revive for a video, the store address
 * of the rating prompt, and the restart button of the game over menu. Ad calls go to a wrapper
 * that writes their names into a list owned by the test, so both the calls and their order can be
 * compared. The offer is followed in two halves: OK only asks for the video, and a separate
 * finished event restarts the level.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuEventGameOver.h"
#include "game/menus/MenuTestEvent.h"
#include "game/services/AdWrapper.h"
#include "game/services/AdsCtrl.h"
#include "unit/game/menus/MenuFixture.h"

namespace pb {
namespace {

using test::MenuFixture;

/// An ad wrapper that writes what it was asked into a shared journal.
struct JournalWrapper : AdWrapper {
    // The journal is held by reference so that the test and the wrapper append to one list. The
    // vector must still exist whenever one of these methods is called.
    explicit JournalWrapper(std::vector<std::string>& journal) : journal(journal) {}
    void ShowB() override { journal.push_back("ShowB"); }
    void HideBanner() override { journal.push_back("HideBanner"); }
    void ShowInterstitial() override { journal.push_back("ShowInterstitial"); }
    void ShowRewardBasedVideo() override { journal.push_back("ShowRewardBasedVideo"); }
    float BannerCover() const override { return 0; }
    std::vector<std::string>& journal;
};

TEST(MenuStateReviveForVideo, OkAsksForTheVideoAndTheOfferStays) {
    MenuFixture f;
    MenuHandler& menu = f.Build();
    std::vector<std::string> journal;
    auto wrapper = std::make_shared<JournalWrapper>(journal);
    AdsCtrl::GetInstance(*f.scene).SetWrapper(wrapper);
    LogCapture log(f.eng->log());

    MenuTestEvent::RewardedVideo.Raise();
    ASSERT_EQ(menu.State(), MenuStates::Revive4Video);
    EXPECT_TRUE(log.Contains("<color=blue>RewardedVideo Start</color>"));
    EXPECT_TRUE(f.reviveScene.PanelReviveVideo().activeSelf());
    EXPECT_TRUE(menu.BackGroundFaded().activeSelf());

    // Clearing drops the lines logged on entry. The comparison below is exact in number and order,
    // so any further line logged by the tap would fail it.
    log.Clear();
    ASSERT_TRUE(f.scene->Service<UiSystem>().TapButton("MenuEvent.BtnRewVideoOK"));
    EXPECT_EQ(journal, std::vector<std::string>{"ShowRewardBasedVideo"});
    std::vector<std::string> lines;
    for (const LogLine& l : log.Lines()) lines.push_back(l.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"BtnRewVideoOK", "RewardedVideoWatch", "Myreviveee"}));
    // Asking for the video does not leave the offer; the restart waits for OnRewVideoFinished.
    EXPECT_EQ(menu.State(), MenuStates::Revive4Video);
    EXPECT_TRUE(f.reviveScene.PanelReviveVideo().activeSelf());
}

TEST(MenuStateReviveForVideo, AFinishedVideoRestartsTheLevelWithoutItsCoinsOnlyWhileShown) {
    MenuFixture f;
    MenuHandler& menu = f.Build();
    // Each raise stores its coins flag, so {false} checks two things at once: one restart, and one
    // that does not bring the coins back.
    std::vector<bool> restarts;
    GameEvent::OnRestartLevel.Add(&restarts,
                                  [&restarts](bool coins) { restarts.push_back(coins); });

    // No state has been entered yet, so nothing turns the finished video into a restart.
    AdsCtrl::OnRewVideoFinished.Raise();
    EXPECT_TRUE(restarts.empty()) << "no offer shown yet";
    menu.ChangeState(MenuStates::Revive4Video);
    AdsCtrl::OnRewVideoFinished.Raise();
    EXPECT_EQ(restarts, std::vector<bool>{false});

    // Moving to any other state would do; leaving is what hides the panel and the backdrop and
    // ends the listening.
    menu.ChangeState(MenuStates::ShowText, std::string("left"));
    EXPECT_FALSE(f.reviveScene.PanelReviveVideo().activeSelf());
    EXPECT_FALSE(menu.BackGroundFaded().activeSelf());
    AdsCtrl::OnRewVideoFinished.Raise();
    EXPECT_EQ(restarts.size(), 1u) << "a video finished after the offer revives nothing";
}

TEST(MenuStateRateUs, TheStoreAddressMustBeAWebAddress) {
    // An empty address and three schemes other than the web's are each refused while the settings
    // are read, before a player could press the button.
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "market://x"}) {
        SCOPED_TRACE(url);
        nlohmann::json json = {{"storeUrl", url}};
        EXPECT_THROW(
            MenuStateRateUs::Settings::Read(JsonReader(json, "MenuSettingsInstaller.json")),
            ContentError);
    }
    nlohmann::json good = {{"storeUrl", "https://play.google.com/store/apps/details?id=x"}};
    EXPECT_EQ(
        MenuStateRateUs::Settings::Read(JsonReader(good, "MenuSettingsInstaller.json")).StoreUrl(),
        "https://play.google.com/store/apps/details?id=x");
}

TEST(MenuEventGameOver, RestartHidesThePluggedBannerBeforeRaising) {
    MenuFixture f;
    f.Build();
    std::vector<std::string> journal;
    // The listener writes into the same journal as the wrapper, which makes the order of the
    // banner call and the event visible.
    MenuEventGameOver::OnBtnRestart.Add(&journal,
                                        [&journal] { journal.push_back("OnBtnRestart"); });
    MenuEventGameOver& hub = *f.scene->Find("Canvas")->GetComponent<MenuEventGameOver>();
    // The first press runs with no wrapper set: the handler has to cope with that and still raise
    // the event.
    hub.BtnRestart();
    EXPECT_EQ(journal, std::vector<std::string>{"OnBtnRestart"}) << "no wrapper: the event alone";
    // Without this the entry from the first press would stand in front of the two expected next.
    journal.clear();
    auto wrapper = std::make_shared<JournalWrapper>(journal);
    AdsCtrl::GetInstance(*f.scene).SetWrapper(wrapper);
    hub.BtnRestart();
    EXPECT_EQ(journal, (std::vector<std::string>{"HideBanner", "OnBtnRestart"}));
}

}  // namespace
}  // namespace pb
