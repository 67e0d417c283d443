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
    EXPECT_NEAR(p.y, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(p.z, 5);  // z is the object's own
    EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->velocity().y, 0, 0.05f);
}

}  // namespace
}  // namespace pb
