/*
 * Drives a complete game scene frame by frame to find out how single shots end. The constructor
 * builds the scene around one hole, subscribes to the game's outcome events and then records the
 * swing, the charge cycle and the length of the shot clock. Play and Replay both begin with
 * Restart, strike through the input, and hand over to Follow, which steps frames until an outcome
 * is known. The event handlers and Follow communicate through the reported_ fields, which Restart
 * clears, so a shot must not be followed without a restart before it.
 */
#include "game/autoplay/ShotLab.h"

#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/AdNetworkProvider.h"
#include "engine/platform/NoAdNetwork.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameBindings.h"
#include "game/flow/GameController.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/course/Level.h"
#include "game/course/LevelTemplates.h"
#include "game/course/LevelsManager.h"
#include "game/trail/TrailMaker.h"

namespace pb {

namespace {

/// A ball slower than this (units per second) for kRestFrames frames has stopped.
constexpr float kRestSpeed = 0.05f;
constexpr int kRestFrames = 30;
/// How far below the hole's bottom marker the ball has left the course for good.
constexpr float kOffCourseDepth = 1.0f;
/// Settling runs game time this much longer than the game shows its state texts, fast.
constexpr float kSettleExtraSeconds = 0.5f;
constexpr float kSettleTimeScale = 100;
/// Frames the game may take to put the ball back on its spot after R.
constexpr int kRestartFrames = 4;

}  // namespace

const char* ShotOutcomeName(ShotOutcome outcome) {
    switch (outcome) {
        case ShotOutcome::Holed:
            return "holed";
        case ShotOutcome::OutOfBounds:
            return "out of bounds";
        case ShotOutcome::TimeUp:
            return "time up";
        case ShotOutcome::AtRest:
            return "at rest";
        case ShotOutcome::OffCourse:
            return "off the course";
    }
    return "?";
}

ShotLab::ShotLab(Engine& engine, std::string holeResource)
    : engine_(engine),
      input_(engine.input()),
      holeResource_(std::move(holeResource)),
      frameSeconds_(engine.options().fixedFrameSeconds),
      restartKey_(Input::KeyFromName("R").value()) {
    if (!engine.options().headless)
        throw std::logic_error("the shot lab needs a headless engine (fixed frame time)");
    // Every shot is played with the shot clock, the stricter of the two ways a hole is played.
    PrefsCenter(engine.store()).SetIsTutorialPassed(true);

    std::shared_ptr<GameObject> hole = LevelTemplates::Load(engine, holeResource_);
    if (!hole) throw ContentError(holeResource_, "", "the hole cannot be loaded");

    scene_ = std::make_unique<Scene>(engine);
    root_ = std::make_unique<CompositionRoot>(engine, *scene_);
    // Lost shots are game overs: no interstitial may cover the next press.
    scene_->Service<AdNetworkProvider>().Set(std::make_shared<NoAdNetwork>());
    GameBindings& b = root_->bindings();
    // The test-level fields have to be in place before the manager is built, so a manager that
    // already exists is an error.
    if (b.levelsManager.built())
        throw std::logic_error("the levels manager was built before the lab could set it up");
    b.levelsScene.isLevelTest = true;
    b.levelsScene.testLevel = hole;
    root_->Initialize();

    ball_ = &b.ball.Get();
    cursor_ = &b.punchCursor.Get();
    controller_ = &b.gameController.Get();
    // The trail only draws, and building its mesh is most of a flying frame's work.
    ball_->Trails().SetEnabled(false);

    // The first report after a restart stands. Once a ball is holed, a clock that runs out later
    // cannot turn the result into TimeUp; the two handlers below follow the same rule.
    GameEvent::OnLevelComplete.Add(this, [this](bool groundTouch) {
        if (reported_) return;
        reported_ = true;
        reportedOutcome_ = ShotOutcome::Holed;
        reportedGroundTouch_ = groundTouch;
    });
    GameEvent::OnOutOfBounds.Add(this, [this] {
        if (reported_) return;
        reported_ = true;
        reportedOutcome_ = ShotOutcome::OutOfBounds;
    });
    GameEvent::OnTimeUp.Add(this, [this] {
        if (reported_) return;
        reported_ = true;
        reportedOutcome_ = ShotOutcome::TimeUp;
    });

    RecordSwing();
    RecordCharge();
    MeasureClock();
}

// The handlers capture this lab, so they leave the static events before anything is torn down. The
// composition root was built on the scene and goes before it.
ShotLab::~ShotLab() {
    GameEvent::OnLevelComplete.Remove(this);
    GameEvent::OnOutOfBounds.Remove(this);
    GameEvent::OnTimeUp.Remove(this);
    root_.reset();
    scene_.reset();
}

const Level& ShotLab::Hole() const { return *root_->bindings().levelsManager.Get().CurrentLevel(); }

GameBindings& ShotLab::Bindings() const { return root_->bindings(); }

// Counts from 1, so update 1 reads index 0. A 0 wraps to a huge index, and at() throws
// std::out_of_range for it as for a number past the recording.
float ShotLab::AimDegrees(int swingUpdates) const {
    return aims_.at(static_cast<size_t>(swingUpdates - 1));
}

int ShotLab::PowerAfterHold(int holdFrames) const {
    return charge_.at(static_cast<size_t>(holdFrames - 1));
}

// With a recorded charge of 1, 1, 2, 2, 3, asking for power 2 gives 3, the third frame of holding.
// Taking the first match picks the shortest hold, which Replay adds to its frame count.
int ShotLab::HoldFor(int power) const {
    for (size_t i = 0; i < charge_.size(); ++i)
        if (charge_[i] == power) return static_cast<int>(i) + 1;
    return 0;
}

void ShotLab::Frame() {
    if (!engine_.RunFrame(*scene_, root_.get()))
        throw std::runtime_error("the shot lab's engine was asked to quit");
}

// The factor turns radians into degrees, so the result lies between -180 and 180 with 0 pointing
// along positive x. A dot one unit right of and one unit above the ball gives 45.
float ShotLab::AimOf(const Ball& ball, const PunchCursor& cursor) {
    Vec3 from = ball.Position();
    Vec3 to = cursor.LastCursotDot().position();
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

void ShotLab::Restart() {
    // A second try: a shot clock that ran out in the frame before R still reports it in R's
    // frame, which ends the run again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        input_.KeyDown(restartKey_);
        // Cleared on each attempt, so that a late report from the previous run, which may arrive
        // during the first one, is not taken for the outcome of the next shot.
        reported_ = false;
        for (int i = 0; i < kRestartFrames; ++i) {
            Frame();
            if (controller_->State() == GameController::GameStates::GameOver) break;
            if (controller_->State() == GameController::GameStates::Playing &&
                cursor_->CurrentState() == PunchStates::Rotate && ball_->State() &&
                ball_->CurrentState() == BallStates::Start)
                return;
        }
        Settle();
    }
    throw std::runtime_error(holeResource_ + ": R did not put the ball back on its spot (game " +
                             GameStateName(controller_->State()) + ", cursor " +
                             std::string(PunchStateName(cursor_->CurrentState())) + ", ball " +
                             std::string(BallStateName(ball_->CurrentState())) + ")");
}

void ShotLab::Press() {
    input_.Press(input_.screenCentre());
    // A press taken by the UI would not charge the shot, and the frames after it would measure
    // something else, so the lab stops here.
    if (input_.pressClaimed())
        throw std::runtime_error(holeResource_ + ": the press at the screen centre went to the UI");
}

void ShotLab::Release() { input_.Release(input_.screenCentre()); }

void ShotLab::Settle() {
    Time& time = engine_.time();
    float scale = time.timeScale();
    time.SetTimeScale(kSettleTimeScale);
    const float seconds = Bindings().gameControllerSettings.DurTxtState() + kSettleExtraSeconds;
    // Each frame covers frameSeconds_ times the raised scale. With frames of 0.02 seconds that is
    // 2 seconds of game time, so settling for 2.5 seconds takes 2 frames, rounded up. The old
    // scale is restored afterwards because shots must run at normal speed.
    const int frames = static_cast<int>(std::ceil(seconds / (frameSeconds_ * kSettleTimeScale)));
    for (int i = 0; i < frames; ++i) Frame();
    time.SetTimeScale(scale);
}

// Restart has already run the first frame of the swing, hence one frame fewer in the wait. Play(3,
// 2) runs 2 more frames, presses, runs 2 frames of holding, releases and runs the frame that
// strikes. Follow is given 5, the frames before the release.
ShotResult ShotLab::Play(int swingUpdates, int holdFrames) {
    if (swingUpdates < 1 || holdFrames < 1)
        throw std::invalid_argument("a shot swings and holds for at least one frame");
    Restart();
    for (int u = 1; u < swingUpdates; ++u) Frame();
    Press();
    Frame();
    for (int m = 1; m < holdFrames; ++m) Frame();
    Release();
    Frame();
    return Follow(swingUpdates + holdFrames);
}

// The recorded aim and power are set after Restart, which needs the cursor swinging from its
// start, and before the press and release that use them. Follow still gets the frames a person
// would have spent: for swing frame 40 and a power first reached after 25 frames of holding it is
// given 65, although those frames were never run.
ShotResult ShotLab::Replay(int swingUpdates, int power) {
    if (swingUpdates < 1 || swingUpdates > SwingFrames())
        throw std::invalid_argument("no such frame of the swing");
    if (power < 1 || power > maxPower_) throw std::invalid_argument("no such power");
    Restart();
    cursor_->PunchDirHolder().SetLocalRotation(swing_[static_cast<size_t>(swingUpdates - 1)]);
    cursor_->SetPowerCoeff(power);
    Press();
    Release();
    Frame();
    return Follow(swingUpdates + HoldFor(power));
}

ShotResult ShotLab::Follow(int framesBeforeRelease) {
    if (ball_->CurrentState() != BallStates::Punched)
        throw std::runtime_error(holeResource_ + ": the release did not strike the ball");
    ShotResult result;
    const Rigidbody2D& body = ball_->RigidBall();
    const float bottom = Hole().ButtomY() - kOffCourseDepth;
    const int maxFrames = static_cast<int>(kMaxShotSeconds / frameSeconds_);
    int still = 0;
    for (int f = 1;; ++f) {
        Frame();
        result.flightFrames = f;
        // The game's report is checked before the lab's own verdicts, so it wins when both fall in
        // the same frame.
        if (reported_) {
            result.outcome = reportedOutcome_;
            result.groundTouch = reportedGroundTouch_;
            break;
        }
        Vec2 v = body.velocity();
        still = std::hypot(v.x, v.y) < kRestSpeed ? still + 1 : 0;
        // One faster frame resets the count, so a ball that is slow for a moment, as at the top of
        // a bounce, is not taken as stopped. A ball still moving at the frame limit is also given
        // AtRest.
        if (still >= kRestFrames || f >= maxFrames) {
            result.outcome = ShotOutcome::AtRest;
            break;
        }
        if (ball_->Position().y < bottom) {
            result.outcome = ShotOutcome::OffCourse;
            break;
        }
    }
    result.framesSinceSwing = framesBeforeRelease + result.flightFrames;
    // A lost run has the game-over menu on its way; a hole or a ball at rest starts nothing
    // that outlasts the restart (and the shot clock of a ball at rest must not run out fast).
    if (result.outcome == ShotOutcome::OutOfBounds || result.outcome == ShotOutcome::TimeUp)
        Settle();
    return result;
}

// Stores the cursor's local rotation and its aim side by side, one entry per frame, until the
// direction has reversed twice. Aims of 0, 10, 20, 10, 0, 10 turn at the fourth and sixth values,
// so the first five are kept. Changes too small to matter are ignored, so a pause at either end
// does not count as a turn.
void ShotLab::RecordSwing() {
    Restart();
    const int maxFrames = static_cast<int>(kMaxShotSeconds / frameSeconds_);
    int turns = 0;
    float lastDelta = 0;
    for (int u = 1; u <= maxFrames; ++u) {
        if (u > 1) Frame();
        float aim = AimOf(*ball_, *cursor_);
        if (!aims_.empty()) {
            float delta = aim - aims_.back();
            if (std::fabs(delta) > 1e-6f) {
                if (lastDelta != 0 && (delta > 0) != (lastDelta > 0)) ++turns;
                lastDelta = delta;
            }
        }
        // The second turn starts the next back-and-forth; that frame belongs to it.
        if (turns == 2) return;
        swing_.push_back(cursor_->PunchDirHolder().localRotation());
        aims_.push_back(aim);
    }
    throw std::runtime_error(holeResource_ + ": the cursor does not swing back and forth");
}

// Holds the press and notes the power after each frame until it rises again after a fall. Powers
// of 1, 1, 2, 2, 1, 1, 2 leave the first six in charge_ and a maxPower_ of 2.
void ShotLab::RecordCharge() {
    Restart();
    Press();
    const int maxFrames = static_cast<int>(kMaxShotSeconds / frameSeconds_);
    // Until the charge has gone up, come back down to 1 and starts up again.
    bool down = false;
    for (int m = 1; m <= maxFrames; ++m) {
        Frame();
        int power = cursor_->PowerCoeff();
        if (!charge_.empty() && power < charge_.back()) down = true;
        if (down && power > charge_.back()) break;
        charge_.push_back(power);
        if (power > maxPower_) maxPower_ = power;
    }
    // Ends the hold so that the pointer is up for the next recording; the ball this strikes is put
    // back by the next Restart.
    Release();
    Frame();
    if (maxPower_ < 1 || !down)
        throw std::runtime_error(holeResource_ + ": holding the press does not charge the shot");
}

// Lets the game run without a press until it reports that time is up. Counting begins at 2 because
// Restart ran frame 1, and the frame limit stays as the answer when no such report comes. The
// closing Settle lets the game over pass before the first real shot.
void ShotLab::MeasureClock() {
    Restart();
    const int maxFrames = static_cast<int>(kMaxShotSeconds / frameSeconds_);
    clockFrames_ = maxFrames;
    for (int f = 2; f <= maxFrames; ++f) {
        Frame();
        if (reported_ && reportedOutcome_ == ShotOutcome::TimeUp) {
            clockFrames_ = f;
            break;
        }
    }
    Settle();
}

}  // namespace pb
