#pragma once
// The gift: a box on a dimmed screen. A tap squashes and stretches it, a light bursts out
// behind it, a coin sound plays and the coin reward opens with a random number of coins.

#include <memory>

#include "engine/math/Vector.h"
#include "engine/time/Routine.h"
#include "engine/time/Sequence.h"
#include "game/core/AudioClipHolder.h"
#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class AudioPlayer;
class Engine;
class GameObject;
class JsonReader;
class SceneRefs;
class Transform;

class MenuStateGift : public MenuState {
  public:
    /// Designer values; every field is required.
    struct Settings {
        /// Played as the light bursts out.
        AudioClipHolder coinsGet;
        /// A gift pays from minCoins up to maxCoins - 1 (0 <= minCoins < maxCoins).
        int minCoins = 10;
        int maxCoins = 20;

        const AudioClipHolder& ClipCoinsGet() const { return coinsGet; }
        int MinCoins() const { return minCoins; }
        int MaxCoins() const { return maxCoins; }

        static Settings Read(const JsonReader& json, Engine& engine);
    };

    /// Scene references into the scene, which outlives the state.
    struct SceneObjSettings {
        GameObject* panelGift = nullptr;
        /// The box, the tap target.
        GameObject* gift = nullptr;
        /// The light behind the box.
        GameObject* circleGift = nullptr;

        GameObject& PanelGift() const { return *panelGift; }
        GameObject& Gift() const { return *gift; }
        GameObject& CircleGift() const { return *circleGift; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(Settings settings, SceneObjSettings scSettings, Lazy<AudioPlayer> auPlayer,
                Lazy<MenuHandler> menuHandler)
            : settings_(std::move(settings)),
              scSettings_(scSettings),
              auPlayer_(std::move(auPlayer)),
              menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateGift> Create() const {
            return std::make_shared<MenuStateGift>(settings_, scSettings_, auPlayer_.Get(),
                                                   menuHandler_.Get());
        }

      private:
        Settings settings_;
        SceneObjSettings scSettings_;
        Lazy<AudioPlayer> auPlayer_;
        Lazy<MenuHandler> menuHandler_;
    };

    /// `auPlayer` is a single of the bindings and outlives the state.
    MenuStateGift(Settings settings, SceneObjSettings scSettings, AudioPlayer& auPlayer,
                  MenuHandler& menuHandler);

    /// Remembers the box's and the light's scales, shows the panel with the box (the light
    /// hidden) and listens to the gift and collect buttons.
    void Start() override;
    /// Stops listening, ends the opening animation if it still runs, hides the panel (the
    /// dimming stays for the next menu) and puts the scales back.
    void Stop() override;

    /// Listener of MenuEvent::OnGiftOpen: the first tap of a visit opens the gift.
    void OpenGift();
    /// Listener of MenuEvent::OnGetCoins: back to the game-over menu, paying nothing.
    void GetCoins();

    /// After `waitTime`: the light appears and grows, then the clip and the reward follow.
    static Routine WaitAndCircleAppear(std::shared_ptr<MenuStateGift> self, float waitTime);
    static Routine WaitAndPlayClip(std::shared_ptr<MenuStateGift> self, float waitTime);
    /// After `waitTime`: the coin reward with a random number of coins.
    static Routine WaitAndStopState(std::shared_ptr<MenuStateGift> self, float waitTime);

    Transform& GiftTrans() const;
    bool IsClickOnGift() const { return isClickOnGift_; }

  private:
    Settings settings_;
    SceneObjSettings scSettings_;
    AudioPlayer& auPlayer_;
    Vec3 giftOrgScale_{1, 1, 1};
    Vec3 circleOrgScale_{1, 1, 1};
    bool isClickOnGift_ = false;
    Sequence squash_;
    Tween circleGrow_;
    /// Set by Stop: routines still waiting then do nothing (the menu has moved on).
    bool stopped_ = false;
};

}  // namespace pb
