#include <gtest/gtest.h>

#define PB_COUNTING_NEW_DEFINITIONS
#include "PhysicsTestScene.h"
#include "support/CountingNew.h"

namespace pb {
namespace {

/// Counts contacts without allocating, as the game's hooks do.
class QuietListener : public Component, public ContactListener2D {
    PB_COMPONENT(QuietListener)
  public:
    int events = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++events; }
    void OnCollisionEnter2D(const Collision2D& c) override { events += c.contactCount() > 0; }
    void OnCollisionExit2D(const Collision2D&) override { ++events; }
};

TEST(PhysicsWorld, SteadyPlayStepsWithoutHeapAllocation) {
    test::PhysicsScene s;
    // A bumpy strip of ground with coins above it.
    std::vector<Vec2> ground;
    for (int i = 0; i <= 200; ++i) ground.push_back({i * 0.2f - 5, 0.3f * std::sin(i * 0.3f)});
    s.scene.CreateObject("Ground").AddComponent<ChainCollider2D>().SetPoints(ground);
    for (int i = 0; i < 10; ++i) {
        GameObject& coin = s.scene.CreateObject("Coin");
        coin.transform().SetPosition({i * 3.0f - 3, 1.0f, 0});
        auto& c = coin.AddComponent<CircleCollider2D>();
        c.SetRadius(0.4f);
        c.SetIsTrigger(true);
    }
    GameObject& ball = s.Ball({-4, 2});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetBullet(true);
    auto bouncy = std::make_shared<PhysicsMaterial2D>("Bouncy", 0.4f, 0.6f);
    ball.GetComponent<Collider2D>()->SetSharedMaterial(bouncy);
    auto& listener = ball.AddComponent<QuietListener>();
    PhysicsWorld& world = s.world();

    auto shot = [&] {
        ball.transform().SetPosition({-4, 2, 0});  // a teleport, as the start state does
        rb.SetVelocity({0, 0});
        rb.AddForce({3, 4}, ForceMode2D::Impulse);
        for (int i = 0; i < 400; ++i) world.Simulate(1.0f / 60);
    };
    shot();  // warms Box2D's pools and our buffers
    int before = listener.events;
    long long allocations = test::AllocationCount();
    shot();
    EXPECT_EQ(test::AllocationCount() - allocations, 0);
    EXPECT_GT(listener.events - before, 5);  // the shot really bounced and touched coins
}

}  // namespace
}  // namespace pb
