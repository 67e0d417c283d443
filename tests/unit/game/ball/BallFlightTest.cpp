/*
 * Checks a shot from the strike until a coin, the flag, the hole or a bound answers it, and the
 * sounds made on the way. Tests build a Flight, then either let physics frames run or freeze the
 * body and hand contacts to the ball directly, which makes their timing exact. Results are read
 * back through the rig: saved coins, velocity, trails, the last one-shot clip and raised events.
 * Sounds are counted as differences, because the strike itself already plays one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "game/ball/BallStatePunched.h"
#include "game/trail/TrailMaker.h"
#include "unit/game/ball/BallRig.h"

namespace pb {
namespace {

using test::BallRig;

/// A rig whose strike has the given force, with the ball on its spot and the cursor swinging.
struct Flight {
    // A negative force keeps the shipped punchForce; zero or more replaces it.
    explicit Flight(float force = -1)
        : rig("Levels/Tutorial", [force](BallRig& r) {
              // Runs inside the rig's constructor before the state factories are built, so the
              // punched state gets the changed force.
              if (force >= 0) r.punchedSettings.punchForce = force;
          }) {
        // Start comes first because it puts the ball on its spot, and Rotate then places the
        // cursor's holder at the ball's position.
        rig.ball->ChangeState(BallStates::Start);
        rig.cursor->ChangeState(PunchStates::Rotate);
    }
    /// Strikes with `power` and freezes the ball where it is, so contacts can be fed by hand.
    BallStatePunched& StrikeAndFreeze(int power = 0) {
        // The power must be set before the state change, since the strike reads it on entering
        // Punched. The default of 0 gives no impulse, so the ball stays on its spot.
        rig.cursor->SetPowerCoeff(power);
        rig.ball->ChangeState(BallStates::Punched);
        rig.body().SetSimulated(false);
        rig.Frames(3);  // past the strike's grace time, without the resting contact
        return Punched();
    }
    // The cast is unchecked, so call this only while the ball is in Punched. The reference belongs
    // to the current state object, and a further ChangeState replaces that object.
    BallStatePunched& Punched() { return static_cast<BallStatePunched&>(rig.state()); }
    /// A collision of the ball with `other`, as the physics world reports it.
    void Collide(Collider2D& other) {
        // Enter and exit follow at once, so no contact is left open. What the ball remembers of
        // it, such as IsGroundTouch, outlasts the exit.
        Collision2D coll(rig.ball->ColliderBall(), other, {0, 0}, {});
        rig.ball->CollisionEnter(coll);
        rig.ball->CollisionExit(coll);
    }
    // Bypasses overlap detection, so the trigger fires wherever the ball is and even while its
    // body is frozen.
    void Enter(GameObject& trigger) { rig.ball->TriggerEnter(trigger.GetComponent<Collider2D>()); }
    Collider2D& Ground() { return *rig.LevelObject("GroundUp").GetComponent<Collider2D>(); }
    int OneShots() const { return rig.source().oneShotCount(); }

    BallRig rig;
};

TEST(BallFlight, TheStrikeIsForceTimesPowerTowardsTheLastDot) {
    Flight f(2);
    f.rig.cursor->SetPowerCoeff(3);
    Vec3 from = f.rig.ball->Position();
    // Ball and dot are read before the strike, while the cursor still shows the aim; their
    // difference is the expected direction.
    Vec3 dot = f.rig.cursor->LastCursotDot().position();
    f.rig.ball->ChangeState(BallStates::Punched);

    Vec2 v = f.rig.body().velocity();
    // Force 2 times power 3 gives a speed of 6, and dividing the velocity by 6 below leaves its
    // unit direction.
    EXPECT_NEAR(v.Length(), 6, 1e-4);  // mass 1: the impulse is the velocity
    Vec2 d = Vec2{dot.x - from.x, dot.y - from.y}.Normalized();
    EXPECT_NEAR(v.x / 6, d.x, 1e-4);
    EXPECT_NEAR(v.y / 6, d.y, 1e-4);
    // No frame has run since Rotate began, so the aim is still at the swing's starting angle,
    // angleEnd, and the ball is turned to it.
    EXPECT_NEAR(f.rig.ball->TransBall().eulerAngles().z, f.rig.rotateSettings.angleEnd, 1e-3);
    EXPECT_TRUE(f.rig.body().simulated());
    EXPECT_TRUE(f.rig.ball->Trails().emit);
    EXPECT_EQ(f.rig.ball->Trails().transform().parent(), &f.rig.ball->TransBall());
    EXPECT_EQ(f.rig.source().lastOneShotClip(), f.rig.punchedSettings.punchSound.sound);
}

TEST(BallFlight, PowerZeroLeavesTheBallWhereItIs) {
    Flight f(2);
    Vec3 from = f.rig.ball->Position();
    f.rig.cursor->SetPowerCoeff(0);
    f.rig.ball->ChangeState(BallStates::Punched);
    EXPECT_EQ(f.rig.body().velocity(), (Vec2{0, 0}));
    // Half a second with the body simulated: the ball has to rest on the ground, hence a tolerance
    // instead of an exact match.
    f.rig.Frames(30);
    EXPECT_NEAR(f.rig.ball->Position().x, from.x, 0.01);
    EXPECT_NEAR(f.rig.ball->Position().y, from.y, 0.01);
}

TEST(BallFlight, CoinsAreTheLevelsObjectsWhoseNamesBeginWithCoin) {
    struct Case {
        const char* name;
        bool inLevel;
        bool collected;
        bool error;
    };
    // The four cases separate the name test from the level lookup. "CoinBag" is a level coin under
    // another name and still pays, so the prefix is enough; "GoldCoin" is the same object and is
    // ignored. The stray "Coin" passes the name test but is not among the level's coins, so it
    // logs an error.
    for (Case c : {Case{"Coin (1)", true, true, false}, Case{"CoinBag", true, true, false},
                   Case{"Coin", false, false, true}, Case{"GoldCoin", true, false, false}}) {
        Flight f;
        f.StrikeAndFreeze();
        LogCapture log(f.rig.eng->log());
        GameObject& coin = f.rig.LevelObject("Rewards/Coin (1)");
        // Entry 1 of Coins() is the object "Coin (1)"; its value of 7 makes the payment
        // recognisable.
        f.rig.level().Coins()[1].SetValue(7);
        GameObject* target = &coin;
        if (!c.inLevel) {
            target = &f.rig.scene.CreateObject("Stray");
            target->AddComponent<CircleCollider2D>().SetIsTrigger(true);
        }
        target->SetName(c.name);
        // Taken after the strike, whose own sound would otherwise be counted.
        int shots = f.OneShots();

        f.Enter(*target);
        EXPECT_EQ(f.rig.prefs.CoinsCount(), c.collected ? 7 : 0) << c.name;
        // The stray object is hidden as well, although it pays nothing and makes no sound.
        EXPECT_EQ(!target->activeSelf(), c.collected || c.error) << c.name;
        EXPECT_EQ(f.OneShots() - shots, c.collected ? 1 : 0) << c.name;
        EXPECT_EQ(log.Contains(LogLevel::Error, "Don't find a coin"), c.error) << c.name;
        // Any trigger gives the ball the in-hole material.
        EXPECT_EQ(f.rig.ball->ColliderBall().sharedMaterial(), f.rig.punchedSettings.ballMatInHole);
    }
}

TEST(BallFlight, ACoinCollectedThroughThePhysicsStep) {
    Flight f;
    GameObject& coin = f.rig.LevelObject("Rewards/Coin");
    f.rig.level().Coins()[0].SetValue(5);
    f.rig.cursor->SetPowerCoeff(0);
    f.rig.ball->ChangeState(BallStates::Punched);
    Vec3 c = coin.transform().position();
    // Set after the strike with physics left on, so that gravity pulls the ball from one unit
    // above down through the coin and the trigger comes from the physics world, not from Enter.
    f.rig.ball->SetPosition({c.x, c.y + 1, f.rig.ball->Position().z});
    f.rig.Frames(40);  // it falls through the coin
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_EQ(f.rig.prefs.CoinsCount(), 5);
}

TEST(BallFlight, TheFlagBeforeTheGroundPaysTheChipInBonus) {
    Flight f;
    f.rig.ball->SetCoinsChipIn(25);
    f.StrikeAndFreeze();
    // No ground contact has been fed since the strike, which is the condition for the bonus.
    BoxCollider2D& flag = *f.rig.level().Flag();
    f.rig.body().SetSimulated(true);
    f.Collide(flag);

    EXPECT_EQ(f.rig.prefs.CoinsCount(), 25);
    TextMesh& text = f.rig.punchedScene.TxtCoinsExtraAdd();
    EXPECT_EQ(text.text(), "+25");
    Transform& bonus = f.rig.punchedScene.ExtraCoinsTrans();
    Vec3 foot = flag.transform().position();
    float h = flag.transform().localScale().y;
    EXPECT_TRUE(bonus.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bonus.position().x, foot.x);
    // The bonus starts halfway up the flag, taking the flag's local y scale as its height, and
    // ends two units above the foot.
    EXPECT_FLOAT_EQ(bonus.position().y, foot.y + h * 0.5f);
    // With its collider off, the flag cannot be hit a second time and pay again in the same shot.
    EXPECT_FALSE(flag.enabled());
    EXPECT_EQ(f.rig.body().velocity(), (Vec2{-0.1f, -0.1f}));
    EXPECT_FALSE(f.rig.ball->Trails().emit);
    EXPECT_EQ(f.rig.source().lastOneShotClip(), f.rig.punchedSettings.flagSound.sound);

    // Freezes the ball again so that it makes no further contacts while the bonus animation plays.
    f.rig.body().SetSimulated(false);
    f.rig.Frames(70);  // past the second the bonus rises and fades
    EXPECT_NEAR(bonus.position().y, foot.y + 2, 1e-4);
    EXPECT_FLOAT_EQ(text.color().a, 0);
    EXPECT_FLOAT_EQ(f.rig.punchedSettings.matCoinsExtra->color().a, 0);

    // The next shot hides the bonus again.
    f.rig.ball->ChangeState(BallStates::Start);
    f.rig.ball->ChangeState(BallStates::Punched);
    EXPECT_FALSE(bonus.gameObject().activeSelf());
}

TEST(BallFlight, TheFlagAfterTheGroundOnlySlowsTheBall) {
    Flight f;
    f.rig.ball->SetCoinsChipIn(25);
    f.StrikeAndFreeze();
    Vec3 p = f.rig.ball->Position();
    // Two units to the right is well clear of the spot; the bounce cases further down show that
    // contacts close to it are treated differently.
    f.rig.ball->SetPosition({p.x + 2, p.y, p.z});
    f.Collide(f.Ground());
    EXPECT_TRUE(f.Punched().IsGroundTouch());
    f.rig.body().SetSimulated(true);
    f.Collide(*f.rig.level().Flag());
    EXPECT_EQ(f.rig.prefs.CoinsCount(), 0);
    EXPECT_FALSE(f.rig.punchedScene.ExtraCoinsTrans().gameObject().activeSelf());
    // The slowing is the same as for a flag hit without ground contact; only the bonus is missing.
    EXPECT_EQ(f.rig.body().velocity(), (Vec2{-0.1f, -0.1f}));
    EXPECT_EQ(f.rig.source().lastOneShotClip(), f.rig.punchedSettings.flagSound.sound);
}

TEST(BallFlight, GroundContactsRightAfterTheStrikeDoNotCount) {
    Flight f;
    f.rig.cursor->SetPowerCoeff(0);
    f.rig.ball->ChangeState(BallStates::Punched);
    // StrikeAndFreeze would not do here, because its three frames use up the grace time this test
    // needs.
    f.rig.body().SetSimulated(false);
    Vec3 p = f.rig.ball->Position();
    f.rig.ball->SetPosition({p.x + 2, p.y, p.z});
    f.Collide(f.Ground());
    // An early contact is recorded at first and only erased when the grace time ends, so code
    // reading the flag within that time still sees true.
    EXPECT_TRUE(f.Punched().IsGroundTouch());
    f.rig.Frames(3);  // 0.05 s: the grace time has cleared it
    EXPECT_FALSE(f.Punched().IsGroundTouch());
}

TEST(BallFlight, TheHoleCompletesTheLevelWithWhetherTheGroundWasTouched) {
    for (bool ground : {false, true}) {
        Flight f;
        std::vector<bool> raised;
        // The listener writes to this iteration's local vector, and comparing with a one-element
        // vector also proves that the event came exactly once.
        GameEvent::OnLevelComplete.Add(&raised, [&raised](bool g) { raised.push_back(g); });
        f.StrikeAndFreeze();
        if (ground) {
            Vec3 p = f.rig.ball->Position();
            f.rig.ball->SetPosition({p.x + 2, p.y, p.z});
            f.Collide(f.Ground());
        }
        f.Enter(f.rig.LevelObject("Hole/LevelCompleteCollider"));
        EXPECT_EQ(raised, std::vector<bool>{ground});
        const auto& settings = f.rig.punchedSettings;
        EXPECT_EQ(f.rig.source().lastOneShotClip(),
                  ground ? settings.holeInOne.sound : settings.chipInSound.sound);
        EXPECT_FALSE(f.rig.ball->Trails().emit);
        // The trail is detached from the ball, so it no longer follows the ball's transform.
        EXPECT_EQ(f.rig.ball->Trails().transform().parent(), nullptr);
        EXPECT_EQ(f.rig.ball->ColliderBall().sharedMaterial(), settings.ballMatInHole);
    }
}

TEST(BallFlight, ABoundFreezesTheBallAndEndsTheRun) {
    Flight f;
    int raised = 0;
    GameEvent::OnOutOfBounds.Add(&raised, [&raised] { ++raised; });
    f.rig.cursor->SetPowerCoeff(4);
    f.rig.ball->ChangeState(BallStates::Punched);
    f.rig.Frames(10);
    Vec3 inAir = f.rig.ball->Position();
    f.Enter(*f.rig.scene.Find("Course/Main Camera/BoundLeft"));
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(f.rig.body().simulated());
    f.rig.Frames(10);
    // An exact match, since the body is no longer simulated and nothing else may move the ball.
    EXPECT_EQ(f.rig.ball->Position(), inAir);
}

TEST(BallFlight, BounceSoundsNeedAHardImpactAwayFromTheSpot) {
    // Shipped limits: vertical velocity below lessYVel or horizontal above biggerXVel.
    struct Case {
        float dx;  // ball x relative to the spot
        Vec2 velocity;
        bool sounds;
    };
    // Used only for its settings. The reference s points into this rig, so the rig has to outlive
    // the loop; the rigs made inside load the same shipped values.
    Flight probe;
    const auto& s = probe.rig.punchedSettings;
    // Here up only means above the limit: if lessYVel is negative, the value may still point
    // downwards.
    float down = s.lessYVel - 1, up = s.lessYVel + 1;
    float slow = s.biggerXVel * 0.5f, fast = s.biggerXVel + 1;
    // The first four cases vary the speed at a fixed place and show that horizontal speed counts
    // in either direction. The last three vary the place at a sufficient speed: 0.4 to the right
    // is silent, 0.6 sounds, and 1 to the left is silent although it is farther away. So the test
    // is on the signed offset, not the distance.
    for (Case c : {Case{2, {0, down}, true}, Case{2, {slow, up}, false}, Case{2, {fast, up}, true},
                   Case{2, {-fast, up}, true}, Case{0.4f, {0, down}, false},
                   Case{-1, {0, down}, false}, Case{0.6f, {0, down}, true}}) {
        Flight f;
        f.StrikeAndFreeze();
        Vec3 spot = f.rig.level().BallPos();
        // The height and depth Start would give the ball: half its radius of 0.5 above the spot,
        // at z -1.
        f.rig.ball->SetPosition({spot.x + c.dx, spot.y + 0.25f, -1});
        f.rig.body().SetVelocity(c.velocity);
        f.rig.ball->Tick();  // samples the velocity before the impact
        int shots = f.OneShots();
        f.Collide(f.Ground());
        EXPECT_EQ(f.OneShots() - shots, c.sounds ? 1 : 0)
            << "dx " << c.dx << " v " << c.velocity.x << "," << c.velocity.y;
    }
}

TEST(BallFlight, BouncesSoundAtMostOncePerSoundFrequency) {
    Flight f;
    f.StrikeAndFreeze();
    Vec3 spot = f.rig.level().BallPos();
    f.rig.ball->SetPosition({spot.x + 3, spot.y + 0.25f, -1});
    f.rig.body().SetVelocity({0, -4});
    f.rig.ball->Tick();
    int shots = f.OneShots();
    f.Collide(f.Ground());
    // No time passes between the two contacts, so the second falls within the wait and stays
    // silent.
    f.Collide(f.Ground());
    EXPECT_EQ(f.OneShots() - shots, 1);
    // Frames add their time; a contact once soundFrequency has passed sounds again.
    float frequency = f.rig.punchedSettings.soundFrequency;
    int frames = static_cast<int>(std::ceil(frequency * 60)) + 1;
    // Were soundFrequency 0.5, frames would be 30 + 1 = 31. These 29 frames last about 0.48 s,
    // just too short, while the 31 further down last about 0.52 s and are enough by themselves,
    // whether or not the silent contact restarted the wait.
    f.rig.Frames(frames - 2);
    f.Collide(f.Ground());
    EXPECT_EQ(f.OneShots() - shots, 1);
    f.rig.Frames(frames);
    f.Collide(f.Ground());
    EXPECT_EQ(f.OneShots() - shots, 2);
}

}  // namespace
}  // namespace pb
