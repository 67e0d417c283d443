#pragma once
// One hole of the level set played shot after shot in a game scene of its own: the whole game
// built from the shipped files, with the levels manager in its single-test-level mode on the
// hole, so the hole is placed as the game places it and a completed hole lays nothing new.
// Shots go through the game's own input path: the R key restarts the hole, a press starts the
// charge, a release strikes. The outcome is what the game reports (GameEvent), or, for a ball
// that comes to rest or drops off the course, the lab's own verdict.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"

namespace pb {

class Ball;
class CompositionRoot;
class Engine;
class GameController;
struct GameBindings;
class Level;
class PunchCursor;
class Scene;

enum class ShotOutcome {
    Holed,        ///< GameEvent.OnLevelComplete
    OutOfBounds,  ///< GameEvent.OnOutOfBounds
    TimeUp,       ///< GameEvent.OnTimeUp: the shot clock ran out first
    AtRest,       ///< the ball stopped on the course
    OffCourse,    ///< the ball dropped below the hole's bottom marker
};

/// "holed", "out of bounds", "time up", "at rest" or "off the course".
const char* ShotOutcomeName(ShotOutcome outcome);

struct ShotResult {
    ShotOutcome outcome = ShotOutcome::AtRest;
    /// Frames from the release to the outcome.
    int flightFrames = 0;
    /// Frames from the moment the cursor started swinging to the outcome, as a person who
    /// waited for this aim and held for this power would play it.
    int framesSinceSwing = 0;
    /// The hole was entered after the ball touched the ground (not a chip-in).
    bool groundTouch = false;
};

/// Main thread only. The engine must be headless with a fixed frame time (the solver's
/// frames stand for the game's frames one to one) and must not run another scene meanwhile:
/// the lab's scene uses the static hubs, the store and the game time of `engine`. The lab
/// marks the tutorial passed in that store, so every shot is played with the shot clock.
class ShotLab {
  public:
    /// Seconds a shot may last at most when the shot clock would allow more.
    static constexpr float kMaxShotSeconds = 60;

    /// Builds the game scene with `holeResource` ("Levels/Hole07") as its only hole and records
    /// one full swing of the cursor and one full charge cycle. Throws ContentError or
    /// CourseError when the game cannot be built, std::runtime_error when the game does not
    /// react to the lab's input as it should (the press taken by the UI, no strike).
    ShotLab(Engine& engine, std::string holeResource);
    ~ShotLab();
    ShotLab(const ShotLab&) = delete;
    ShotLab& operator=(const ShotLab&) = delete;

    /// The direction of the shot the cursor points at now, in degrees: from the ball to the
    /// cursor's last dot, as the strike takes it.
    static float AimOf(const Ball& ball, const PunchCursor& cursor);

    const std::string& HoleResource() const { return holeResource_; }
    /// The hole's level as the levels manager placed it.
    const Level& Hole() const;
    float FrameSeconds() const { return frameSeconds_; }
    /// The lab's game, for tests that check the recordings against its settings.
    GameBindings& Bindings() const;

    // --- The cursor, as recorded --------------------------------------------------------------
    /// Frames of one back-and-forth of the swing (the swing after it repeats).
    int SwingFrames() const { return static_cast<int>(swing_.size()); }
    /// World z angle of the cursor after `swingUpdates` frames of swinging (1..SwingFrames()):
    /// the aim of a press in the frame after those.
    float AimDegrees(int swingUpdates) const;
    /// Frames of one whole charge cycle (lighting, turn, fading, turn).
    int ChargeFrames() const { return static_cast<int>(charge_.size()); }
    /// The power coefficient a release strikes with after holding for `holdFrames` frames
    /// (1..ChargeFrames()).
    int PowerAfterHold(int holdFrames) const;
    /// The first hold (in frames) that strikes with `power`; 0 when no hold does.
    int HoldFor(int power) const;
    /// The number of dots: powers go from 1 to this.
    int MaxPower() const { return maxPower_; }
    /// Frames from the start of the swing until the shot clock runs out (a large number when
    /// it never does within kMaxShotSeconds).
    int ClockFrames() const { return clockFrames_; }

    // --- Shots --------------------------------------------------------------------------------
    /// A shot as a person plays it: restart, wait `swingUpdates` frames of swinging, press,
    /// hold for `holdFrames` frames, release, and follow the ball to its outcome.
    ShotResult Play(int swingUpdates, int holdFrames);
    /// The same shot with the swing and the charge taken from the recordings: the cursor is
    /// set to the recorded aim and power and the press and release come in one frame, which
    /// the game strikes with the cursor's current aim and power. Far fewer frames per shot.
    ShotResult Replay(int swingUpdates, int power);

  private:
    void Frame();
    /// R, then frames until the ball waits on its spot and the cursor swings (it has swung
    /// once when this returns).
    void Restart();
    void Press();
    void Release();
    /// Frames after the strike until the outcome, then Settle.
    ShotResult Follow(int framesBeforeRelease);
    /// Runs game time fast until what an outcome started (texts, the game-over menu) is over.
    void Settle();

    void RecordSwing();
    void RecordCharge();
    void MeasureClock();

    Engine& engine_;
    Input& input_;
    std::string holeResource_;
    float frameSeconds_;
    KeyCode restartKey_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<CompositionRoot> root_;
    Ball* ball_ = nullptr;
    PunchCursor* cursor_ = nullptr;
    GameController* controller_ = nullptr;
    // What the game reported since the last restart.
    bool reported_ = false;
    ShotOutcome reportedOutcome_ = ShotOutcome::AtRest;
    bool reportedGroundTouch_ = false;

    std::vector<Quat> swing_;  // the cursor's world rotation after 1, 2, ... updates
    std::vector<float> aims_;  // its z angle in degrees
    std::vector<int> charge_;  // the power coefficient after holding 1, 2, ... frames
    int maxPower_ = 0;
    int clockFrames_ = 0;
};

}  // namespace pb
