/*
 * Makes the tap-to-start text pulse without end while its panel is shown. Start saves the text's
 * scale and passes it to AnimText, which builds the looping sequence. Stop ends the tweens and
 * restores the saved scale before hiding the panel.
 */
#include "game/menus/MenuStateTapToStart.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/time/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/core/SceneRefs.h"
#include "game/menus/MenuHandler.h"

namespace pb {

MenuStateTapToStart::Settings MenuStateTapToStart::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"animDuration", "coeffScaler"});
    Settings s;
    s.animDuration = json.Float("animDuration");
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(s.animDuration > 0)) json.FailAt("animDuration", "must be above 0");
    s.coeffScaler = json.Float("coeffScaler");
    if (!(s.coeffScaler > 0)) json.FailAt("coeffScaler", "must be above 0");
    return s;
}

MenuStateTapToStart::SceneSettings MenuStateTapToStart::SceneSettings::Read(const JsonReader& json,
                                                                            const SceneRefs& refs) {
    json.ExpectOnlyKeys({"panelTapToStart", "txtTapToStart"});
    SceneSettings s;
    s.panelTapToStart = &refs.Object(json, "panelTapToStart");
    s.txtTapToStart = &refs.Get<Text>(json, "txtTapToStart");
    return s;
}

// Binds a reference to the text's transform, so the scene record must already hold a valid text.
MenuStateTapToStart::MenuStateTapToStart(MenuHandler& menuHandler, SceneSettings scSettings,
                                         Settings settings)
    : MenuState(menuHandler),
      scSettings_(scSettings),
      settings_(settings),
      transTap2Start_(scSettings.TxtTapToStart().transform()) {}

void MenuStateTapToStart::Start() {
    scSettings_.PanelTapToStart().SetActive(true);
    initTapToStartScale_ = transTap2Start_.localScale();
    seqScale_ = menuHandler_.scene().Service<TweenManager>().CreateSequence();
    AnimText(transTap2Start_, initTapToStartScale_, settings_.coeffScaler, seqScale_);
}

void MenuStateTapToStart::AnimText(Transform& trans, Vec3 initScale, float scaler,
                                   Sequence& seqScale) {
    // With a duration of 1 and a scaler of 1.1, a text of scale 1 grows to 1.1 in 0.5 s and
    // returns in 0.5 s. Ending on the initial scale lets the loop repeat without a jump.
    Vec3 up{initScale.x * scaler, initScale.y * scaler, initScale.z};
    float half = settings_.animDuration * 0.5f;
    seqScale.Append(TweenStep::Scale(trans, up, half))
        .Append(TweenStep::Scale(trans, initScale, half))
        .LoopForever();
}

void MenuStateTapToStart::Stop() {
    // Has to come before the scale is restored, or a running pulse could change it again.
    menuHandler_.scene().Service<TweenManager>().KillAll();
    transTap2Start_.SetLocalScale(initTapToStartScale_);
    scSettings_.PanelTapToStart().SetActive(false);
}

}  // namespace pb
