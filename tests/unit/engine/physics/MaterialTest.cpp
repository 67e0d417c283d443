/*
 * Measures friction and bounciness by their effect: balls are dropped and boxes pushed in a fresh
 * PhysicsScene, and the distance covered is compared with the textbook formula. Two helpers,
 * BounceHeight and SlideDistance, run the simulation, and the parameterised tests feed them pairs
 * of materials to pin down how two surfaces mix. Other tests change or swap a material during a
 * run and expect the contacts to follow. The last ones cover the range limits of the setters and
 * the cache that shares one material per name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsTestScene.h"
#include "engine/physics/PhysicsMaterialCache.h"
#include "engine/platform/Log.h"

namespace pb {
namespace {

using test::PhysicsScene;

std::shared_ptr<PhysicsMaterial2D> Mat(float friction, float bounciness) {
    return std::make_shared<PhysicsMaterial2D>("Test", friction, bounciness);
}

/// Highest point of the ball's bottom after its first bounce off the floor, dropped from 2.
float BounceHeight(std::shared_ptr<PhysicsMaterial2D> ballMat,
                   std::shared_ptr<PhysicsMaterial2D> floorMat) {
    PhysicsScene s;
    GameObject& floor = s.Floor(0);
    floor.GetComponent<Collider2D>()->SetSharedMaterial(std::move(floorMat));
    // The centre starts at 2.25 with a radius of 0.25, so the bottom of the ball has 2 to fall.
    GameObject& ball = s.Ball({0, 2.25f});
    ball.GetComponent<Collider2D>()->SetSharedMaterial(std::move(ballMat));
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    bool bounced = false;
    float apex = 0;
    // Four seconds is ample: the fall takes about 0.64 s and the highest rise tested about 0.5 s
    // more.
    for (int i = 0; i < 240; ++i) {
        s.Frames(1);
        // Upward speed can only come from the floor. If the ball never rises, as may happen
        // without bounciness, apex stays 0, which is the expected height for that case.
        if (rb.velocity().y > 0) bounced = true;
        if (bounced) {
            apex = std::max(apex, ball.transform().position().y - 0.25f);
            // Falling again means the first apex has passed; going on would only add lower
            // bounces.
            if (rb.velocity().y < 0) break;
        }
    }
    return apex;
}

struct BounceCase {
    float ball, floor, expected;
};

class Restitution : public ::testing::TestWithParam<BounceCase> {};

TEST_P(Restitution, MixesByMaximum) {
    const BounceCase& c = GetParam();
    float h = BounceHeight(Mat(0.4f, c.ball), Mat(0.4f, c.floor));
    // A bounce with restitution e climbs back to e² of the drop.
    EXPECT_NEAR(h, 2 * c.expected * c.expected, 0.1f) << c.ball << " on " << c.floor;
}

// Each unequal pair is given both ways round, so the result may not depend on which side holds
// which value. With 0.5 and 0.8 an average would give 0.65 and a product 0.4, so only the maximum
// fits.
INSTANTIATE_TEST_SUITE_P(Physics, Restitution,
                         ::testing::Values(BounceCase{0.8f, 0, 0.8f}, BounceCase{0, 0.8f, 0.8f},
                                           BounceCase{0.5f, 0.8f, 0.8f},
                                           BounceCase{0.8f, 0.5f, 0.8f},
                                           BounceCase{0.5f, 0.5f, 0.5f}, BounceCase{0, 0, 0}));

/// Distance a non-rotating box slides from 4 m/s before it stops (capped by the run time).
float SlideDistance(float boxFriction, float floorFriction,
                    std::shared_ptr<PhysicsMaterial2D> swapTo = nullptr) {
    PhysicsScene s;
    // The floor reaches from -50 to 50 and the box starts at -40, which leaves far more room than
    // the 12 it could cover in 3 s without friction.
    GameObject& floor = s.Floor(0, 100);
    floor.GetComponent<Collider2D>()->SetSharedMaterial(Mat(floorFriction, 0));
    GameObject& box = s.scene.CreateObject("Box");
    // Half the box's height of 0.5 puts its underside exactly on the floor.
    box.transform().SetPosition({-40, 0.25f, 0});
    auto& rb = box.AddComponent<Rigidbody2D>();
    rb.SetFixedRotation(true);
    auto& col = box.AddComponent<BoxCollider2D>();
    col.SetSize({0.5f, 0.5f});
    col.SetSharedMaterial(Mat(boxFriction, 0));
    // Lets the contact form before the push, so that friction acts from the first sliding frame.
    s.Frames(5);
    rb.SetVelocity({4, 0});
    s.Frames(5);
    // By now the box has been sliding for five frames, so the new material has to reach a contact
    // that already exists.
    if (swapTo) col.SetSharedMaterial(std::move(swapTo));
    // With the five frames above, the slide lasts 180 frames, or 3 s.
    s.Frames(175);
    return box.transform().position().x + 40;
}

struct FrictionCase {
    float box, floor, mu;
};

class Friction : public ::testing::TestWithParam<FrictionCase> {};

TEST_P(Friction, MixesByGeometricMean) {
    const FrictionCase& c = GetParam();
    // This is v² / (2µg) for v = 4. A mu of 0.5 gives about 1.63 and stops the box after some 0.8
    // s, well before the run ends.
    float expected = 16 / (2 * c.mu * 9.81f);
    EXPECT_NEAR(SlideDistance(c.box, c.floor), expected, expected * 0.05f)
        << c.box << " on " << c.floor;
}

// The pair 1 and 0.25 has the geometric mean 0.5, while an average would give 0.625 and a minimum
// 0.25.
INSTANTIATE_TEST_SUITE_P(Physics, Friction,
                         ::testing::Values(FrictionCase{1, 0.25f, 0.5f},
                                           FrictionCase{0.25f, 1, 0.5f},
                                           FrictionCase{0.5f, 0.5f, 0.5f}, FrictionCase{1, 1, 1}));

TEST(PhysicsMaterial2D, WithoutFrictionOnOneSideNothingSlowsTheSlide) {
    // 4 m/s for the 3 s of the run.
    EXPECT_GT(SlideDistance(0, 1), 11.5f);
}

TEST(PhysicsMaterial2D, ASwapReachesContactsThatAreTouching) {
    // Rough on rough stops within 0.82 m; swapped to ice a twelfth of a second in, it slides
    // on at about 3.2 m/s.
    float d = SlideDistance(1, 1, Mat(0, 0));
    // Five frames at µ = 1 take about 0.8 m/s off the speed, and 175 frames at 3.2 m/s then cover
    // about 9.3.
    EXPECT_GT(d, 9);
}

TEST(PhysicsMaterial2D, EditingASharedMaterialReachesItsColliders) {
    PhysicsScene s;
    auto shared = Mat(0.4f, 0);
    GameObject& floor = s.Floor(0);
    floor.GetComponent<Collider2D>()->SetSharedMaterial(shared);
    GameObject& ball = s.Ball({0, 2.25f});
    // After ten frames the ball has fallen only about 0.14, so the edit below comes before the
    // first bounce.
    s.Frames(10);
    shared->SetBounciness(0.8f);
    float apex = 0;
    bool bounced = false;
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    for (int i = 0; i < 120; ++i) {
        s.Frames(1);
        bounced = bounced || rb.velocity().y > 0;
        if (bounced) apex = std::max(apex, ball.transform().position().y);
    }
    // The centre is measured here, so a bounce at 0.8 should reach about 1.28 + 0.25 = 1.53.
    // Without the edit the ball would stay close to 0.25.
    EXPECT_GT(apex, 1.2f);
}

TEST(PhysicsMaterial2D, SettersKeepValuesInRange) {
    PhysicsMaterial2D m("M");
    EXPECT_FLOAT_EQ(m.friction(), PhysicsMaterial2D::kDefaultFriction);
    EXPECT_FLOAT_EQ(m.bounciness(), PhysicsMaterial2D::kDefaultBounciness);
    unsigned r = m.revision();
    m.SetFriction(-1);
    m.SetBounciness(3);
    EXPECT_FLOAT_EQ(m.friction(), 0);
    EXPECT_FLOAT_EQ(m.bounciness(), 1);
    // The revision has to grow when a setter changes the material, even if the value was clamped
    // on the way in.
    EXPECT_GT(m.revision(), r);
}

TEST(PhysicsMaterialCache, OneSharedObjectPerName) {
    PhysicsScene s;
    PhysicsMaterialCache& cache = s.eng->physicsMaterials();
    auto a = cache.Load("Bouncy");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, cache.Load("Bouncy"));
    EXPECT_EQ(a->name(), "Bouncy");
    EXPECT_FLOAT_EQ(a->friction(), 0.4f);
    EXPECT_FLOAT_EQ(a->bounciness(), 0.8f);
    EXPECT_NE(a, cache.Load("Ice"));
}

TEST(PhysicsMaterialCache, BadOrMissingFilesGiveNullAndAnErrorLine) {
    PhysicsScene s;
    PhysicsMaterialCache& cache = s.eng->physicsMaterials();
    LogCapture log(s.eng->log());
    EXPECT_EQ(cache.Load("Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Physics/Missing.json"));
    EXPECT_EQ(cache.Load("TooBouncy"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Physics/TooBouncy.json: /bounciness"));
    // A name with path parts is refused even though this one would lead back to the existing
    // Bouncy file.
    EXPECT_EQ(cache.Load("../Physics/Bouncy"), nullptr);
    EXPECT_THROW(cache.LoadOrThrow("TooBouncy"), ContentError);
}

}  // namespace
}  // namespace pb
