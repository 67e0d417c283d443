#pragma once
// The hub between runs: the level reached, the best level and the coin balance, with restart,
// the sound switch, the theme shop (and its new-theme sign), a gift every few game overs, the
// like page and sharing a screenshot.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/time/Routine.h"
#include "engine/time/Sequence.h"
#include "game/core/AudioClipHolder.h"
#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"
#include "game/services/ShareSettings.h"

namespace pb {

class AsyncProcessor;
class AudioPlayer;
class Engine;
class LevelScoreSource;
class GameObject;
class Image;
class JsonReader;
class SceneRefs;
class Sprite;
class Text;
class Transform;
class UITheme;

class MenuStateGameOver : public MenuState {
  public:
    /// Designer values; every field is required.
    struct Settings {
        /// Played when the share screenshot is taken.
        AudioClipHolder clipCameraShot;
        /// The sound button's icon while sound is on, and while it is off.
        std::shared_ptr<Sprite> soundOn;
        std::shared_ptr<Sprite> soundOff;
        /// Game overs from one gift button to the next, 1 to 15.
        int giftShowEvery = 3;
        /// The page the like button opens (handed to the browser unchecked).
        std::string linkToLike;
        /// Whether the reset-achievements button is managed on iOS.
        bool useBtnResetAchiev = false;

        const AudioClipHolder& ClipCameraShot() const { return clipCameraShot; }
        const std::shared_ptr<Sprite>& SoundOn() const { return soundOn; }
        const std::shared_ptr<Sprite>& SoundOff() const { return soundOff; }
        int GiftShowEvery() const { return giftShowEvery; }
        const std::string& LinkToLike() const { return linkToLike; }
        bool UseBtnResetAchiev() const { return useBtnResetAchiev; }

        /// The icons are texture names ("Textures/icon_sound_on").
        static Settings Read(const JsonReader& json, Engine& engine);
    };

    /// Scene references; every pointer points into the scene, which outlives the state.
    /// btnResetAchievs may be null (the JSON value null).
    struct SceneObjSettings {
        GameObject* panelGameOver = nullptr;
        Transform* btnGift = nullptr;
        Transform* btnRewVideo = nullptr;
        GameObject* btnResetAchievs = nullptr;
        Transform* btnThemes = nullptr;
        Text* txtBestLvlNumb = nullptr;
        Text* txtLvlAchieve = nullptr;
        Text* txtCoinsQTY = nullptr;
        Image* iconSound = nullptr;
        GameObject* signNewTheme = nullptr;

        GameObject& PanelGameOver() const { return *panelGameOver; }
        Transform& BtnGift() const { return *btnGift; }
        Transform& BtnRewVideo() const { return *btnRewVideo; }
        GameObject* BtnResetAchievs() const { return btnResetAchievs; }
        Transform& BtnThemes() const { return *btnThemes; }
        Text& TxtBestLvlNumb() const { return *txtBestLvlNumb; }
        Text& TxtLvlAchieve() const { return *txtLvlAchieve; }
        Text& TxtCoinsQTY() const { return *txtCoinsQTY; }
        Image& IconSound() const { return *iconSound; }
        GameObject& SignNewTheme() const { return *signNewTheme; }

        /// Object paths; each object must carry the component its field names.
        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(Settings settings, SceneObjSettings scSettings, Lazy<MenuHandler> menuHandler,
                Lazy<AudioPlayer> auPlayer, Lazy<AsyncProcessor> asyncProc,
                Lazy<LevelScoreSource> gameCtrl, ShareSettings::Settings share)
            : settings_(std::move(settings)),
              scSettings_(scSettings),
              menuHandler_(std::move(menuHandler)),
              auPlayer_(std::move(auPlayer)),
              asyncProc_(std::move(asyncProc)),
              gameCtrl_(std::move(gameCtrl)),
              share_(std::move(share)) {}
        std::shared_ptr<MenuStateGameOver> Create(bool useBonuses) const {
            return std::make_shared<MenuStateGameOver>(settings_, scSettings_, menuHandler_.Get(),
                                                       auPlayer_.Get(), asyncProc_.Get(),
                                                       gameCtrl_.Get(), share_, useBonuses);
        }

      private:
        Settings settings_;
        SceneObjSettings scSettings_;
        Lazy<MenuHandler> menuHandler_;
        Lazy<AudioPlayer> auPlayer_;
        Lazy<AsyncProcessor> asyncProc_;
        Lazy<LevelScoreSource> gameCtrl_;
        ShareSettings::Settings share_;
    };

    /// The references are singles of the bindings and outlive the state.
    MenuStateGameOver(Settings settings, SceneObjSettings scSettings, MenuHandler& menuHandler,
                      AudioPlayer& auPlayer, AsyncProcessor& asyncProc, LevelScoreSource& gameCtrl,
                      ShareSettings::Settings share, bool useBonuses = false);

    /// Opens the panel: texts, sound icon, the gift when due (and its animation), the
    /// new-theme sign, then the button listeners.
    void Start() override;
    /// Clears every running tween, removes the listeners, puts the button scales back and
    /// hides the panel.
    void Stop() override;

    // Listeners of MenuEventGameOver while current.
    void ClickBtnThemesShow();
    void ClickBtnLike();
    void ClickBtnGift();
    void BtnSound();
    void RewardedVideoWatch();
    void ClickBtnRestart();
    void ClickBtnShare();

    /// The gift button's wiggle (+/-24 degrees) and pulse (1 to `scaler` times `initScale`),
    /// 1.1 s each way, looping; made into `seqAngles` and `seqScale`.
    void BtnsAnimation(Transform& trans, Vec3 initScale, float scaler, Sequence& seqAngles,
                       Sequence& seqScale);
    /// Shows or hides the panel together with the menu's dimming layer.
    void ShowPanel(bool isShow);
    /// Hides the panel, takes the screenshot, shares it with the message of the level
    /// reached, and shows the panel again (only while this menu is still current).
    static Routine IEShare(std::shared_ptr<MenuStateGameOver> self);

    /// The first shop item, in list order, whose theme is locked and that the balance can pay
    /// for; null when there is none.
    static UITheme* FirstNewTheme(const std::vector<UITheme*>& items);

    /// Whether a gift is due: the two counters at least `giftShowEvery` apart, either way.
    static bool IsGiftDue(int gameOversCount, int giftCount, int giftShowEvery);

    bool UseBonuses() const { return useBonuses_; }
    const Sequence& SeqBonusAngles() const { return seqBonusAngles_; }
    const Sequence& SeqBonusScale() const { return seqBonusScale_; }

  private:
    void Click();

    Settings settings_;
    SceneObjSettings scSettings_;
    AudioPlayer& auPlayer_;
    AsyncProcessor& asyncProc_;
    LevelScoreSource& gameCtrl_;
    ShareSettings::Settings share_;
    Vec3 initBtnGiftScale_{1, 1, 1};
    Vec3 initBtnRewVideoScale_{1, 1, 1};
    Vec3 initBtnThemeScale_{1, 1, 1};
    Sequence seqBonusAngles_;
    Sequence seqBonusScale_;
    bool useBonuses_;
    /// Set by Stop: a share routine still running leaves the panel alone afterwards.
    bool stopped_ = false;
};

}  // namespace pb
