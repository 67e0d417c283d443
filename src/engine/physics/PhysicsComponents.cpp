/*
 * Builds physics components from JSON, one loader per type, and hands the loaders to the
 * ComponentRegistry. Each loader first refuses unknown keys, then creates the component, fills it
 * through its setters and returns it. The collider loaders share ReadColliderCommon for trigger,
 * offset and material, and those with point lists also share ReadPoints. Bad values are reported
 * through the JsonReader, so the setters get values that have already been checked.
 */
#include "engine/physics/PhysicsComponents.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsMaterialCache.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeChecks.h"
#include "engine/scene/ComponentRegistry.h"

namespace pb {

namespace {

// Matching is exact, so "dynamic" is refused. Nothing is returned after Fail, so this function
// relies on Fail not coming back.
RigidbodyType2D ReadBodyType(const JsonReader& json) {
    std::string s = json.AsString();
    if (s == "Dynamic") return RigidbodyType2D::Dynamic;
    if (s == "Kinematic") return RigidbodyType2D::Kinematic;
    if (s == "Static") return RigidbodyType2D::Static;
    json.Fail("unknown body type \"" + s + "\" (Dynamic, Kinematic or Static)");
}

float NonNegative(const JsonReader& json, std::string_view key, float def) {
    float v = json.Float(key, def);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with negative numbers.
    if (!(v >= 0)) json.FailAt(key, "must be 0 or more");
    return v;
}

float Positive(const JsonReader& json, std::string_view key, float def) {
    float v = json.Float(key, def);
    if (!(v > 0)) json.FailAt(key, "must be more than 0");
    return v;
}

// The new body has no Box2D counterpart yet, so these setters only store values; EnsureBody copies
// them into the body definition later. A missing "bodyType" leaves the component's own default in
// place.
std::shared_ptr<Component> LoadRigidbody(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "bodyType", "simulated", "gravityScale", "mass",
                         "linearDrag", "angularDrag", "bullet", "fixedRotation"});
    auto rb = std::make_shared<Rigidbody2D>();
    if (auto t = json.Maybe("bodyType")) rb->SetBodyType(ReadBodyType(*t));
    rb->SetSimulated(json.Bool("simulated", true));
    rb->SetGravityScale(json.Float("gravityScale", 1));
    rb->SetMass(Positive(json, "mass", 1));
    rb->SetDrag(NonNegative(json, "linearDrag", 0));
    rb->SetAngularDrag(NonNegative(json, "angularDrag", 0.05f));
    rb->SetBullet(json.Bool("bullet", false));
    rb->SetFixedRotation(json.Bool("fixedRotation", false));
    return rb;
}

/// The fields every collider has. `material` names Physics/<name>.json.
void ReadColliderCommon(const JsonReader& json, Collider2D& collider, LoadContext& ctx) {
    collider.SetIsTrigger(json.Bool("isTrigger", false));
    collider.SetOffset(json.GetVec2("offset", {0, 0}));
    if (auto m = json.Maybe("material")) {
        std::string name = m->AsString();
        // LoadOrThrow is used instead of Load so that a malformed material file stops loading with
        // its own error, rather than being logged and then reported here as missing. Null is left
        // to mean that no text was found, which is reported at the "material" value.
        auto material = ctx.engine().physicsMaterials().LoadOrThrow(name);
        if (!material)
            m->Fail("no physics material \"" + name + "\" (" +
                    PhysicsMaterialCache::ResourceName(name) + ".json)");
        collider.SetSharedMaterial(std::move(material));
    }
}

// Runs the shape check before any collider sees the points. `check` returns a description of the
// problem, or nothing when the points are fine, and `loop` is passed on to it. As `check` is a
// plain function pointer, only lambdas without captures can be given.
std::vector<Vec2> ReadPoints(const JsonReader& json,
                             std::optional<std::string> (*check)(std::span<const Vec2>, bool),
                             bool loop) {
    JsonReader at = json.At("points");
    std::vector<Vec2> points = at.AsVec2s();
    if (auto problem = check(points, loop)) at.Fail(*problem);
    return points;
}

std::shared_ptr<Component> LoadBox(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "isTrigger", "offset", "material", "size"});
    auto c = std::make_shared<BoxCollider2D>();
    ReadColliderCommon(json, *c, ctx);
    Vec2 size = json.GetVec2("size", {1, 1});
    // Both sides are tested together, so {2, 0} fails although its width is valid; NaN fails too.
    if (!(size.x > 0 && size.y > 0)) json.FailAt("size", "both sides must be more than 0");
    c->SetSize(size);
    return c;
}

std::shared_ptr<Component> LoadCircle(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "isTrigger", "offset", "material", "radius"});
    auto c = std::make_shared<CircleCollider2D>();
    ReadColliderCommon(json, *c, ctx);
    c->SetRadius(Positive(json, "radius", 0.5f));
    return c;
}

std::shared_ptr<Component> LoadEdge(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "isTrigger", "offset", "material", "points"});
    auto c = std::make_shared<EdgeCollider2D>();
    ReadColliderCommon(json, *c, ctx);
    // CheckEdges takes no loop flag, so the lambda adapts it to the signature ReadPoints expects
    // and ignores the false passed with it.
    c->SetPoints(ReadPoints(
        json, [](std::span<const Vec2> p, bool) { return CheckEdges(p); }, false));
    return c;
}

std::shared_ptr<Component> LoadChain(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "isTrigger", "offset", "material", "points", "loop"});
    auto c = std::make_shared<ChainCollider2D>();
    ReadColliderCommon(json, *c, ctx);
    // Read before the points, because CheckChain needs to know whether the chain is closed to
    // judge them.
    bool loop = json.Bool("loop", false);
    c->SetLoop(loop);
    c->SetPoints(ReadPoints(json, CheckChain, loop));
    return c;
}

std::shared_ptr<Component> LoadPolygon(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "isTrigger", "offset", "material", "points"});
    auto c = std::make_shared<PolygonCollider2D>();
    ReadColliderCommon(json, *c, ctx);
    c->SetPoints(ReadPoints(
        json, [](std::span<const Vec2> p, bool) { return CheckPolygon(p); }, false));
    return c;
}

}  // namespace

// A new physics component needs a line here as well as its loader.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody2D>(LoadRigidbody);
    registry.Register<BoxCollider2D>(LoadBox);
    registry.Register<CircleCollider2D>(LoadCircle);
    registry.Register<EdgeCollider2D>(LoadEdge);
    registry.Register<ChainCollider2D>(LoadChain);
    registry.Register<PolygonCollider2D>(LoadPolygon);
}

}  // namespace pb
