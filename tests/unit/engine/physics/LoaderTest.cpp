/*
 * Loads prefab JSON through PrefabLoader inside a headless PhysicsScene and checks what comes out.
 * Good input is followed from text to component fields and then to scene copies that must simulate
 * on their own. Bad input must throw a ContentError whose text holds both a JSON pointer and a
 * description of the problem. Materials named in the JSON resolve through the engine's cache, so
 * they need the Physics files of the fixtures folder that PhysicsOptions sets.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "engine/physics/PhysicsMaterialCache.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"

namespace pb {
namespace {

using test::PhysicsScene;

// The 0.5 scale halves the circle, so its radius of 0.5 acts as 0.25 in the world. The child has a
// collider but no body of its own, which lets the instantiation test check which body it attaches
// to.
constexpr const char* kBallPrefab = R"({
  "name": "Ball", "scale": [0.5, 0.5, 1],
  "components": [
    { "type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0.8, "mass": 2,
      "linearDrag": 0.1, "angularDrag": 0.2, "bullet": true, "fixedRotation": false },
    { "type": "CircleCollider2D", "radius": 0.5, "material": "Bouncy" }
  ],
  "children": [
    { "name": "Sensor", "components": [
      { "type": "BoxCollider2D", "size": [2, 1], "offset": [0, 1], "isTrigger": true } ] }
  ]
})";

std::shared_ptr<GameObject> Load(Engine& engine, std::string_view text) {
    // The second argument is the source name that error messages start with, as in "Test.json:
    // /components/0/bodyType".
    return PrefabLoader(engine, engine.registry()).LoadPrefab(text, "Test.json");
}

TEST(PhysicsLoaders, EveryTypeIsRegistered) {
    PhysicsScene s;
    // The streamed name tells which type is absent, since a failure inside the loop would
    // otherwise look the same for each one.
    for (auto name : {"Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "EdgeCollider2D",
                      "ChainCollider2D", "PolygonCollider2D"})
        EXPECT_NE(s.eng->registry().Find(name), nullptr) << name;
}

TEST(PhysicsLoaders, ReadTheFieldsOfBodiesAndColliders) {
    PhysicsScene s;
    auto ball = Load(*s.eng, kBallPrefab);
    auto& rb = *ball->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb.bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(rb.gravityScale(), 0.8f);
    EXPECT_FLOAT_EQ(rb.mass(), 2);
    EXPECT_FLOAT_EQ(rb.drag(), 0.1f);
    EXPECT_FLOAT_EQ(rb.angularDrag(), 0.2f);
    EXPECT_TRUE(rb.bullet());
    // The prefab never mentions "simulated", so this checks the default; the Shapes prefab below
    // covers the explicit false.
    EXPECT_TRUE(rb.simulated());
    auto& circle = *ball->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle.radius(), 0.5f);
    // This compares pointers, not values: the collider must hold the very object the cache hands
    // out for that name, or later edits to the shared material would not reach it.
    EXPECT_EQ(circle.sharedMaterial(), s.eng->physicsMaterials().Load("Bouncy"));
    auto& box = *ball->transform().Find("Sensor")->gameObject().GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box.isTrigger());
    EXPECT_EQ(box.size(), (Vec2{2, 1}));
    EXPECT_EQ(box.offset(), (Vec2{0, 1}));
    EXPECT_EQ(box.sharedMaterial(), nullptr);

    // Three points is the fewest a looped chain accepts, and the triangle is the smallest polygon.
    // The body is listed after the colliders here, while the ball prefab lists it first, so both
    // orders get loaded.
    auto shapes = Load(*s.eng, R"({ "name": "Shapes", "components": [
        { "type": "EdgeCollider2D", "points": [[0, 0], [1, 0], [2, 1]] },
        { "type": "ChainCollider2D", "points": [[0, 0], [1, 0], [1, 1]], "loop": true },
        { "type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]], "enabled": false },
        { "type": "Rigidbody2D", "bodyType": "Kinematic", "simulated": false } ] })");
    EXPECT_EQ(shapes->GetComponent<EdgeCollider2D>()->points().size(), 3u);
    EXPECT_TRUE(shapes->GetComponent<ChainCollider2D>()->loop());
    EXPECT_FALSE(shapes->GetComponent<PolygonCollider2D>()->enabled());
    EXPECT_EQ(shapes->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FALSE(shapes->GetComponent<Rigidbody2D>()->simulated());
}

TEST(PhysicsLoaders, APrefabWithABodyInstantiatesIntoWorkingCopies) {
    PhysicsScene s;
    s.Floor(0);
    // The template must stay alive up to the last checks, which compare it with the copies made
    // from it.
    auto tmpl = Load(*s.eng, kBallPrefab);
    GameObject& a = s.scene.Instantiate(*tmpl);
    // The copies stand 4 apart in x so that they cannot touch each other, and both are well inside
    // the floor, which reaches from -10 to 10. They fall from different heights but must come to
    // rest at the same one.
    a.transform().SetPosition({-2, 1, 0});
    GameObject& b = s.scene.Instantiate(*tmpl);
    b.transform().SetPosition({2, 3, 0});
    auto& bodyA = *a.GetComponent<Rigidbody2D>();
    EXPECT_TRUE(bodyA.IsInWorld());
    EXPECT_NE(&bodyA, b.GetComponent<Rigidbody2D>());
    // The child sensor rides on its copy's body, not the template's.
    auto* sensor = a.transform().Find("Sensor")->gameObject().GetComponent<Collider2D>();
    EXPECT_EQ(sensor->attachedRigidbody(), &bodyA);
    // At 60 frames per second this is 8 s of simulated time.
    s.Frames(480);  // bouncy: give them time to settle
    // Radius 0.5 at scale 0.5: both rest with their centres 0.25 above the floor.
    EXPECT_NEAR(a.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.02f);
    // Instantiating must leave the template alone: its body never enters the world, and moving the
    // copies does not move it.
    EXPECT_FALSE(tmpl->GetComponent<Rigidbody2D>()->IsInWorld());
    EXPECT_EQ(tmpl->transform().position(), (Vec3{0, 0, 0}));
}

struct BadCase {
    const char* component;
    const char* where;    // expected JSON pointer in the message
    const char* problem;  // expected words of the problem
};

// Each BadCase becomes a test of its own, so one accepted input does not hide the results of the
// others.
class BadPhysicsJson : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPhysicsJson, IsAContentErrorNamingThePath) {
    const BadCase& c = GetParam();
    PhysicsScene s;
    // The component is wrapped as the sole element of the array, which is why the expected
    // pointers begin with /components/0.
    std::string text = std::string(R"({ "name": "X", "components": [ )") + c.component + " ] }";
    try {
        Load(*s.eng, text);
        // Reached only if the loader took the bad input. FAIL returns from the test, and an
        // exception of another type is not caught here, so GoogleTest reports it as a failure too.
        FAIL() << "accepted " << c.component;
    } catch (const ContentError& e) {
        std::string what = e.what();
        // Both checks are substring searches, so a case may give just the part of the message that
        // matters.
        EXPECT_NE(what.find(c.where), std::string::npos) << what;
        EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
}

// Several cases sit just past a limit: points 0.001 apart where 0.005 is needed, two points for a
// loop that needs three, nine polygon points where eight is the most. The first "convex" case
// turns right at (1, 0.2) after turning left, and the second has all its points on one line. A
// misspelt key is reported at the component, as the field does not exist. An absent material is
// reported at the prefab's own pointer, but a bad value inside a material file is reported with
// that file's name and pointer.
INSTANTIATE_TEST_SUITE_P(
    Physics, BadPhysicsJson,
    ::testing::Values(
        BadCase{R"({ "type": "Rigidbody2D", "bodyType": "Flying" })",
                "Test.json: /components/0/bodyType", "unknown body type"},
        BadCase{R"({ "type": "Rigidbody2D", "mass": 0 })", "/components/0/mass", "more than 0"},
        BadCase{R"({ "type": "Rigidbody2D", "linearDrag": -1 })", "/components/0/linearDrag",
                "0 or more"},
        BadCase{R"({ "type": "Rigidbody2D", "gravityscale": 2 })", "/components/0", "gravityscale"},
        BadCase{R"({ "type": "CircleCollider2D", "radius": 0 })", "/components/0/radius",
                "more than 0"},
        BadCase{R"({ "type": "BoxCollider2D", "size": [1, 0] })", "/components/0/size",
                "more than 0"},
        BadCase{R"({ "type": "BoxCollider2D", "isTrigger": "yes" })", "/components/0/isTrigger",
                ""},
        BadCase{R"({ "type": "EdgeCollider2D", "points": [[0, 0]] })", "/components/0/points",
                "at least 2"},
        BadCase{R"({ "type": "EdgeCollider2D", "points": [[0, 0], [0.001, 0]] })",
                "/components/0/points", "closer than 0.005"},
        BadCase{R"({ "type": "ChainCollider2D", "points": [[0, 0], [1, 0]], "loop": true })",
                "/components/0/points", "at least 3"},
        BadCase{R"({ "type": "PolygonCollider2D", "points": [[0, 0], [2, 0], [1, 0.2], [1, 2]] })",
                "/components/0/points", "convex"},
        BadCase{R"({ "type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [2, 0]] })",
                "/components/0/points", "convex"},
        BadCase{
            R"({ "type": "PolygonCollider2D", "points": [[0,0],[1,0],[2,1],[2,2],[1,3],[0,3],[-1,2],[-1,1],[-0.5,0.2]] })",
            "/components/0/points", "3 to 8"},
        BadCase{R"({ "type": "CircleCollider2D", "material": "Missing" })",
                "/components/0/material", "no physics material \"Missing\" (Physics/Missing.json)"},
        BadCase{R"({ "type": "CircleCollider2D", "material": "TooBouncy" })",
                "Physics/TooBouncy.json: /bounciness", "from 0 to 1"}));

}  // namespace
}  // namespace pb
