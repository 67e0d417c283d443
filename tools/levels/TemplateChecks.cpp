/*
 * Measures a level instance and returns a readable message for each thing found out of place.
 * CheckLevel derives a GroundProfile from the level's root, then the checks compare the join
 * points, cup, ball spot and coins with that ground, and the level's extent with the default view,
 * all appending to one list. The cup, flag, ball, coin and horizontal checks run for ForPlay
 * levels only; the joins and the vertical fit are checked for the other type too. An unusable
 * level or one without ground ends the checks early, since the rest build on both.
 */
#include "TemplateChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "GroundProfile.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "game/course/Level.h"

namespace pb::levels {

namespace {

// A ball is 0.5 units across; a cup opening needs some room beyond that.
constexpr float kMinCupOpening = 0.6f;
// A level must fit the view over at least this range of starting heights.
constexpr float kMinFitRange = 0.1f;
// How far, in world units, the join vertex of an end piece may lie from the matching end of the
// ground.
constexpr float kJoinTolerance = 0.01f;

// Formats up to four numbers into a message. Formats that use fewer may leave the rest at 0, since
// printf ignores surplus arguments; text beyond 255 characters is cut off.
std::string Fmt(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b, c, d);
    return buf;
}

// Searches depth first, starting with the root itself, and returns the first match in child order,
// or null. With duplicate names the later ones are not seen.
GameObject* FindNamed(GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (int i = 0; i < root.transform().childCount(); ++i)
        if (GameObject* found = FindNamed(root.transform().GetChild(i).gameObject(), name))
            return found;
    return nullptr;
}

struct Rect {
    float x0, y0, x1, y1;
};

/// World rectangle of a box or circle collider (rotation is not used by the templates).
bool ColliderRect(const GameObject& object, Rect& out) {
    const Transform& t = object.transform();
    Vec3 scale = t.lossyScale();
    Vec2 centre = t.position().xy();
    Vec2 half;
    if (auto* box = object.GetComponent<BoxCollider2D>()) {
        // The offset keeps the sign of the scale, so mirroring an object moves its collider to the
        // other side, while the size uses the absolute scale and stays positive.
        centre += Vec2{box->offset().x * scale.x, box->offset().y * scale.y};
        half = {box->size().x * std::fabs(scale.x) / 2, box->size().y * std::fabs(scale.y) / 2};
    } else if (auto* circle = object.GetComponent<CircleCollider2D>()) {
        centre += Vec2{circle->offset().x * scale.x, circle->offset().y * scale.y};
        // A circle stays a circle under uneven scale by taking the larger axis: radius 0.3 at
        // scale (1, 2) becomes 0.6.
        float r = circle->radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
        half = {r, r};
    } else {
        return false;
    }
    out = {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
    return true;
}

void CheckJoins(const Level& level, const GroundProfile& ground, std::vector<std::string>& out) {
    // The vertex numbers match the order in which AddStrip writes the grass: lower vertex first on
    // the left piece, which puts the surface point at 1, and upper vertex first on the right
    // piece, whose run starts at the right end, which puts it at 0. Changing that order breaks
    // this check.
    Vec2 left = level.FieldL()->TransformPoint(level.MeshLVertices()[1]).xy();
    Vec2 right = level.FieldR()->TransformPoint(level.MeshRVertices()[0]).xy();
    if (Vec2::Distance(left, ground.LeftEnd()) > kJoinTolerance) {
        out.push_back(Fmt(
            "the left join point (vertex 1 of the left-most ground piece) lies at (%.3f, %.3f), "
            "not at the left end of the ground (%.3f, %.3f)",
            left.x, left.y, ground.LeftEnd().x, ground.LeftEnd().y));
    }
    if (Vec2::Distance(right, ground.RightEnd()) > kJoinTolerance) {
        out.push_back(Fmt(
            "the right join point (vertex 0 of the right-most ground piece) lies at (%.3f, %.3f), "
            "not at the right end of the ground (%.3f, %.3f)",
            right.x, right.y, ground.RightEnd().x, ground.RightEnd().y));
    }
}

void CheckCup(GameObject& root, const GroundProfile& ground, std::vector<std::string>& out) {
    // Found by name, so this has to match the node that HoleNode writes.
    GameObject* trigger = FindNamed(root, "LevelCompleteCollider");
    if (!trigger) {
        out.push_back("no hole trigger \"LevelCompleteCollider\"");
        return;
    }
    Rect r;
    bool isTrigger = false;
    if (auto* box = trigger->GetComponent<BoxCollider2D>()) isTrigger = box->isTrigger();
    if (auto* circle = trigger->GetComponent<CircleCollider2D>()) isTrigger = circle->isTrigger();
    if (!ColliderRect(*trigger, r) || !isTrigger) {
        out.push_back("\"LevelCompleteCollider\" needs a box or circle collider that is a trigger");
        return;
    }
    // Inside a cup: nothing above the trigger, and ground above its top on both sides.
    for (float x = r.x0; x <= r.x1; x += 0.02f) {
        // The 0.05 is measured from the trigger's bottom. HoleNode centres a trigger 0.3 high at
        // 0.2 above the cup's floor, so its bottom lies 0.05 above the floor and the floor itself
        // passes with 0.1 to spare.
        if (ground.HeightAt(x) > r.y0 + 0.05f) {
            out.push_back("the hole trigger does not lie inside a cup: the ground covers it");
            return;
        }
    }
    // Walks outwards from the trigger's middle in steps of 0.01, at most 2 units each way, to the
    // first ground that reaches the trigger's top. The distance between the two hits is the
    // opening, so a cup of width 1 measures about 1.
    float mid = (r.x0 + r.x1) / 2, left = mid, right = mid;
    bool leftRim = false, rightRim = false;
    for (float x = mid; x > mid - 2 && !leftRim; x -= 0.01f) {
        bool found;
        if (ground.HeightAt(x, &found) >= r.y1 && found) leftRim = true, left = x;
    }
    for (float x = mid; x < mid + 2 && !rightRim; x += 0.01f) {
        bool found;
        if (ground.HeightAt(x, &found) >= r.y1 && found) rightRim = true, right = x;
    }
    if (!leftRim || !rightRim) {
        out.push_back("the hole trigger does not lie inside a cup: no rim above it on both sides");
    } else if (right - left < kMinCupOpening) {
        out.push_back(
            Fmt("the cup is %.2f units wide at the trigger's top: too narrow for the ball",
                right - left));
    }
}

void CheckBallSpot(const Level& level, const GroundProfile& ground, std::vector<std::string>& out) {
    Vec3 spot = level.BallPos();
    // Three probes stand for the flat stretch: the spot itself and 0.3 to either side, each within
    // 0.02 of the spot's height.
    for (float dx : {0.0f, -0.3f, 0.3f}) {
        if (std::fabs(ground.HeightAt(spot.x + dx) - spot.y) > 0.02f) {
            out.push_back("the ball spot (BallPos) does not lie on flat ground");
            return;
        }
    }
}

void CheckCoins(const Level& level, const GroundProfile& ground, std::vector<std::string>& out) {
    for (const Level::Coin& coin : level.Coins()) {
        Transform* t = coin.CoinTrans();
        // An entry without a transform is passed over without a message.
        if (!t) continue;
        const std::string& name = t->gameObject().name();
        auto* circle = t->gameObject().GetComponent<CircleCollider2D>();
        auto* box = t->gameObject().GetComponent<BoxCollider2D>();
        bool trigger = (circle && circle->isTrigger()) || (box && box->isTrigger());
        Rect r;
        if (!trigger || !ColliderRect(t->gameObject(), r)) {
            out.push_back("coin \"" + name + "\" has no trigger collider");
            continue;
        }
        // Compares the collider's lowest edge with the ground under its middle only; a coin that
        // just touches the ground is reported too.
        if (r.y0 <= ground.HeightAt((r.x0 + r.x1) / 2))
            out.push_back("coin \"" + name + "\" lies in the ground");
    }
}

void CheckHorizontalFit(const Level& level, GameObject& root, const ViewSpec& view,
                        std::vector<std::string>& out) {
    // The view reaches halfWidth to either side of this x. With the spot at 2, offSetX 3 and
    // halfWidth 5 the camera stands at 5 and sees 0 to 10; with the margin of 0.5 the cup may lie
    // at 9.5 at most, which is 3 + 5 - 0.5 = 7.5 from the spot.
    float cam = level.BallPos().x + view.offSetX;
    if (level.BallPos().x - 0.5f < cam - view.halfWidth)
        out.push_back(
            "the ball spot lies outside the view when the camera stands over it (offSetX too "
            "large)");
    // The farthest of ball spot, hole trigger and flag has to fit. A trigger or flag that does not
    // exist is just left out here, as CheckCup and CheckLevel report it.
    float far = level.BallPos().x;
    if (GameObject* trigger = FindNamed(root, "LevelCompleteCollider"))
        far = std::max(far, trigger->transform().position().x);
    if (level.Flag()) far = std::max(far, level.Flag()->transform().position().x);
    if (far + 0.5f > cam + view.halfWidth)
        out.push_back(Fmt(
            "the cup lies beyond the view's right edge when the camera stands over the ball spot "
            "(%.2f units from the spot; at most %.2f fit)",
            far - level.BallPos().x, view.offSetX + view.halfWidth - 0.5f));
}

void CheckVerticalFit(const Level& level, const ViewSpec& view, std::vector<std::string>& out) {
    // Heights are taken relative to the left join, because the level's height in play depends on
    // where the one before it ended.
    float joinY = level.FieldL()->TransformPoint(level.MeshLVertices()[1]).y;
    float bottomRel = level.ButtomY() - joinY;
    float topRel = level.TopY() - joinY;
    float height = view.top - view.bottom;
    // Equal heights fail as well, since they would leave a single possible position and no range.
    if (topRel - bottomRel >= height) {
        out.push_back(
            Fmt("is too tall for the view at %.0fx%.0f: its markers are %.2f apart, the view is "
                "%.2f high",
                view.pixelWidth, view.pixelHeight, topRel - bottomRel, height));
        return;
    }
    // The range of heights of the left join for which both markers lie inside the view.
    float low = view.bottom - bottomRel;
    // With markers at -2 and 3 relative to the join and a view from -5 to 5, the join may lie
    // between -3 and 2. A pointToDown of 0 then lowers the upper limit to 0 for a hole, or to -1
    // for a filler whose right end lies 1 above its left.
    float high = view.top - topRel;
    if (level.Type() == Level::LevelTypes::BetweenLevels) {
        // FieldParts places the right end piece at the right join point, so its position gives the
        // height at which the filler ends.
        float rightRel = level.FieldR()->position().y - joinY;
        high = std::min(high, view.pointToDown - rightRel);
        if (high - low < kMinFitRange) {
            out.push_back(
                Fmt("cannot lie inside the view at %.0fx%.0f with its right end below pointToDown "
                    "(y %.2f)",
                    view.pixelWidth, view.pixelHeight, view.pointToDown));
        }
    } else {
        // A hole starts where a filler ended: below pointToDown.
        high = std::min(high, view.pointToDown);
        if (high - low < kMinFitRange) {
            out.push_back(
                Fmt("cannot lie inside the view at %.0fx%.0f after a filler that ends below "
                    "pointToDown "
                    "(y %.2f): its bottom marker needs a start above y %.2f",
                    view.pixelWidth, view.pixelHeight, view.pointToDown, low));
        }
    }
}

}  // namespace

std::vector<std::string> CheckLevel(const Level& level, const ViewSpec& view) {
    std::vector<std::string> out;
    // This has to come first: CheckJoins and CheckVerticalFit use FieldL and FieldR and index
    // their vertices without testing them. The list is empty here as well, so it does not tell an
    // unusable level from a fine one.
    if (!level.IsUsable()) return out;  // the level's own log lines say why
    GameObject& root = level.LevelTrans().gameObject();
    GroundProfile ground(root);
    // Heights and end points are read from this profile by the checks below, so they cannot run
    // without it.
    if (ground.empty()) {
        out.push_back(
            "no course collider: a ChainCollider2D on an object whose name contains \"Up\" or "
            "\"Ground\"");
        return out;
    }
    CheckJoins(level, ground, out);
    if (level.Type() == Level::LevelTypes::ForPlay) {
        if (!level.Flag()) {
            out.push_back("no \"Flag\" object with a BoxCollider2D");
        } else if (level.Flag()->isTrigger()) {
            out.push_back("the flag's box collider is a trigger: the ball must hit it");
        }
        CheckCup(root, ground, out);
        CheckBallSpot(level, ground, out);
        CheckCoins(level, ground, out);
        CheckHorizontalFit(level, root, view, out);
    }
    // Comes after the type-specific checks but does not depend on them: it uses the markers, the
    // end pieces and the view, not the ground profile.
    CheckVerticalFit(level, view, out);
    return out;
}

}  // namespace pb::levels
