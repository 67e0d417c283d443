#pragma once
// The built-in player of --autoplay: before every frame it looks at the game as a person
// would (which hole, where the cursor points, how many dots are lit) and presses or releases
// the primary pointer through the engine's input, as a person's touch would arrive. The shots
// come from a ShotBook solved before the game started. After a game over it taps the restart
// button and plays on.

#include <string>

#include "game/autoplay/ShotBook.h"

namespace pb {

class Engine;
class Input;
class Log;
struct GameBindings;

/// Main thread only; `bindings` and `engine` outlive it.
class AutoPlayer {
  public:
    AutoPlayer(Engine& engine, GameBindings& bindings, ShotBook book);

    /// Presses or releases for the frame that comes next. Call it before every frame.
    void BeforeFrame();

    /// Shots struck so far.
    int Shots() const { return shots_; }

  private:
    void Aim();
    void Hold();
    /// Ends a press the game no longer waits for.
    void LetGo();

    Input& input_;
    Log& log_;
    GameBindings& bindings_;
    ShotBook book_;
    const ShotBook::Shot* shot_ = nullptr;
    bool holding_ = false;
    int heldFrames_ = 0;
    int shots_ = 0;
    int waitingFrames_ = 0;
    /// The level whose missing shot was last reported (reported once per visit).
    std::string missing_;
};

}  // namespace pb
