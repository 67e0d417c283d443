/*
 * Runs the shot clock during play. Start launches a routine that lowers the indicator's fill frame
 * by frame, and Update watches that fill to decide when to tick and shake. The routine and Stop
 * share isTimeShow_, which tells a waiting routine that its visit is over. Stop also silences the
 * menu source and returns the clock to the position saved in Start.
 */
#include "game/menus/MenuStateTimerShow.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ball/Ball.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GameEvent.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"

namespace pb {

namespace {

/// A uniform point inside the unit sphere (rejection from the cube: a fixed number of draws
/// on average, no allocation).
Vec3 InsideUnitSphere(Random& random) {
    // Points in the cube's corners are drawn again: (0.9, 0.9, 0.9) has a squared length of 2.43
    // and is refused, while (0.5, 0.5, 0.5) has 0.75 and is kept.
    for (;;) {
        Vec3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
    }
}

}  // namespace

MenuStateTimerShow::Settings MenuStateTimerShow::Settings::Read(const JsonReader& json,
                                                                Engine& engine) {
    json.ExpectOnlyKeys({"clockTick", "timeCountDown", "shakeIntensity", "startShake"});
    Settings s;
    s.clockTick = AudioClipHolder::Read(json.At("clockTick"), engine.audio());
    s.timeCountDown = json.Float("timeCountDown");
    // ChangeFillAmount divides by this value, so it must be above zero; the negated form refuses
    // NaN too.
    if (!(s.timeCountDown > 0)) json.FailAt("timeCountDown", "must be above 0");
    s.shakeIntensity = json.Float("shakeIntensity");
    if (!(s.shakeIntensity >= 0)) json.FailAt("shakeIntensity", "must not be negative");
    s.startShake = json.Float("startShake");
    if (!(s.startShake >= 0.1f && s.startShake <= 0.6f))
        json.FailAt("startShake", "must be between 0.1 and 0.6");
    return s;
}

MenuStateTimerShow::MenuStateTimerShow(Settings settings, AudioPlayer& auPlayer,
                                       MenuHandler& menuHandler)
    : MenuState(menuHandler), settings_(std::move(settings)), auPlayer_(auPlayer) {}

void MenuStateTimerShow::Start() {
    // Saved before any shaking, as the centre of the shake and the place Stop returns the clock
    // to.
    initPos_ = menuHandler_.Clock().transform().position();
    menuHandler_.PanelInGame().SetActive(true);
    menuHandler_.BackGroundFaded().SetActive(false);
    menuHandler_.BtnClose().SetActive(true);
    // Must be set before the routine starts, because the routine gives up as soon as it finds the
    // flag false.
    isTimeShow_ = true;
    auto self = Self<MenuStateTimerShow>();
    menuHandler_.Async().StartRoutine(
        ChangeFillAmount(self, menuHandler_.Indicator(), 0, settings_.timeCountDown));
    MenuEvent::OnBtnClose.Add(self, &MenuStateTimerShow::ClickBtnClose);
}

Routine MenuStateTimerShow::ChangeFillAmount(std::shared_ptr<MenuStateTimerShow> self,
                                             Image& target, float desireFillAmount,
                                             float duration) {
    const Time& time = self->menuHandler_.engine().time();
    float start = target.fillAmount();
    float elapsed = 0;
    while (elapsed < duration) {
        // A stopped visit leaves the clock to whoever shows it next.
        if (!self->isTimeShow_) co_return;
        elapsed += time.deltaTime();
        // The fill depends on elapsed time, not on the number of frames: from 1 to 0 over 10 s, it
        // stands at 0.75 after 2.5 s. The cap makes a last frame that overshoots the duration land
        // exactly on the target.
        float t = elapsed / duration;
        if (t > 1) t = 1;
        target.SetFillAmount(start + (desireFillAmount - start) * t);
        co_await EndOfFrame{};
    }
    if (::pb::AudioSource* source = self->menuHandler_.AudioSource()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    GameEvent::OnTimeUp.Raise();
}

void MenuStateTimerShow::Update() {
    Image& indicator = menuHandler_.Indicator();
    Transform& clock = menuHandler_.Clock().transform();
    if (indicator.fillAmount() > 0 && canShake_) {
        // Offsets start from the saved position, not the current one, so the clock never drifts
        // away. With an intensity of 5, an r.x of 0.4 moves it 2 units. The z of the random point
        // is not used.
        Vec3 r = InsideUnitSphere(menuHandler_.engine().random());
        float z = clock.position().z;
        clock.SetPosition({initPos_.x + r.x * settings_.shakeIntensity,
                           initPos_.y + r.y * settings_.shakeIntensity, z});
    }
    // canShake_ makes the ticking start once per visit. With a threshold of 0.3 and a full clock
    // of 10 s, that is after about 7 s.
    if (indicator.fillAmount() < settings_.startShake && !canShake_) {
        if (::pb::AudioSource* source = menuHandler_.AudioSource())
            auPlayer_.PlayLong(*source, settings_.clockTick);
        canShake_ = true;
    }
}

void MenuStateTimerShow::ClickBtnClose() {
    auPlayer_.Play(menuHandler_.AudioSource(), menuHandler_.Click());
    // The ball is set after construction and may have no audio source, so both are checked.
    if (ball_ && ball_->AuSource()) ball_->AuSource()->SetVolume(0);
    GameEvent::OnGameOverFromClose.Raise();
}

void MenuStateTimerShow::Stop() {
    MenuEvent::OnBtnClose.Remove(Self<MenuStateTimerShow>(), &MenuStateTimerShow::ClickBtnClose);
    isTimeShow_ = false;
    menuHandler_.PanelInGame().SetActive(false);
    if (::pb::AudioSource* source = menuHandler_.AudioSource()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    // Cleared so that a later Start begins without the shake and can start the ticking again.
    canShake_ = false;
    menuHandler_.Clock().transform().SetPosition(initPos_);
}

}  // namespace pb
