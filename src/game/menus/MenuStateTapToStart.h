#pragma once
// The tap-to-start panel: its text pulses in size until the first touch (the game controller
// ends the state).

#include <memory>

#include "engine/math/Vector.h"
#include "engine/time/Sequence.h"
#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class GameObject;
class JsonReader;
class SceneRefs;
class Text;
class Transform;

class MenuStateTapToStart : public MenuState {
  public:
    /// Designer values.
    struct Settings {
        /// Seconds of one whole pulse, grow plus shrink.
        float animDuration = 1;
        /// How much the text grows at the top of a pulse.
        float coeffScaler = 1.1f;

        float AnimDuration() const { return animDuration; }
        float CoeffScaler() const { return coeffScaler; }

        static Settings Read(const JsonReader& json);
    };

    /// Scene references (the themes controller colours the text through this record too).
    struct SceneSettings {
        GameObject* panelTapToStart = nullptr;
        Text* txtTapToStart = nullptr;

        GameObject& PanelTapToStart() const { return *panelTapToStart; }
        Text& TxtTapToStart() const { return *txtTapToStart; }

        static SceneSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(Lazy<MenuHandler> menuHandler, SceneSettings scSettings, Settings settings)
            : menuHandler_(std::move(menuHandler)), scSettings_(scSettings), settings_(settings) {}
        std::shared_ptr<MenuStateTapToStart> Create() const {
            return std::make_shared<MenuStateTapToStart>(menuHandler_.Get(), scSettings_,
                                                         settings_);
        }

      private:
        Lazy<MenuHandler> menuHandler_;
        SceneSettings scSettings_;
        Settings settings_;
    };

    MenuStateTapToStart(MenuHandler& menuHandler, SceneSettings scSettings, Settings settings);

    /// Shows the panel and starts the endless pulse.
    void Start() override;
    /// Clears every tween of the game (not only the pulse), puts the text's scale back and
    /// hides the panel.
    void Stop() override;

    /// Fills `seqScale` with one pulse of `trans` (up to `scaler` times `initScale` in x and
    /// y, and back, each in half the animation's duration) and loops it.
    void AnimText(Transform& trans, Vec3 initScale, float scaler, Sequence& seqScale);

  private:
    SceneSettings scSettings_;
    Settings settings_;
    Transform& transTap2Start_;
    Sequence seqScale_;
    Vec3 initTapToStartScale_{1, 1, 1};
};

}  // namespace pb
