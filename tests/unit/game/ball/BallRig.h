/*
 * Loads the gameplay scene files into a headless engine, reads the settings, lets the test adjust
 * them, and only then builds the levels manager, the state factories, the ball and the cursor. The
 * states reach ball and cursor through lazy references, because they need each other and neither
 * exists while the factories are made. After construction a test drives the rig by changing states
 * and running frames, in which the rig's Tick advances ball and cursor. The ball has no state
 * until the first ChangeState.
 */
#pragma once
// The ball, its states and the shot cursor built by hand over the shipped scene files and
// installer values, on one hole in the levels manager's test mode: no menus, no controller.

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/events/HubResetList.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/ball/Ball.h"
#include "game/ball/BallHooks.h"
#include "game/ball/BallState.h"
#include "game/ball/BallStateFactory.h"
#include "game/ball/PunchCursor.h"
#include "game/ball/PunchStateFactory.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/wiring/GameComponents.h"
#include "game/core/GameEvent.h"
#include "game/core/InstallerFile.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/course/Level.h"
#include "game/course/LevelTemplates.h"
#include "game/course/LevelsManager.h"
#include "support/TestSupport.h"

namespace pb::test {

class BallRig : public FrameHooks {
  public:
    using Adjust = std::function<void(BallRig&)>;

