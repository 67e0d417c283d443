#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "game/autoplay/ShotLab.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/wiring/GameBindings.h"
#include "game/flow/GameController.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"

namespace pb {

namespace {
/// A hold that never shows the wanted power is let go after this many frames.
constexpr int kMaxHoldFrames = 1200;
/// How often (frames) the restart button is looked for after a game over.
constexpr int kRetryFrames = 30;

}  // namespace

AutoPlayer::AutoPlayer(Engine& engine, GameBindings& bindings, ShotBook book)
    : input_(engine.input()), log_(engine.log()), bindings_(bindings), book_(std::move(book)) {}

void AutoPlayer::BeforeFrame() {
    GameController& controller = bindings_.gameController.Get();
    switch (controller.State()) {
        case GameController::GameStates::TapToStart:
            // A tap starts the run; it does not charge a shot.
            if (!input_.pointerHeld()) {
                input_.Press(input_.screenCentre());
                input_.Release(input_.screenCentre());
            }
            return;
        case GameController::GameStates::Playing:
            waitingFrames_ = 0;
            if (holding_)
                Hold();
            else
                Aim();
            return;
        case GameController::GameStates::GameOver:
            LetGo();
            // Once the game-over menu shows its restart button, a new run starts.
            if (++waitingFrames_ % kRetryFrames == 0 &&
                input_.TapButton("MenuEventGameOver.BtnRestart", ""))
                log_.Debug("autoplay: restart after the game over");
            return;
        default:
            LetGo();
            return;
    }
}

void AutoPlayer::LetGo() {
    if (holding_) input_.Release(input_.screenCentre());
    holding_ = false;
}

void AutoPlayer::Aim() {
    PunchCursor& cursor = bindings_.punchCursor.Get();
    Ball& ball = bindings_.ball.Get();
    if (cursor.CurrentState() != PunchStates::Rotate || !ball.State() ||
        ball.CurrentState() != BallStates::Start)
        return;
    const Level* level = bindings_.levelsManager.Get().CurrentLevel();
    if (!level) return;
    shot_ = book_.Find(level->Name());
    if (!shot_) {
        if (missing_ != level->Name()) {
            missing_ = level->Name();
            log_.Error("autoplay: no shot for " + missing_);
        }
        return;
    }
    float aim = ShotLab::AimOf(ball, cursor);
    if (aim < std::min(shot_->aimFrom, shot_->aimTo) ||
        aim > std::max(shot_->aimFrom, shot_->aimTo))
        return;
    input_.Press(input_.screenCentre());
    holding_ = true;
    heldFrames_ = 0;
    // Formatted on the stack: the player should not add allocations to the frames it plays.
    char line[128];
    std::snprintf(line, sizeof line, "autoplay: %s: press at %.2f degrees for power %d",
                  level->Name().c_str(), aim, shot_->power);
    log_.Debug(line);
}

void AutoPlayer::Hold() {
    PunchCursor& cursor = bindings_.punchCursor.Get();
    ++heldFrames_;
    if (heldFrames_ == 1 && cursor.CurrentState() != PunchStates::Power) {
        // The game did not take the press (a restart came first): aim again.
        input_.Release(input_.screenCentre());
        holding_ = false;
        return;
    }
    if (cursor.PowerCoeff() != shot_->power && heldFrames_ < kMaxHoldFrames) return;
    input_.Release(input_.screenCentre());
    holding_ = false;
    ++shots_;
    char line[64];
    std::snprintf(line, sizeof line, "autoplay: release at power %d", cursor.PowerCoeff());
    log_.Debug(line);
}

}  // namespace pb
