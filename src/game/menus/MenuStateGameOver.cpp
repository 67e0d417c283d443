/*
 * Runs the game-over menu from Start, which fills in the panel and subscribes to the button
 * events, to Stop, which undoes both. In between, each button event calls one listener, which
 * changes the menu state, raises an event or calls a service. Progress, coins and the sound switch
 * are read through PrefsCenter from the engine's store, not kept in the state. Sharing is the one
 * flow spread over time: a coroutine that may outlive the menu and looks at stopped_ before it
 * shows the panel again.
 */
#include "game/menus/MenuStateGameOver.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/time/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/menus/LevelScoreSource.h"
#include "game/menus/MenuEventGameOver.h"
#include "game/menus/MenuHandler.h"
#include "game/services/AdsCtrl.h"
#include "game/services/ShareCtrl.h"
#include "game/services/ShareNotice.h"
#include "game/themes/UITheme.h"

namespace pb {

namespace {
// Degrees to either side of upright, so one swing covers 48 degrees.
constexpr float kGiftAngle = 24;
constexpr float kGiftSwingSeconds = 1.1f;
constexpr float kGiftPulse = 1.2f;
// The share: hide, capture, wait for the file, share, wait, show.
constexpr float kShareHideSeconds = 0.01f;
// The time between taking the screenshot and sharing it. Too short a wait would share before the
// image is written.
constexpr float kShareWriteSeconds = 0.5f;
constexpr float kShareShowSeconds = 0.1f;
// Read's error message spells this range out as text, so change both together.
constexpr int kMinGiftShowEvery = 1, kMaxGiftShowEvery = 15;

// Loads the sprite named under `key`. A missing image is reported against that key, so the message
// points to the entry in the settings rather than to the place where the icon is first used.
std::shared_ptr<Sprite> ReadSprite(const JsonReader& json, std::string_view key, Engine& engine) {
    std::string name = json.String(key);
    std::shared_ptr<Sprite> sprite = engine.renderAssets().LoadSprite(name);
    if (!sprite) json.FailAt(key, "no image \"" + name + "\"");
    return sprite;
}
}  // namespace

MenuStateGameOver::Settings MenuStateGameOver::Settings::Read(const JsonReader& json,
                                                              Engine& engine) {
    // A new setting needs its key in this list as well as a read below.
    json.ExpectOnlyKeys({"clipCameraShot", "soundOn", "soundOff", "giftShowEvery", "linkToLike",
                         "useBtnResetAchiev"});
    Settings s;
    s.clipCameraShot = AudioClipHolder::Read(json.At("clipCameraShot"), engine.audio());
    s.soundOn = ReadSprite(json, "soundOn", engine);
    s.soundOff = ReadSprite(json, "soundOff", engine);
    s.giftShowEvery = json.Int("giftShowEvery");
    // The lower bound matters to IsGiftDue: with 0, any two counters would count as far enough
    // apart and each bonus game over would offer a gift.
    if (s.giftShowEvery < kMinGiftShowEvery || s.giftShowEvery > kMaxGiftShowEvery)
        json.FailAt("giftShowEvery", "must be 1 to 15");
    s.linkToLike = json.String("linkToLike");
    s.useBtnResetAchiev = json.Bool("useBtnResetAchiev");
    return s;
}

MenuStateGameOver::SceneObjSettings MenuStateGameOver::SceneObjSettings::Read(
    const JsonReader& json, const SceneRefs& refs) {
    json.ExpectOnlyKeys({"panelGameOver", "btnGift", "btnRewVideo", "btnResetAchievs", "btnThemes",
                         "txtBestLvlNumb", "txtLvlAchieve", "txtCoinsQTY", "iconSound",
                         "signNewTheme"});
    SceneObjSettings s;
    s.panelGameOver = &refs.Object(json, "panelGameOver");
    s.btnGift = &refs.TransformOf(json, "btnGift");
    s.btnRewVideo = &refs.TransformOf(json, "btnRewVideo");
    // The one optional reference. A JSON null leaves the pointer null, and Start tests it before
    // use; the other accessors dereference their pointers without a test.
    if (!json.At("btnResetAchievs").IsNull())
        s.btnResetAchievs = &refs.Object(json, "btnResetAchievs");
    s.btnThemes = &refs.TransformOf(json, "btnThemes");
    s.txtBestLvlNumb = &refs.Get<Text>(json, "txtBestLvlNumb");
    s.txtLvlAchieve = &refs.Get<Text>(json, "txtLvlAchieve");
    s.txtCoinsQTY = &refs.Get<Text>(json, "txtCoinsQTY");
    s.iconSound = &refs.Get<Image>(json, "iconSound");
    s.signNewTheme = &refs.Object(json, "signNewTheme");
    return s;
}

// Only stores what it is given. The scene is first touched in Start, so the saved scales hold the
// placeholder 1, 1, 1 until then.
MenuStateGameOver::MenuStateGameOver(Settings settings, SceneObjSettings scSettings,
                                     MenuHandler& menuHandler, AudioPlayer& auPlayer,
                                     AsyncProcessor& asyncProc, LevelScoreSource& gameCtrl,
                                     ShareSettings::Settings share, bool useBonuses)
    : MenuState(menuHandler),
      settings_(std::move(settings)),
      scSettings_(scSettings),
      auPlayer_(auPlayer),
      asyncProc_(asyncProc),
      gameCtrl_(gameCtrl),
      share_(std::move(share)),
      useBonuses_(useBonuses) {}

bool MenuStateGameOver::IsGiftDue(int gameOversCount, int giftCount, int giftShowEvery) {
    // In 64 bits: counters from a damaged store may lie far apart.
    long long apart = std::llabs(static_cast<long long>(gameOversCount) - giftCount);
    // With giftShowEvery 3, counters 10 and 7 are 3 apart and a gift is due; 9 and 7 are 2 apart
    // and it is not. Because the distance is absolute, a gift counter ahead of the game-over
    // counter also leads to a gift rather than blocking it.
    return apart >= giftShowEvery;
}

// The order matters: scales are saved first, optional parts are hidden, the panel is filled, and
// the listeners come last, so that no button event reaches a half-prepared menu.
void MenuStateGameOver::Start() {
    PrefsCenter prefs(menuHandler_.engine().store());

    // All three conditions must hold: a button in the scene, iOS, and the setting. Otherwise its
    // visibility stays as the scene has it. When they hold, it shows in debug builds only.
    if (GameObject* reset = scSettings_.BtnResetAchievs();
        reset && Application::platform() == "iOS" && settings_.useBtnResetAchiev)
        reset->SetActive(Application::isDebugBuild());

    // Must be read before BtnsAnimation starts scaling the gift button, because Stop writes these
    // values back and the next visit starts from them.
    initBtnGiftScale_ = scSettings_.BtnGift().localScale();
    initBtnRewVideoScale_ = scSettings_.BtnRewVideo().localScale();
    initBtnThemeScale_ = scSettings_.BtnThemes().localScale();

    // Clears what an earlier visit may have left on. Further down, the gift button and the sign
    // come back if their conditions hold; the reward video button stays off.
    scSettings_.BtnRewVideo().gameObject().SetActive(false);
    scSettings_.BtnGift().gameObject().SetActive(false);
    scSettings_.SignNewTheme().SetActive(false);
    scSettings_.BtnThemes().SetLocalEulerAngles({0, 0, 0});

    ShowPanel(true);

    scSettings_.TxtBestLvlNumb().SetText(std::to_string(prefs.LvlBestScore()));
    scSettings_.TxtCoinsQTY().SetText(std::to_string(prefs.CoinsCount()));
    scSettings_.TxtLvlAchieve().SetText("LEVEL " + std::to_string(gameCtrl_.LevelScore()));

    scSettings_.IconSound().SetSprite(prefs.IsSoundOn() ? settings_.soundOn : settings_.soundOff);

    // Without useBonuses, neither the button nor the stored counter is touched, so a gift that is
    // due waits for a later game over that allows bonuses.
    if (useBonuses_ &&
        IsGiftDue(prefs.GameOversCount(), prefs.GiftCount(), settings_.giftShowEvery)) {
        scSettings_.BtnGift().gameObject().SetActive(true);
        BtnsAnimation(scSettings_.BtnGift(), initBtnGiftScale_, kGiftPulse, seqBonusAngles_,
                      seqBonusScale_);
        // Counted when the gift is offered, not when it is opened. With giftShowEvery 3 and
        // counters 10 and 7, this stores 10, so the next gift comes at 13 even if the player
        // ignores this one.
        prefs.SetGiftCount(prefs.GameOversCount());
    }

    if (FirstNewTheme(menuHandler_.MenuThemes())) scSettings_.SignNewTheme().SetActive(true);

    // Each pair of event and method added here needs its match in Stop, or the listener stays
    // subscribed after the menu has closed.
    auto self = Self<MenuStateGameOver>();
    MenuEventGameOver::OnBtnThemesShow.Add(self, &MenuStateGameOver::ClickBtnThemesShow);
    MenuEventGameOver::OnBtnLike.Add(self, &MenuStateGameOver::ClickBtnLike);
    MenuEventGameOver::OnBtnGift.Add(self, &MenuStateGameOver::ClickBtnGift);
    MenuEventGameOver::OnBtnSound.Add(self, &MenuStateGameOver::BtnSound);
    MenuEventGameOver::OnBtnRewVideo4Coins.Add(self, &MenuStateGameOver::RewardedVideoWatch);
    MenuEventGameOver::OnBtnRestart.Add(self, &MenuStateGameOver::ClickBtnRestart);
    MenuEventGameOver::OnBtnShare.Add(self, &MenuStateGameOver::ClickBtnShare);
}

UITheme* MenuStateGameOver::FirstNewTheme(const std::vector<UITheme*>& items) {
    // Null entries are skipped, and the search ends at the first match, so a cheaper theme later
    // in the list is not preferred.
    for (UITheme* item : items)
        if (item && !item->IsThemeUnlock() && item->CanAfford()) return item;
    return nullptr;
}

// stopped_ is never set back to false, so one object serves one visit; MenuStateFactory builds a
// new one for the next.
void MenuStateGameOver::Stop() {
    stopped_ = true;
    // Has to come before the scales are put back: the gift's looping pulse would otherwise
    // overwrite them. It clears the scene's shared TweenManager, not just this menu's two
    // sequences.
    menuHandler_.scene().Service<TweenManager>().KillAll();

    auto self = Self<MenuStateGameOver>();
    MenuEventGameOver::OnBtnThemesShow.Remove(self, &MenuStateGameOver::ClickBtnThemesShow);
    MenuEventGameOver::OnBtnLike.Remove(self, &MenuStateGameOver::ClickBtnLike);
    MenuEventGameOver::OnBtnGift.Remove(self, &MenuStateGameOver::ClickBtnGift);
    MenuEventGameOver::OnBtnSound.Remove(self, &MenuStateGameOver::BtnSound);
    MenuEventGameOver::OnBtnRewVideo4Coins.Remove(self, &MenuStateGameOver::RewardedVideoWatch);
    MenuEventGameOver::OnBtnRestart.Remove(self, &MenuStateGameOver::ClickBtnRestart);
    MenuEventGameOver::OnBtnShare.Remove(self, &MenuStateGameOver::ClickBtnShare);

    scSettings_.BtnGift().SetLocalScale(initBtnGiftScale_);
    scSettings_.BtnRewVideo().SetLocalScale(initBtnRewVideoScale_);
    scSettings_.BtnThemes().SetLocalScale(initBtnThemeScale_);

    ShowPanel(false);
}

void MenuStateGameOver::Click() {
    auPlayer_.Play(menuHandler_.AudioSource(), menuHandler_.Click());
}

// The click sounds before the state changes, while this menu is still the current one.
void MenuStateGameOver::ClickBtnThemesShow() {
    Click();
    menuHandler_.ChangeState(MenuStates::ThemeShow);
}

void MenuStateGameOver::ClickBtnLike() {
    Click();
    Application& app = menuHandler_.engine().app();
    const std::string& link = settings_.linkToLike;
    bool handedOn = app.OpenURL(link);
    // Two separate answers: OpenURL tells whether the link was accepted, lastLinkOpened whether a
    // browser really came up. Only both together end the method here; the notice text below
    // depends on the first alone.
    if (handedOn && app.lastLinkOpened()) return;
    // No browser came up (a run that opens no links, none installed, or a link refused): the
    // player sees why, and a link that could be opened is on the clipboard to paste.
    if (handedOn) app.SetClipboardText(link);
    // Without a notice nothing is shown, but an accepted link has already been copied.
    if (auto notice = ShareCtrl::Of(menuHandler_.scene()).Notice()) {
        notice->Show(handedOn ? "No browser opened for the like page\n" + link +
                                    "\nLink copied to the clipboard"
                              : std::string("The like page's link cannot be opened"));
    }
}

void MenuStateGameOver::ClickBtnGift() {
    Click();
    menuHandler_.ChangeState(MenuStates::Gift);
}

// The old value is read once, and both the icon and the stored setting are derived from it, so the
// two cannot disagree.
void MenuStateGameOver::BtnSound() {
    PrefsCenter prefs(menuHandler_.engine().store());
    bool wasOn = prefs.IsSoundOn();
    scSettings_.IconSound().SetSprite(wasOn ? settings_.soundOff : settings_.soundOn);
    prefs.SetIsSoundOn(!wasOn);
    // Heard only when sound has just come on: the player plays at volume 0 while it is off.
    Click();
}

void MenuStateGameOver::RewardedVideoWatch() {
    Click();
    AdsCtrl::GetInstance(menuHandler_.scene()).RewardedVideo();
}

// Only raises the event. The menu stays open until whoever handles the restart changes the state.
void MenuStateGameOver::ClickBtnRestart() {
    Click();
    GameEvent::OnRestartGame.Raise();
}

// The routine receives a shared pointer instead of `this`, because it waits about 0.6 s in total
// and the menu may be replaced meanwhile.
void MenuStateGameOver::ClickBtnShare() {
    asyncProc_.StartRoutine(IEShare(Self<MenuStateGameOver>()));
}

// Both sequences take 2.2 s a round and start together, so swing and pulse stay in step. Each ends
// where it began, which lets the loop run on without a jump: the angle goes from -24 to 24 and
// back, and an initial scale of (1, 1, 1) goes to (1.2, 1.2, 1) and back.
void MenuStateGameOver::BtnsAnimation(Transform& trans, Vec3 initScale, float scaler,
                                      Sequence& seqAngles, Sequence& seqScale) {
    ExtensionMethods::SetAngleZ(trans, -kGiftAngle);
    // Read after the angle is set. Only x and y are used, so the swing keeps whatever tilt the
    // button has on those axes.
    Vec3 euler = trans.localEulerAngles();
    TweenManager& tweens = menuHandler_.scene().Service<TweenManager>();

    seqAngles = tweens.CreateSequence();
    seqAngles
        .Append(TweenStep::RotateLocal(trans, Quat::Euler(euler.x, euler.y, kGiftAngle),
                                       kGiftSwingSeconds))
        .Append(TweenStep::RotateLocal(trans, Quat::Euler(euler.x, euler.y, -kGiftAngle),
                                       kGiftSwingSeconds))
        .LoopForever();

    seqScale = tweens.CreateSequence();
    seqScale
        .Append(TweenStep::Scale(trans, {initScale.x * scaler, initScale.y * scaler, initScale.z},
                                 kGiftSwingSeconds))
        .Append(TweenStep::Scale(trans, initScale, kGiftSwingSeconds))
        .LoopForever();
}

// The dimming layer goes with the panel so that a shared screenshot shows the level undimmed.
void MenuStateGameOver::ShowPanel(bool isShow) {
    menuHandler_.BackGroundFaded().SetActive(isShow);
    scSettings_.PanelGameOver().SetActive(isShow);
}

// Static, with `self` by value: the coroutine frame then owns a reference that keeps the state
// alive across each wait. stopped_ is tested only before the panel returns, so a share already
// begun runs to its end even if the menu is left.
Routine MenuStateGameOver::IEShare(std::shared_ptr<MenuStateGameOver> self) {
    self->ShowPanel(false);
    // Gives the hidden panel time to leave the screen before the capture.
    co_await WaitForSeconds{kShareHideSeconds};

    MenuHandler& handler = self->menuHandler_;
    ShareCtrl& share = ShareCtrl::Of(handler.scene());
    self->auPlayer_.Play(handler.AudioSource(), self->settings_.clipCameraShot);
    share.MakeScreenShot();
    co_await WaitForSeconds{kShareWriteSeconds};

    // The score is read after the wait, so the message carries the level score as it stands at the
    // moment of sharing.
    std::string message = self->share_.GetMessage(self->gameCtrl_.LevelScore());
    share.ShareScreenshotWithText(message, self->share_.GameUrl());
    co_await WaitForSeconds{kShareShowSeconds};

    // A menu left meanwhile (a restart key, a test entry) must not reappear over the next one.
    if (!self->stopped_) self->ShowPanel(true);
}

}  // namespace pb
