/*
 * Checks how a body and its object's transform stay in step: the simulation writes position and
 * angle back to the transform, and a transform set by game code moves the body. Tests build a
 * small scene, set the body up, run some frames and compare the outcome with values worked out by
 * hand; at the default frame length 60 frames are one second. Checks placed before the next Frames
 * call cover what takes effect at once, such as an impulse or leaving the world. The last group
 * varies frame length and time scale and counts the fixed steps.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace pb {
namespace {

using test::PhysicsScene;

TEST(Rigidbody2D, FallsUnderGravityAndRestsOnTheFloor) {
    PhysicsScene s;
    s.Floor(0);
    GameObject& ball = s.Ball({0, 2});
    ball.transform().SetPosition({0, 2, 5});
    s.Frames(180);
    Vec3 p = ball.transform().position();
    // The centre settles one radius, 0.25, above the floor's top at y = 0. Three seconds leave
    // time for the fall and for coming to rest.
    EXPECT_NEAR(p.y, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(p.z, 5);  // z is the object's own
    EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->velocity().y, 0, 0.05f);
}

TEST(Rigidbody2D, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    PhysicsScene s;
    GameObject& ball = s.Ball({0, 10});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetVelocity({1, 0});
    s.Frames(60);
    EXPECT_NEAR(ball.transform().position().x, 1, 0.01f);

    ball.transform().SetPosition({-20, 3, 0});
    s.Frames(30);
    // -20 plus half a second at 1 unit per second. A velocity lost in the teleport would leave the
    // ball at -20.
    EXPECT_NEAR(ball.transform().position().x, -19.5f, 0.01f);
    EXPECT_NEAR(ball.transform().position().y, 3, 1e-4f);
    EXPECT_NEAR(rb.position().x, ball.transform().position().x, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);

    // A rotation set by game code reaches the body too.
    ball.transform().SetEulerAngles({0, 0, 90});
    s.Frames(1);
    // Read after a frame has run, so it also shows that the step did not put the old angle back.
    EXPECT_NEAR(rb.rotation(), 90, 1e-3f);
}

TEST(Rigidbody2D, WritesItsAngleBackAsTheObjectsZRotation) {
    PhysicsScene s;
    GameObject& ball = s.Ball({0, 0});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    // Drag would slow the spin, and the angle after one second would fall short of 90.
    rb.SetAngularDrag(0);
    rb.SetAngularVelocity(90);  // degrees per second
    s.Frames(60);
    EXPECT_NEAR(ball.transform().eulerAngles().z, 90, 0.5f);
    EXPECT_NEAR(rb.angularVelocity(), 90, 0.5f);
}

TEST(Rigidbody2D, ImpulseChangesVelocityByImpulseOverMass) {
    PhysicsScene s;
    GameObject& ball = s.Ball({0, 0});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetMass(2);
    rb.AddForce({6, 0}, ForceMode2D::Impulse);
    // 6 / 2 = 3, read before a frame has run: an impulse changes the velocity at once, while a
    // plain force needs a step to act.
    EXPECT_NEAR(rb.velocity().x, 3, 1e-5f);
    EXPECT_NEAR(rb.mass(), 2, 1e-6f);

    // Before the body is in a world the impulse becomes its starting velocity.
    auto tmpl = GameObject::Create("Template");
    // The template is created outside the scene, so the result is read directly and not after a
    // frame: 8 / 4 = 2.
    auto& free = tmpl->AddComponent<Rigidbody2D>();
    free.SetMass(4);
    free.AddForce({0, 8}, ForceMode2D::Impulse);
    EXPECT_NEAR(free.velocity().y, 2, 1e-6f);
}

TEST(Rigidbody2D, AForceActsOverOneStep) {
    PhysicsScene s;
    GameObject& ball = s.Ball({0, 0});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.AddForce({60, 0});  // 60 N on 1 kg for 1/60 s
    s.Frames(1);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
    // A force that stayed on would add 1 in each of these steps and bring the velocity to 6.
    s.Frames(5);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);  // forces are cleared after the step
}

TEST(Rigidbody2D, GravityScaleScalesTheFall) {
    PhysicsScene s;
    GameObject& a = s.Ball({0, 0}, 0.25f, "A");
    GameObject& b = s.Ball({5, 0}, 0.25f, "B");
    GameObject& c = s.Ball({10, 0}, 0.25f, "C");
    b.GetComponent<Rigidbody2D>()->SetGravityScale(2);
    c.GetComponent<Rigidbody2D>()->SetGravityScale(0);
    s.Frames(30);
    float da = -a.transform().position().y;
    float db = -b.transform().position().y;
    // The fall must be real before the ratio below means something. The ratio itself does not
    // depend on the strength of gravity, since both balls fall through the same steps.
    EXPECT_GT(da, 1.0f);
    EXPECT_NEAR(db / da, 2, 1e-3f);
    EXPECT_FLOAT_EQ(c.transform().position().y, 0);
}

TEST(Rigidbody2D, NotSimulatedItStaysPutAndKeepsWhatIsSet) {
    PhysicsScene s;
    GameObject& ball = s.Ball({0, 5});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    s.Frames(10);
    rb.SetSimulated(false);
    // Set while the body is out of the world. It clears the speed gained in the first 10 frames,
    // so the later fall starts from rest.
    rb.SetVelocity({0, 0});
    Vec3 held = ball.transform().position();
    s.Frames(30);
    EXPECT_EQ(ball.transform().position(), held);
    EXPECT_FALSE(rb.IsInWorld());

    // The strike: simulation on, then an impulse.
    rb.SetSimulated(true);
    rb.AddForce({2, 0}, ForceMode2D::Impulse);
    s.Frames(30);
    // With a mass of 1 the impulse gives 2 units per second, which is 1 unit in 30 frames.
    EXPECT_NEAR(ball.transform().position().x, 1, 0.01f);
    EXPECT_LT(ball.transform().position().y, held.y - 1);
}

TEST(Rigidbody2D, KinematicBodyMovesByItsVelocityOnly) {
    PhysicsScene s;
    GameObject& o = s.Ball({0, 0});
    auto& rb = *o.GetComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.SetVelocity({2, 0});
    rb.AddForce({0, 100}, ForceMode2D::Impulse);  // no effect on a kinematic body
    s.Frames(60);
    EXPECT_NEAR(o.transform().position().x, 2, 0.01f);
    // Still at the starting height: neither gravity nor the upward impulse moved the body.
    EXPECT_FLOAT_EQ(o.transform().position().y, 0);
}

TEST(Rigidbody2D, SwitchingTheObjectOffTakesTheBodyOutAndBack) {
    PhysicsScene s;
    s.Floor(0);
    GameObject& ball = s.Ball({0, 3});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    s.Frames(10);
    ball.SetActive(false);
    EXPECT_FALSE(rb.IsInWorld());
    Vec3 held = ball.transform().position();
    s.Frames(30);
    EXPECT_EQ(ball.transform().position(), held);

    // Moved while off: it comes back where the object is.
    ball.transform().SetPosition({4, 6, 0});
    ball.SetActive(true);
    EXPECT_TRUE(rb.IsInWorld());
    // Checked before a frame runs: the body takes the object's position as it rejoins the world,
    // not the one it had when it left.
    EXPECT_NEAR(rb.position().x, 4, 1e-6f);
    s.Frames(180);
    EXPECT_NEAR(ball.transform().position().x, 4, 1e-3f);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

TEST(Rigidbody2D, SwitchingAParentOffRemovesTheFloorUnderTheBall) {
    PhysicsScene s;
    GameObject& level = s.scene.CreateObject("Level");
    GameObject& ground = s.Floor(0);
    // The floor hangs below the level, so switching off, moving and switching on the level must
    // each reach the collider through its parent.
    ground.transform().SetParent(&level.transform());
    GameObject& ball = s.Ball({0, 1});
    s.Frames(60);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);

    level.SetActive(false);
    s.Frames(30);
    EXPECT_LT(ball.transform().position().y, -1);

    // The level comes back further down and catches the ball again.
    level.transform().SetPosition({0, -10, 0});
    level.SetActive(true);
    s.Frames(120);
    // The floor's top moved down with its parent to y = -10, and the ball rests one radius above
    // it.
    EXPECT_NEAR(ball.transform().position().y, -9.75f, 0.02f);
}

TEST(Rigidbody2D, DisablingTheComponentTakesTheBodyOut) {
    PhysicsScene s;
    GameObject& ball = s.Ball({0, 0});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetEnabled(false);
    EXPECT_FALSE(rb.IsInWorld());
    // The collider leaves together with its body. It does not stay behind as a static one, as it
    // does when the body component is removed.
    EXPECT_FALSE(ball.GetComponent<Collider2D>()->IsInWorld());
    s.Frames(20);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 0);
    rb.SetEnabled(true);
    s.Frames(20);
    EXPECT_LT(ball.transform().position().y, -0.5f);
}

TEST(Rigidbody2D, ABodyAddedAtRunTimeTakesOverTheObjectsColliders) {
    PhysicsScene s;
    GameObject& box = s.scene.CreateObject("Box");
    auto& col = box.AddComponent<BoxCollider2D>();
    s.Frames(10);
    // Without a body the collider is static, so gravity does not move the box in the frames above.
    EXPECT_EQ(col.attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(box.transform().position().y, 0);

    auto& rb = box.AddComponent<Rigidbody2D>();
    // The collider was added first, and it is handed to the new body at once, before a frame runs.
    EXPECT_EQ(col.attachedRigidbody(), &rb);
    s.Frames(30);
    EXPECT_LT(box.transform().position().y, -1);

    // Removed again: the collider is static where the object now is.
    box.RemoveComponent(rb);
    EXPECT_EQ(col.attachedRigidbody(), nullptr);
    EXPECT_TRUE(col.IsInWorld());
    float y = box.transform().position().y;
    s.Frames(10);
    EXPECT_FLOAT_EQ(box.transform().position().y, y);
}

TEST(Rigidbody2D, ChildCollidersRideOnTheParentBodyWhereTheyArePlaced) {
    PhysicsScene s;
    s.Floor(0);
    GameObject& body = s.scene.CreateObject("Body");
    body.transform().SetPosition({0, 3, 0});
    auto& rb = body.AddComponent<Rigidbody2D>();
    // Keeps the body upright, so the heights checked below depend only on the foot's offset and
    // scale.
    rb.SetFixedRotation(true);
    GameObject& foot = s.scene.CreateObject("Foot", &body.transform());
    foot.transform().SetLocalPosition({0, -1, 0});
    foot.transform().SetLocalScale({2, 0.5f, 1});
    auto& box = foot.AddComponent<BoxCollider2D>();  // 2 x 0.5 around (0, -1)
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    // The size stays as it was set; the object's scale enters only into the shape that collides.
    EXPECT_EQ(box.size(), (Vec2{1, 1}));
    s.Frames(180);
    // The foot's bottom (1.25 below the body) rests on the floor.
    EXPECT_NEAR(body.transform().position().y, 1.25f, 0.02f);
    // The foot hangs 1 below the body: 1.25 - 1 = 0.25, half its scaled height.
    EXPECT_NEAR(foot.transform().position().y, 0.25f, 0.02f);
}

TEST(Rigidbody2D, BoxesAreScaledByTheLossyScaleAndFollowRescaling) {
    PhysicsScene s;
    GameObject& holder = s.scene.CreateObject("Holder");
    holder.transform().SetLocalScale({10, 2, 1});
    GameObject& ground = s.scene.CreateObject("Ground", &holder.transform());
    auto& box = ground.AddComponent<BoxCollider2D>();  // 10 x 2, top at y = 1
    GameObject& ball = s.Ball({3, 3});
    s.Frames(120);
    EXPECT_NEAR(ball.transform().position().y, 1.25f, 0.02f);
    EXPECT_EQ(box.size(), (Vec2{1, 1}));

    holder.transform().SetLocalScale({10, 4, 1});  // top now at y = 2: the ball is pushed up
    ball.transform().SetPosition({3, 4, 0});
    s.Frames(120);
    // The box is centred on y = 0 and now 4 high, so its top is at 2 and the ball's centre rests
    // at 2.25. The collider has to pick up a scale changed on its parent.
    EXPECT_NEAR(ball.transform().position().y, 2.25f, 0.02f);
}

TEST(Rigidbody2D, StaticCollidersFollowTheirObject) {
    PhysicsScene s;
    GameObject& ground = s.Floor(0, 4);
    // The floor around x = 0 does not reach this ball. If the collider stayed behind when its
    // object moves, the ball would fall past.
    GameObject& ball = s.Ball({10, 1});
    s.Frames(10);
    ground.transform().SetPosition({10, -0.5f, 0});  // slid under the falling ball
    s.Frames(120);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

TEST(Rigidbody2D, InstantiatedBodiesAreTheirOwn) {
    PhysicsScene s;
    s.Floor(0);
    auto tmpl = GameObject::Create("Ball");
    auto& trb = tmpl->AddComponent<Rigidbody2D>();
    trb.SetMass(3);
    trb.SetBullet(true);
    tmpl->AddComponent<CircleCollider2D>().SetRadius(0.5f);

    GameObject& a = s.scene.Instantiate(*tmpl);
    a.transform().SetPosition({-3, 2, 0});
    s.Frames(5);
    // The copy must take the settings but not share the body or the collider's link to it, which
    // the checks below look at one by one.
    GameObject& b = s.scene.Instantiate(a);  // a copy of a live, falling body
    b.transform().SetPosition({3, 4, 0});
    auto& rbb = *b.GetComponent<Rigidbody2D>();
    EXPECT_NE(&rbb, a.GetComponent<Rigidbody2D>());
    EXPECT_FLOAT_EQ(rbb.mass(), 3);
    EXPECT_TRUE(rbb.bullet());
    EXPECT_EQ(b.GetComponent<Collider2D>()->attachedRigidbody(), &rbb);
    s.Frames(180);
    // Each ball keeps its own x, so the copy neither collided with the original nor moved it.
    EXPECT_NEAR(a.transform().position().x, -3, 1e-3f);
    EXPECT_NEAR(b.transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    // The template itself never entered a world.
    EXPECT_FALSE(trb.IsInWorld());
}

// One run of equal frames. The steps expected are the total over the whole run, not per frame.
struct StepCase {
    float frameSeconds;
    float timeScale;
    int frames;
    int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, FollowScaledTimeWithACap) {
    const StepCase& c = GetParam();
    PhysicsScene s(c.frameSeconds);
    s.eng->time().SetTimeScale(c.timeScale);
    s.Ball({0, 0});
    int steps = 0;
    for (int i = 0; i < c.frames; ++i) {
        s.Frames(1);
        steps += s.world().stepsLastFrame();
        // The cap is checked in each frame, as a total could hide one frame that ran too many
        // steps.
        EXPECT_LE(s.world().stepsLastFrame(), PhysicsWorld::kMaxStepsPerFrame);
    }
    EXPECT_EQ(steps, c.expectedSteps);
}

// Below the cap the total is frames * frame length * time scale * 60: 120 frames of 1/120 s make
// 60 steps, and 60 frames of 1/60 s at half speed make 30. In the last case 5 * 20 = 100 steps
// would be due, and the cap leaves 5 * 8 = 40.
INSTANTIATE_TEST_SUITE_P(Physics, FixedSteps,
                         ::testing::Values(StepCase{1.0f / 60, 1, 60, 60},
                                           StepCase{1.0f / 30, 1, 30, 60},
                                           StepCase{1.0f / 120, 1, 120, 60},
                                           StepCase{1.0f / 60, 0.5f, 60, 30},
                                           StepCase{1.0f / 60, 0, 60, 0},
                                           // 1/3 s frames would need 20 steps: capped at 8.
                                           StepCase{1.0f / 3, 1, 5, 40}));

}  // namespace
}  // namespace pb
