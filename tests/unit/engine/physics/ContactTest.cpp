/*
 * Checks what contact listeners are told and in which order, and what happens when a handler
 * changes the scene while contacts are being delivered. Most tests share a ball that falls through
 * a coin trigger onto a floor, with a log on each of the three objects; a second setup makes two
 * contacts begin in one step. A test installs its handler on a log, runs some frames and then
 * compares the recorded entries. Contacts are delivered after the step, with poses already written
 * back, which is what lets handlers disable, move or destroy objects.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace pb {
namespace {

using test::ContactLog;
using test::PhysicsScene;

// Joins each entry to the name of the other object, as in "trigger-enter Coin", so one comparison
// checks kind, partner, order and count.
std::vector<std::string> Sequence(const ContactLog& log) {
    std::vector<std::string> out;
    for (auto& e : log.entries) out.push_back(e.what + " " + e.other);
    return out;
}

/// A ball that falls through a coin trigger onto a short floor and rolls off its end.
struct CoinRun {
    // Must stay the first member: members are initialised in the order they are declared, and
    // those below create their objects in this scene.
    PhysicsScene s;
    GameObject& ground = s.Floor(0, 2);
    GameObject& coin = s.scene.CreateObject("Coin");
    GameObject& ball = s.Ball({0, 3});
    ContactLog& ballLog = ball.AddComponent<ContactLog>();
    ContactLog& coinLog = coin.AddComponent<ContactLog>();
    ContactLog& groundLog = ground.AddComponent<ContactLog>();

    CoinRun() {
        // The trigger reaches from 1.2 to 1.8. A ball of radius 0.25 enters it when its centre is
        // near 2.05 and leaves it near 0.95, well before landing at 0.25, so the exit comes ahead
        // of the collision.
        coin.transform().SetPosition({0, 1.5f, 0});
        auto& trigger = coin.AddComponent<CircleCollider2D>();
        trigger.SetRadius(0.3f);
        trigger.SetIsTrigger(true);
    }
};

TEST(Contacts, EnterAndExitArriveOnceEachAfterTheStepInOrder) {
    CoinRun r;
    r.s.Frames(90);
    // By now the ball has landed, as the fall takes about 45 frames. The push sends it over the
    // end of the floor, which gives the collision exit.
    r.ball.GetComponent<Rigidbody2D>()->SetVelocity({4, 0});
    r.s.Frames(60);

    EXPECT_EQ(Sequence(r.ballLog),
              (std::vector<std::string>{"trigger-enter Coin", "trigger-exit Coin",
                                        "collision-enter Ground", "collision-exit Ground"}));
    // Each side hears about the other.
    EXPECT_EQ(Sequence(r.coinLog),
              (std::vector<std::string>{"trigger-enter Ball", "trigger-exit Ball"}));
    EXPECT_EQ(Sequence(r.groundLog),
              (std::vector<std::string>{"collision-enter Ball", "collision-exit Ball"}));
    // Handlers must run outside the step, because they are allowed to change bodies and colliders.
    for (auto& e : r.ballLog.entries) EXPECT_FALSE(e.stepping) << e.what;
    // The frames are in order: through the coin before landing, landing before leaving.
    const auto& b = r.ballLog.entries;
    EXPECT_LE(b[0].frame, b[1].frame);
    EXPECT_LT(b[1].frame, b[2].frame);
    EXPECT_LT(b[2].frame, b[3].frame);
}

TEST(Contacts, TheCollisionRecordDescribesTheImpact) {
    CoinRun r;
    r.s.Frames(90);
    // The third entry, after the coin's enter and exit. The assertion on its kind ends the test if
    // the order ever changes.
    const ContactLog::Entry& land = r.ballLog.entries.at(2);
    ASSERT_EQ(land.what, "collision-enter");
    EXPECT_GE(land.contacts, 1);
    EXPECT_NEAR(land.normal.x, 0, 1e-4f);
    EXPECT_NEAR(land.normal.y, 1, 1e-4f);  // from the ground towards the ball
    // Falling 2.75 m: about 7.3 m/s down, relative to the ground at rest.
    EXPECT_NEAR(land.relativeVelocity.y, -7.3f, 0.3f);
    const ContactLog::Entry& seen = r.groundLog.entries.at(0);
    // The ground gets the same impact from its own side, so both the normal and the relative
    // velocity change sign.
    EXPECT_NEAR(seen.normal.y, -1, 1e-4f);
    EXPECT_NEAR(seen.relativeVelocity.y, 7.3f, 0.3f);
}

/// Records the full collision record of the first collision enter.
class RecordProbe : public Component, public ContactListener2D {
    PB_COMPONENT(RecordProbe)
  public:
    // Also marks whether a record was taken: once it is set, later collisions are ignored.
    GameObject* otherObject = nullptr;
    // Starts as a value that is not null, so the test can tell a handler that stored null for
    // static ground from one that never ran. It must not be dereferenced before then.
    Rigidbody2D* otherBody = (Rigidbody2D*)1;
    Collider2D* own = nullptr;
    Vec2 point{};
    float ownYAtCall = 0;
    float bodyYAtCall = 0;
    void OnCollisionEnter2D(const Collision2D& c) override {
        if (otherObject) return;
        otherObject = &c.gameObject();
        otherBody = c.rigidbody();
        own = &c.ownCollider();
        point = c.GetContact(0).point;
        ownYAtCall = transform().position().y;
        // Looks the body up on the probe's own object, so the probe has to sit on the object that
        // has the Rigidbody2D.
        bodyYAtCall = gameObject().GetComponent<Rigidbody2D>()->position().y;
    }
};

TEST(Contacts, HandlersRunWithTheStepsPoseWrittenBack) {
    PhysicsScene s;
    GameObject& ground = s.Floor(0);
    GameObject& ball = s.Ball({1, 2});
    auto& probe = ball.AddComponent<RecordProbe>();
    s.Frames(60);
    EXPECT_EQ(probe.otherObject, &ground);
    EXPECT_EQ(probe.otherBody, nullptr);  // static ground
    EXPECT_EQ(probe.own, ball.GetComponent<Collider2D>());
    EXPECT_NEAR(probe.point.y, 0, 0.02f);
    EXPECT_NEAR(probe.point.x, 1, 0.02f);
    // Equal heights mean the transform had already received the step's result when the handler
    // ran; otherwise it would lag behind the falling body by one step.
    EXPECT_FLOAT_EQ(probe.ownYAtCall, probe.bodyYAtCall);
}

TEST(Contacts, AHandlerMayDisableTheColliderItHit) {
    PhysicsScene s;
    GameObject& flag = s.Floor(2, 4, "Flag");
    s.Floor(0);
    GameObject& ball = s.Ball({0, 3});
    auto& log = ball.AddComponent<ContactLog>();
    // The handler switches off the very collider whose contact is being reported, which ends that
    // contact during delivery.
    log.onContact = [&](const std::string& what, Collider2D& other) {
        if (what == "collision-enter" && other.gameObject().name() == "Flag")
            other.SetEnabled(false);
    };
    s.Frames(120);
    // The exit of the disabled collider follows at once; the ball drops on to the ground.
    EXPECT_EQ(Sequence(log),
              (std::vector<std::string>{"collision-enter Flag", "collision-exit Flag",
                                        "collision-enter Ground"}));
    EXPECT_EQ(log.entries[0].frame, log.entries[1].frame);
    EXPECT_FALSE(flag.GetComponent<Collider2D>()->IsInWorld());
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

/// A ball falling on the seam of two boxes: both contacts begin in the same step.
struct SeamLanding {
    // Comes first because Box() creates its objects in this scene while the members below are
    // being initialised.
    PhysicsScene s;
    GameObject& left = Box("Left", -1);
    GameObject& right = Box("Right", 1);
    GameObject& ball = s.Ball({0, 2});
    ContactLog& log = ball.AddComponent<ContactLog>();
    ContactLog& leftLog = left.AddComponent<ContactLog>();
    ContactLog& rightLog = right.AddComponent<ContactLog>();

    GameObject& Box(std::string name, float x) {
        GameObject& o = s.scene.CreateObject(std::move(name));
        // Each box is 2 wide and 1 high: one covers x from -2 to 0, the other from 0 to 2, with
        // both tops at y = 0. The ball falls on x = 0, where they meet.
        o.transform().SetPosition({x, -0.5f, 0});
        o.AddComponent<BoxCollider2D>().SetSize({2, 1});
        return o;
    }
};

TEST(Contacts, ACollidersPendingEnterIsDroppedOnceAHandlerDisabledIt) {
    {
        // A run without a handler proves that both enters arrive in the same frame. Without that
        // the test below could pass with no enter ever pending.
        SeamLanding control;
        control.s.Frames(60);
        ASSERT_EQ(control.log.Count("collision-enter"), 2);
        ASSERT_EQ(control.log.entries[0].frame, control.log.entries[1].frame);
    }
    SeamLanding r;
    r.log.onContact = [&](const std::string& what, Collider2D& other) {
        if (what != "collision-enter") return;
        // Picks the box that was not reported. The order of the two contacts is left open, so the
        // test works whichever comes first.
        GameObject& twin = &other.gameObject() == &r.left ? r.right : r.left;
        twin.GetComponent<Collider2D>()->SetEnabled(false);
    };
    r.s.Frames(60);
    ASSERT_EQ(r.log.Count("collision-enter"), 1) << ::testing::PrintToString(Sequence(r.log));
    // An enter that was dropped gets no exit either, so a listener does not hear the end of a
    // contact it was never told about.
    EXPECT_EQ(r.log.Count("collision-exit"), 0);
    // The box that was switched off heard nothing; the one kept heard the landing.
    EXPECT_EQ(r.leftLog.entries.size() + r.rightLog.entries.size(), 1u);
    EXPECT_NEAR(r.ball.transform().position().y, 0.25f, 0.05f);
}

TEST(Contacts, AHandlerMayStopTheBodyAndLaterStepsOfTheFrameLeaveItThere) {
    PhysicsScene s(1.0f / 15);  // four steps a frame
    GameObject& bound = s.scene.CreateObject("BoundLeft");
    bound.transform().SetPosition({0, 0, 0});
    auto& box = bound.AddComponent<BoxCollider2D>();
    // The trigger's top is at y = 0.5, so the ball touches it when its centre is near 0.75.
    box.SetSize({10, 1});
    box.SetIsTrigger(true);
    GameObject& ball = s.Ball({0, 3});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    auto& log = ball.AddComponent<ContactLog>();
    Vec3 frozenAt{};
    log.onContact = [&](const std::string& what, Collider2D&) {
        if (what != "trigger-enter") return;
        // Takes the body out of the world in the middle of a frame. Steps left in that frame must
        // neither move the ball nor write an older pose over the transform.
        rb.SetSimulated(false);
        frozenAt = ball.transform().position();
    };
    s.Frames(20);
    EXPECT_EQ(log.Count("trigger-enter"), 1);
    EXPECT_EQ(ball.transform().position(), frozenAt);
    // At this speed a step moves the ball about 0.11, so a stop right after the first touch lies
    // well between the two bounds.
    EXPECT_GT(frozenAt.y, 0.4f);
    EXPECT_LT(frozenAt.y, 1.0f);
}

TEST(Contacts, AHandlerMaySwitchTheOtherObjectOff) {
    CoinRun r;
    r.ballLog.onContact = [&](const std::string& what, Collider2D& other) {
        if (what == "trigger-enter") other.gameObject().SetActive(false);
    };
    r.s.Frames(90);
    EXPECT_FALSE(r.coin.activeInHierarchy());
    EXPECT_EQ(r.ballLog.Count("trigger-enter"), 1);
    EXPECT_EQ(r.ballLog.Count("collision-enter"), 1);  // went on to land

    // Switched on again around the ball, the coin is entered again (a resting ball sleeps,
    // as in Box2D, and sleeping bodies find no new contacts until woken).
    r.coin.transform().SetPosition({0, 0.25f, 0});
    r.coin.SetActive(true);
    r.ball.GetComponent<Rigidbody2D>()->WakeUp();
    r.s.Frames(2);
    // The first contact ended when the coin was switched off, so meeting it again counts as a new
    // enter.
    EXPECT_EQ(r.ballLog.Count("trigger-enter"), 2);
}

TEST(Contacts, AHandlerMaySwitchItsOwnObjectOff) {
    CoinRun r;
    r.ballLog.onContact = [&](const std::string& what, Collider2D&) {
        if (what == "collision-enter") r.ball.SetActive(false);
    };
    r.s.Frames(90);
    EXPECT_FALSE(r.ball.GetComponent<Rigidbody2D>()->IsInWorld());
    // The switched-off ball hears no more; the ground hears the collision end.
    EXPECT_EQ(r.ballLog.entries.back().what, "collision-enter");
    EXPECT_EQ(Sequence(r.groundLog),
              (std::vector<std::string>{"collision-enter Ball", "collision-exit Ball"}));
}

TEST(Contacts, ADestroyedColliderIsNotDeliveredToAgain) {
    CoinRun r;
    r.ballLog.onContact = [&](const std::string& what, Collider2D& other) {
        // Removes only the collider. The coin object and its log live on, so the log could still
        // be called, and the check at the end of the test looks for that.
        if (what == "trigger-enter") other.gameObject().RemoveComponent(other);
    };
    r.s.Frames(90);
    // There is no trigger exit here, unlike for a collider that is only disabled: the collider it
    // would have to name no longer exists.
    EXPECT_EQ(Sequence(r.ballLog),
              (std::vector<std::string>{"trigger-enter Coin", "collision-enter Ground"}));
    // The coin's own listener is on the other side of a contact whose collider is gone.
    for (auto& e : r.coinLog.entries) EXPECT_NE(e.what, "trigger-exit");
}

TEST(Contacts, AnObjectDestroyedAtOnceInAHandlerIsSafe) {
    CoinRun r;
    r.ballLog.onContact = [&](const std::string& what, Collider2D& other) {
        // The object is gone before the handler returns. From here on the coin and coinLog
        // references in the setup are dangling, so the checks below use only the scene and the
        // ball's log.
        if (what == "trigger-enter") r.s.scene.DestroyImmediate(other.gameObject());
    };
    r.s.Frames(90);
    EXPECT_EQ(r.s.scene.FindDeep("Coin"), nullptr);
    EXPECT_EQ(Sequence(r.ballLog),
              (std::vector<std::string>{"trigger-enter Coin", "collision-enter Ground"}));
}

TEST(Contacts, TheBodysObjectHearsItsChildColliders) {
    PhysicsScene s;
    s.Floor(0);
    GameObject& body = s.scene.CreateObject("Body");
    body.transform().SetPosition({0, 2, 0});
    body.AddComponent<Rigidbody2D>();
    auto& bodyLog = body.AddComponent<ContactLog>();
    GameObject& foot = s.scene.CreateObject("Foot", &body.transform());
    // The collider is on the child and the body on its parent. Both objects carry a log, and each
    // hears the landing exactly once.
    foot.AddComponent<CircleCollider2D>().SetRadius(0.2f);
    auto& footLog = foot.AddComponent<ContactLog>();
    s.Frames(60);
    EXPECT_EQ(Sequence(bodyLog), (std::vector<std::string>{"collision-enter Ground"}));
    EXPECT_EQ(Sequence(footLog), (std::vector<std::string>{"collision-enter Ground"}));
}

TEST(Contacts, ListenersThatAreSwitchedOffHearNothing) {
    CoinRun r;
    r.ballLog.SetEnabled(false);
    r.s.Frames(90);
    EXPECT_TRUE(r.ballLog.entries.empty());
    // Disabling the listener does not affect the contact itself: the ball still lands, and the
    // ground is told.
    EXPECT_EQ(r.groundLog.Count("collision-enter"), 1);
}

TEST(Contacts, ContactsEndedByGameCodeAreDispatchedAtTheNextPhysicsStep) {
    CoinRun r;
    r.s.Frames(90);
    ASSERT_EQ(r.ballLog.Count("collision-enter"), 1);
    r.s.eng->time().SetTimeScale(0);
    r.ground.SetActive(false);  // between frames, as a tick hook would
    // Switching the ground off ends the contact, but the exit waits for the next physics update
    // and is not sent from inside SetActive.
    EXPECT_EQ(r.ballLog.Count("collision-exit"), 0);
    r.s.Frames(1);  // no step runs at time scale 0; the exit is still delivered
    EXPECT_EQ(r.s.world().stepsLastFrame(), 0);
    EXPECT_EQ(r.ballLog.Count("collision-exit"), 1);
    EXPECT_FALSE(r.ballLog.entries.back().stepping);
}

}  // namespace
}  // namespace pb