    /// `hole` is the template of the one hole played; `adjust` may change the settings
    /// records before anything is built from them.
    explicit BallRig(const std::string& hole = "Levels/Tutorial", Adjust adjust = {}) {
        // The loader below works with this registry, so the game's component types have to be in
        // it before the scene is read.
        RegisterGameComponents(eng->registry());
        HubResetList& resets = scene.Service<HubResetList>();
        // The events are static and therefore shared by the rigs of one process; their resets are
        // registered with this scene's own list.
        GameEvent::RegisterReset(resets);
        BallHooks::RegisterReset(resets);
        PrefabLoader(*eng, eng->registry())
            .LoadScene(R"({ "objects": [
                { "include": "Scenes/Game/Course.json" },
                { "include": "Scenes/Game/Ball.json" },
                { "include": "Scenes/Game/Trail.json" },
                { "include": "Scenes/Game/Hurt.json" },
                { "include": "Scenes/Game/ExtraCoins.json" },
                { "include": "Scenes/Game/Cursor.json" } ] })",
                       "BallRig", scene);
        GameObject& host = scene.CreateObject("AsyncProcessor");
        async = &host.AddComponent<AsyncProcessor>();
        audio = std::make_unique<AudioPlayer>(prefs, eng->log());

        // The first file holds plain values, the second names scene objects. Those are looked up
        // through SceneRefs, so the scene must be loaded by now.
        InstallerFile values(eng->resources(), "ParbounceSettingsInstaller");
        InstallerFile refsFile(eng->resources(), "ParbounceInstaller");
        JsonReader v = values.root(), r = refsFile.root().At("settings");
        SceneRefs refs(scene, "BallRig");
        punchedSettings = BallStatePunched::Settings::Read(v.At("ballStatePunched"), *eng);
        deadSettings = BallStateDead::Settings::Read(v.At("ballStateDead"), *eng);
        cursorSettings = PunchCursor::Settings::Read(v.At("punchCursor"));
        rotateSettings = PunchStateRotate::Settings::Read(v.At("punchStateRotate"));
        powerSettings = PunchStatePower::Settings::Read(v.At("punchStatePower"));
        ballScene = Ball::SceneObjSettings::Read(r.At("ball").At("ballSettings"), refs);
        deadScene = BallStateDead::SceneObjSettings::Read(r.At("ball").At("stateDead"), refs);
        punchedScene =
            BallStatePunched::SceneObjSettings::Read(r.At("ball").At("statePunched"), refs);
        auto cursorScene = PunchCursor::SceneObjSettings::Read(r.At("punchCursor"), refs);

        // Only the scene, audio and settings records exist at this point. Levels, ball and cursor
        // are still null, so an adjust function must not call level(), state() or body().
        if (adjust) adjust(*this);

        LevelsManager::SceneObjSettings levelScene;
        levelScene.allLevels = &scene.Find("Course/AllLevels")->transform();
        levelScene.pointToDown = &scene.Find("Course/PointToDown")->transform();
        levelScene.isLevelTest = true;
        // The hole played comes from here; the path in the manager's Settings below stays the same
        // whatever hole is passed.
        levelScene.testLevel = LevelTemplates::Load(*eng, hole);
        levels = std::make_unique<LevelsManager>(
            scene, LevelsManager::Settings{"Levels/Tutorial", false, 30}, levelScene);

        // These are resolved on use, not now: ball and cursor are assigned further down, and
        // resolving one earlier would dereference null. The lambdas capture this, so the rig has
        // to stay at its address.
        Lazy<Ball> ballRef([this]() -> Ball& { return *ball; });
        Lazy<PunchCursor> cursorRef([this]() -> PunchCursor& { return *cursor; });
        // The levels manager already exists, so it can be bound directly.
        Lazy<LevelsManager> levelsRef = Lazy<LevelsManager>::Of(*levels);
        ballFactory = std::make_unique<BallStateFactory>(
            BallStateStart::Factory(ballRef, levelsRef),
            BallStatePunched::Factory(punchedSettings, punchedScene, ballRef, cursorRef, levelsRef,
                                      Lazy<AsyncProcessor>::Of(*async),
                                      Lazy<AudioPlayer>::Of(*audio)),
            BallStateDead::Factory(deadSettings, deadScene, Lazy<AsyncProcessor>::Of(*async),
                                   ballRef),
            BallStateNone::Factory(ballRef));
        ball = std::make_shared<Ball>(scene, ballScene, *ballFactory);
        punchFactory = std::make_unique<PunchStateFactory>(
            PunchStatePower::Factory(cursorRef, powerSettings),
            PunchStateRotate::Factory(rotateSettings, cursorRef, ballRef),
            PunchStateNotShown::Factory(cursorRef));
        cursor = std::make_unique<PunchCursor>(scene, cursorScene, cursorSettings, *punchFactory);

        // The manager is given the ball's object before its own Initialize, which comes last,
        // after ball and cursor are ready.
        levels->SetBall(ballScene.BallObj());
        ball->Initialize();
        cursor->Initialize();
        levels->Initialize();
    }
    // Releases the ball while cursor, levels and scene are all alive. Left to the reverse order of
    // the members, the cursor would go first, although the ball's states hold a reference to it.
    ~BallRig() override { ball.reset(); }

    // Called through FrameHooks by RunFrame. The ball goes first, so in a given frame the cursor
    // ticks after the ball has.
    void Tick() override {
        ball->Tick();
        cursor->Tick();
    }
    void Frames(int n) {
        // A frame lasts 1/60 s; the tests count 3 frames as 0.05 s.
        for (int i = 0; i < n; ++i) eng->RunFrame(scene, this);
    }

    Level& level() const { return *levels->CurrentLevel(); }
    // Dereferences the current state, so it needs an earlier ChangeState; ball->State() can be
    // compared with null instead.
    BallState& state() const { return *ball->State(); }
    Rigidbody2D& body() const { return ball->RigidBall(); }
    AudioSource& source() const { return *ball->AuSource(); }
    /// Moves the hole so that its ball spot lies at (x, y).
    void PlaceSpotAt(float x, float y) {
        // Shifts the level by the distance its spot is off. With the level at x 3 and its spot at
        // 5, asking for 10 moves the level to 3 + 10 - 5 = 8 and so the spot to 10. The ball
        // itself is placed on the new spot by the next Start.
        Vec3 spot = level().BallPos();
        Vec3 p = level().GetPos();
        level().SetPos2D(p.x + x - spot.x, p.y + y - spot.y);
    }
    /// The level's child object `path` ("Rewards/Coin (1)", "Flag").
    GameObject& LevelObject(const std::string& path) const {
        // The path has to exist in the level, as the result of Find is dereferenced unchecked.
        return level().LevelTrans().Find(path)->gameObject();
    }

    // Declared first because scene and prefs are initialised from it, and so destroyed last, after
    // everything that uses it.
    HeadlessEngine eng;
    Scene scene{*eng};
    PrefsCenter prefs{eng->store()};
    // Not owned here: the component belongs to a scene object and lives as long as that object.
    AsyncProcessor* async = nullptr;
    std::unique_ptr<AudioPlayer> audio;
    BallStatePunched::Settings punchedSettings;
    BallStateDead::Settings deadSettings;
    PunchCursor::Settings cursorSettings;
    PunchStateRotate::Settings rotateSettings;
    PunchStatePower::Settings powerSettings;
    Ball::SceneObjSettings ballScene;
    BallStateDead::SceneObjSettings deadScene;
    BallStatePunched::SceneObjSettings punchedScene;
    std::unique_ptr<LevelsManager> levels;
    std::unique_ptr<BallStateFactory> ballFactory;
    std::shared_ptr<Ball> ball;
    std::unique_ptr<PunchStateFactory> punchFactory;
    std::unique_ptr<PunchCursor> cursor;
};

}  // namespace pb::test
