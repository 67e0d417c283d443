#include "TemplateWriter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "JsonText.h"
#include "MeshData.h"
#include "Outline.h"

namespace pb::levels {

namespace {

using json = nlohmann::ordered_json;

// Materials (under Materials/, the course ones re-tinted by the themes) and the physics
// material (under Physics/) that the templates name.
constexpr const char* kGrassUpMat = "grassUpMat";
constexpr const char* kGrassMiddleMat = "grassMiddleMat";
constexpr const char* kShadowMat = "shadowMat";
constexpr const char* kGroundMat = "groundMat";
constexpr const char* kGroundTexMat = "groundTexMat";
constexpr const char* kThemeObjMat = "themeObjMat";
constexpr const char* kEnvironMat = "environMat";
constexpr const char* kFlagMat = "flagMat";
constexpr const char* kHoleAboveMat = "holeAboveMat";
constexpr const char* kHoleUnderMat = "holeUnder";
constexpr const char* kCoinMat = "coinMat";
constexpr const char* kWaterMat = "waterMat";
constexpr const char* kCoursePhysics = "Course";

// Depths below the surface of the three strips that lie on the earth.
constexpr float kGrassDepth = 0.18f;
constexpr float kMiddleDepth = 0.30f;
constexpr float kShadowDepth = 0.46f;
// The textured strata below the shadow strip: this deep, one tile of the picture every
// kStrataTile units along the ground.
constexpr float kStrataDepth = 2.0f;
constexpr float kStrataTile = 3.0f;
// The earth reaches this far below the level's lowest point, so it fills every screen shape.
constexpr float kEarthDepth = 30.0f;
// How far the strips and the earth reach past a level's ends (and past the split between the
// two end pieces), under the neighbour's: a few pixels, so no hairline opens between them
// whatever the rasteriser rounds.
constexpr float kOverhang = 0.05f;
// Markers: the lowest point the view must show lies this far below the lowest ground point;
// the highest this far above the highest thing of the level.
constexpr float kBottomMargin = 2.0f;
// The bottom marker also lies this far below the right end, where the next level starts: a
// level is then only placed where a flat stretch with a cup can follow it inside the view.
constexpr float kEndBottomMargin = 2.7f;
constexpr float kTopMargin = 0.3f;

// The cup's near rim, over the ball: it reaches past the cup's walls on both sides (the
// grass curling over the cut), a little above the ground and down over the rim's arc. The
// picture's two side parts keep their width whatever the cup's, so they are laid separately.
constexpr float kRimOverhang = 0.12f;
constexpr float kRimAbove = 0.08f;
constexpr float kRimBelow = 0.3f;
constexpr float kRimPictureWidth = 1.24f;
constexpr float kPoleHalfWidth = 0.04f;
// The pole stands near the cup's right wall: a ball stopped by it drops into the cup.
constexpr float kPoleInset = 0.15f;
// Where the pole stands in the flag picture, and its width, in world units.
constexpr float kFlagPoleInPicture = 0.225f;
constexpr float kFlagPictureWidth = 1.28f;
constexpr float kCoinRadius = 0.3f;
// The coin picture has a small clear margin around the coin.
constexpr float kCoinPictureRadius = 0.33f;
// A ball resting on the ground has its centre this high.
constexpr float kBallCentreHeight = 0.25f;

constexpr float kDecorZ = 0.1f;
constexpr float kCloudZ = 5.0f;
// The cup's inside lies behind the ground (it shows through the notch); its near rim in
// front of the ball (z -1), which drops in behind it.
constexpr float kHoleUnderZ = 0.5f;
constexpr float kHoleAboveZ = -1.2f;
constexpr float kCoinZ = -0.2f;
// Water lies over the ground strips and behind the ball.
constexpr float kWaterZ = -0.1f;
// A pond's surface lies this far below the lower of its two shores.
constexpr float kWaterBelowShore = 0.12f;

json Vec(Vec2 v, float z = 0) { return {Round4(v.x), Round4(v.y), Round4(z)}; }

json Node(const std::string& name, Vec2 pos, float z = 0) {
    return {{"name", name}, {"position", Vec(pos, z)}};
}

json MeshComponents(const MeshData& mesh, const char* material, int sortingOrder) {
    return json::array(
        {{{"type", "MeshFilter"}, {"mesh", mesh.ToJson()}},
         {{"type", "MeshRenderer"}, {"material", material}, {"sortingOrder", sortingOrder}}});
}

json MeshNode(const std::string& name, Vec2 pos, MeshData mesh, const char* material, int order,
              float z = 0) {
    mesh.MakeLocal(pos);
    json n = Node(name, pos, z);
    n["components"] = MeshComponents(mesh, material, order);
    return n;
}

/// A strip below a run of surface points, `top` to `bottom` deep. `upperFirst` decides which
/// vertex of each pair comes first, which puts the run's first surface point at vertex 1
/// (lower first) or at vertex 0 (upper first).
void AddStrip(MeshData& mesh, const std::vector<Vec2>& run, float top, float bottom,
              bool upperFirst, bool farOverhang) {
    float total = 0;
    for (size_t i = 1; i < run.size(); ++i) total += Vec2::Distance(run[i - 1], run[i]);
    float along = 0;
    int base = static_cast<int>(mesh.vertices.size());
    for (size_t i = 0; i < run.size(); ++i) {
        if (i > 0) along += Vec2::Distance(run[i - 1], run[i]);
        float u = total > 0 ? along / total : 0;
        Vec2 upper = run[i] - Vec2{0, top}, lower = run[i] - Vec2{0, bottom};
        if (upperFirst) {
            mesh.Add(upper, {u, 1});
            mesh.Add(lower, {u, 0});
        } else {
            mesh.Add(lower, {u, 0});
            mesh.Add(upper, {u, 1});
        }
    }
    // The first triangles of all quads, then the second ones: a renderer that turns a pair of
    // triangles forming an upright rectangle into a filled rectangle (SDL's software one does,
    // rounding differently) then finds no such pair, and flat and sloping quads meet without
    // a hairline.
    std::vector<int> second;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        if (run[i].x == run[i + 1].x) continue;  // a wall: no strip on its face
        int a0 = base + static_cast<int>(2 * i), a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
        mesh.Triangle(a0, a1, b1);
        second.insert(second.end(), {a0, b1, b0});
    }
    mesh.triangles.insert(mesh.triangles.end(), second.begin(), second.end());
    // The ends reach a little beyond the run, so neighbouring strips overlap instead of
    // leaving a hairline between them; the far end does so unless it stops at the cup. The
    // extra vertices come last: vertices 0 and 1 keep their places (the join points).
    for (size_t end : {size_t{0}, run.size() - 1}) {
        if (run.size() < 2 || (end > 0 && !farOverhang)) break;
        size_t inner = end == 0 ? 1 : end - 1;
        float dir = run[end].x > run[inner].x ? 1.0f : -1.0f;
        float u = end == 0 ? 0.0f : 1.0f;
        int e0 = base + static_cast<int>(2 * end);
        int x0 = mesh.Add(mesh.vertices[static_cast<size_t>(e0)] + Vec2{dir * kOverhang, 0},
                          {u, upperFirst ? 1.0f : 0.0f});
        int x1 = mesh.Add(mesh.vertices[static_cast<size_t>(e0) + 1] + Vec2{dir * kOverhang, 0},
                          {u, upperFirst ? 0.0f : 1.0f});
        mesh.Triangle(e0, e0 + 1, x1);
        mesh.Triangle(e0, x1, x0);
    }
}

/// The textured strata under the shadow strip, along the whole surface: over the cup they
/// start below its floor. Each tile of the picture spans kStrataTile units of the way along
/// the ground, so the quads are cut where one tile ends and the next begins; walls have none.
MeshData StrataStrip(const Outline& o) {
    struct Step {
        Vec2 a, b;
        float top;
    };
    std::vector<Step> steps;
    for (size_t i = 1; i < o.points.size(); ++i) {
        Vec2 a = o.points[i - 1], b = o.points[i];
        if (o.cupLeft && i > *o.cupLeft && i <= *o.cupRight) {
            // The notch: one step across it at the rim's height, below the cup's floor.
            if (i != *o.cupRight) continue;
            a = o.points[*o.cupLeft];
            float floor = a.y - o.points[*o.cupLeft + 1].y;
            steps.push_back({a, b, std::max(kShadowDepth, floor)});
            continue;
        }
        if (a.x == b.x) continue;
        steps.push_back({a, b, kShadowDepth});
    }
    MeshData mesh;
    const float bottom = kShadowDepth + kStrataDepth;
    auto v = [bottom](float depth) { return (bottom - depth) / kStrataDepth; };
    float along = 0;  // distance along the ground from the level's start
    for (const Step& st : steps) {
        float length = Vec2::Distance(st.a, st.b);
        float done = 0;
        while (done < length - 1e-5f) {
            float inTile = std::fmod(along + done, kStrataTile);
            float piece = std::min(length - done, kStrataTile - inTile);
            Vec2 p = Vec2::Lerp(st.a, st.b, done / length);
            Vec2 q = Vec2::Lerp(st.a, st.b, (done + piece) / length);
            float u0 = inTile / kStrataTile, u1 = (inTile + piece) / kStrataTile;
            int a0 = mesh.Add(p - Vec2{0, st.top}, {u0, v(st.top)});
            int a1 = mesh.Add(p - Vec2{0, bottom}, {u0, 0});
            int b0 = mesh.Add(q - Vec2{0, st.top}, {u1, v(st.top)});
            int b1 = mesh.Add(q - Vec2{0, bottom}, {u1, 0});
            mesh.Triangle(a0, a1, b1);
            mesh.Triangle(a0, b1, b0);
            done += piece;
        }
        along += length;
    }
    return mesh;
}

struct Runs {
    std::vector<Vec2> left, right;
};

Runs SplitRuns(const Outline& o) {
    Runs r;
    size_t leftEnd, rightStart;
    if (o.cupLeft) {
        leftEnd = *o.cupLeft;
        rightStart = *o.cupRight;
    } else {
        leftEnd = rightStart = o.points.size() / 2;
    }
    r.left.assign(o.points.begin(), o.points.begin() + static_cast<std::ptrdiff_t>(leftEnd) + 1);
    r.right.assign(o.points.begin() + static_cast<std::ptrdiff_t>(rightStart), o.points.end());
    std::reverse(r.right.begin(), r.right.end());
    return r;
}

json FieldParts(const Outline& o) {
    Runs runs = SplitRuns(o);
    Vec2 leftJoin = o.points.front(), rightJoin = o.points.back();
    Vec2 mid{o.Width() / 2, 0};
    json parts = json::array();

    MeshData grassL, grassR;
    // The runs end at the cup, or meet at the split between the end pieces.
    bool meet = !o.cupLeft;
    AddStrip(grassL, runs.left, 0, kGrassDepth, false, meet);
    AddStrip(grassR, runs.right, 0, kGrassDepth, true, meet);
    // The end pieces sit at the join points, so they are the left-most and right-most pieces.
    parts.push_back(MeshNode("GrassL", leftJoin, grassL, kGrassUpMat, 3));
    parts.push_back(MeshNode("GrassR", rightJoin, grassR, kGrassUpMat, 3));

    MeshData middle, shadow;
    for (const auto* run : {&runs.left, &runs.right}) {
        AddStrip(middle, *run, kGrassDepth, kMiddleDepth, true, meet);
        AddStrip(shadow, *run, kMiddleDepth, kShadowDepth, true, meet);
    }
    parts.push_back(MeshNode("GrassMiddle", mid, middle, kGrassMiddleMat, 2));
    parts.push_back(MeshNode("Shadow", mid, shadow, kShadowMat, 1));
    parts.push_back(MeshNode("Strata", mid, StrataStrip(o), kGroundTexMat, 0));

    std::vector<Vec2> earth;
    earth.push_back({-kOverhang, o.points.front().y});
    earth.insert(earth.end(), o.points.begin(), o.points.end());
    earth.push_back({o.Width() + kOverhang, o.points.back().y});
    float floor = o.MinY() - kEarthDepth;
    earth.push_back({o.Width() + kOverhang, floor});
    earth.push_back({-kOverhang, floor});
    MeshData body;
    if (!body.Polygon(earth)) throw OutlineError("the ground outline cannot be triangulated");
    body.FitUvToBounds();
    parts.push_back(MeshNode("Earth", mid, body, kGroundMat, -1));

    json holder = Node("FieldPartsHolder", {0, 0});
    holder["children"] = parts;
    return holder;
}

json GroundCollider(const Outline& o) {
    json points = json::array();
    for (Vec2 p : o.points) points.push_back({Round4(p.x), Round4(p.y)});
    json n = Node("GroundUp", {0, 0});
    n["components"] = json::array(
        {{{"type", "ChainCollider2D"}, {"points", points}, {"material", kCoursePhysics}}});
    return n;
}

json HoleNode(const CupSource& cup, float groundY) {
    float half = cup.width / 2;
    MeshData under, above;
    under.Rect({-half, -cup.depth}, {half, 0});
    // Three parts of the rim picture: the side parts as wide as drawn, the middle stretched.
    const float side = kRimOverhang / kRimPictureWidth;
    const float xs[] = {-half - kRimOverhang, -half, half, half + kRimOverhang};
    const float us[] = {0, side, 1 - side, 1};
    for (int i = 0; i < 3; ++i) {
        int a = above.Add({xs[i], -kRimBelow}, {us[i], 0});
        int b = above.Add({xs[i + 1], -kRimBelow}, {us[i + 1], 0});
        int c = above.Add({xs[i + 1], kRimAbove}, {us[i + 1], 1});
        int d = above.Add({xs[i], kRimAbove}, {us[i], 1});
        above.Triangle(a, b, c);
        above.Triangle(a, c, d);
    }
    json underNode = Node("HoleUnder", {0, 0}, kHoleUnderZ);
    underNode["components"] = MeshComponents(under, kHoleUnderMat, 0);
    json aboveNode = Node("HoleAbove", {0, 0}, kHoleAboveZ);
    aboveNode["components"] = MeshComponents(above, kHoleAboveMat, 0);
    json trigger = Node("LevelCompleteCollider", {0, -cup.depth + 0.2f});
    trigger["components"] = json::array({{{"type", "BoxCollider2D"},
                                          {"size", {Round4(cup.width - 0.2f), 0.3}},
                                          {"isTrigger", true}}});
    json hole = Node("Hole", {cup.x, groundY});
    hole["children"] = json::array({underNode, aboveNode, trigger});
    return hole;
}

/// The flag object is a unit-high box scaled to the pole's length, so its position and
/// scale describe the pole (the chip-in bonus rises from its top). Its quad shows the whole
/// flag picture (pole and cloth, 1.28 units wide, the pole at 0.225 from its left edge).
json FlagNode(const CupSource& cup, float groundY, float height) {
    float length = cup.depth + height;
    Vec2 pos{cup.x + cup.width / 2 - kPoleInset, groundY - cup.depth + length / 2};
    MeshData mesh;
    mesh.Rect({-kFlagPoleInPicture, -0.5f}, {kFlagPictureWidth - kFlagPoleInPicture, 0.5f});
    json flag = Node("Flag", pos);
    flag["scale"] = {1, Round4(length), 1};
    flag["components"] =
        json::array({{{"type", "BoxCollider2D"}, {"size", {Round4(2 * kPoleHalfWidth), 1}}},
                     {{"type", "MeshFilter"}, {"mesh", mesh.ToJson()}},
                     {{"type", "MeshRenderer"}, {"material", kFlagMat}, {"sortingOrder", 0}}});
    return flag;
}

json CoinNode(const std::string& name, Vec2 pos) {
    MeshData disc;
    disc.Rect({-kCoinPictureRadius, -kCoinPictureRadius}, {kCoinPictureRadius, kCoinPictureRadius});
    json value = Node("Value", {0, 0}, -0.01f);
    value["components"] = json::array({{{"type", "TextMesh"},
                                        {"text", "0"},
                                        {"fontSize", 48},
                                        {"characterSize", 0.07},
                                        {"color", "#6b4200"},
                                        {"anchor", "MiddleCenter"},
                                        {"sortingOrder", 6}}});
    json coin = Node(name, pos, kCoinZ);
    coin["components"] =
        json::array({{{"type", "CircleCollider2D"}, {"radius", kCoinRadius}, {"isTrigger", true}},
                     {{"type", "MeshFilter"}, {"mesh", disc.ToJson()}},
                     {{"type", "MeshRenderer"}, {"material", kCoinMat}, {"sortingOrder", 5}}});
    coin["children"] = json::array({value});
    return coin;
}

std::vector<Vec2> CoinPositions(const LevelSource& src, const Outline& o, float cupY) {
    std::vector<Vec2> out = src.coins;
    if (src.coinArc) {
        Vec2 a{src.tee, o.SurfaceY(src.tee) + kBallCentreHeight};
        Vec2 b{src.cup->x, cupY + 0.4f};
        float top = std::max(a.y, b.y) + src.coinArc->apex;
        float p = std::sqrt(top - a.y), q = std::sqrt(top - b.y);
        float xm = (a.x * q + b.x * p) / (p + q);
        float k = (top - a.y) / ((xm - a.x) * (xm - a.x));
        auto arcY = [&](float x) { return top - k * (x - xm) * (x - xm); };
        // The coins are only worth their place when a ball can fly the whole arc.
        for (float x = a.x + 0.5f; x < b.x - 0.5f; x += 0.1f) {
            if (arcY(x) - kBallCentreHeight < o.SurfaceY(x) + 0.05f)
                throw OutlineError("the coin arc runs into the ground at x " + Num(x));
        }
        for (float f : src.coinArc->at) {
            float x = a.x + f * (b.x - a.x);
            out.push_back({x, arcY(x)});
        }
    }
    for (Vec2 c : out) {
        if (c.x < 0 || c.x > o.Width())
            throw OutlineError("a coin at x " + Num(c.x) + " lies outside the level");
        if (c.y - kCoinRadius < o.SurfaceY(c.x) + 0.2f)
            throw OutlineError("a coin at x " + Num(c.x) + " lies in or too near the ground");
    }
    return out;
}

/// A pond: the water between the ground and a level surface, from shore to shore.
MeshData WaterMesh(const WaterSource& w, const Outline& o) {
    float level = std::min(o.SurfaceY(w.from), o.SurfaceY(w.to)) - kWaterBelowShore;
    const std::vector<Vec2>& p = o.points;
    // The shores: where the ground goes below the level after `from`, and back above it
    // before `to`.
    std::optional<Vec2> left, right;
    std::vector<Vec2> bed;
    for (size_t i = 1; i < p.size(); ++i) {
        Vec2 a = p[i - 1], b = p[i];
        if (b.x < w.from || a.x > w.to) continue;
        bool aAbove = a.y >= level, bAbove = b.y >= level;
        if (aAbove != bAbove) {
            float t = (level - a.y) / (b.y - a.y);
            Vec2 cross = Vec2::Lerp(a, b, t);
            if (!left && !bAbove) {
                left = cross;
            } else if (left && !right && bAbove) {
                right = cross;
            } else {
                throw OutlineError("the pond from x " + Num(w.from) + " to " + Num(w.to) +
                                   " must fill one dip");
            }
        }
        if (left && !right && !bAbove) bed.push_back(b);
    }
    if (!left || !right)
        throw OutlineError("the pond from x " + Num(w.from) + " to " + Num(w.to) +
                           " has no dip below both shores");
    std::vector<Vec2> outline{*left};
    for (Vec2 b : bed) {
        if (Vec2::Distance(outline.back(), b) > 1e-3f) outline.push_back(b);
    }
    if (Vec2::Distance(outline.back(), *right) > 1e-3f) outline.push_back(*right);
    MeshData mesh;
    if (outline.size() < 3 || !mesh.Polygon(outline))
        throw OutlineError("the pond from x " + Num(w.from) + " cannot be triangulated");
    mesh.FitUvToBounds();
    return mesh;
}

json WaterNodes(const LevelSource& src, const Outline& o) {
    json nodes = json::array();
    for (size_t i = 0; i < src.water.size(); ++i) {
        MeshData mesh = WaterMesh(src.water[i], o);
        json node = Node("Water" + std::to_string(i), {0, 0}, kWaterZ);
        node["components"] = MeshComponents(mesh, kWaterMat, 4);
        nodes.push_back(node);
    }
    return nodes;
}

struct DecorShape {
    MeshData mesh;
    float top;  // height of the shape above its base
};

DecorShape DecorMesh(const DecorSource& d) {
    DecorShape s;
    float k = d.size;
    switch (d.kind) {
        case DecorKind::Tree:
            s.mesh.Rect({-0.08f * k, 0}, {0.08f * k, 1.0f * k});
            s.mesh.Disc({0, 1.25f * k}, 0.5f * k, 16);
            s.mesh.Disc({-0.32f * k, 0.98f * k}, 0.34f * k, 14);
            s.mesh.Disc({0.32f * k, 0.98f * k}, 0.36f * k, 14);
            s.top = 1.75f * k;
            break;
        case DecorKind::Bush:
            s.mesh.Disc({-0.35f * k, 0.12f * k}, 0.32f * k, 14);
            s.mesh.Disc({0, 0.2f * k}, 0.42f * k, 16);
            s.mesh.Disc({0.36f * k, 0.1f * k}, 0.3f * k, 14);
            s.top = 0.62f * k;
            break;
        case DecorKind::Rock:
            s.mesh.Polygon({{-0.5f * k, 0},
                            {0.48f * k, 0},
                            {0.5f * k, 0.12f * k},
                            {0.26f * k, 0.4f * k},
                            {-0.1f * k, 0.46f * k},
                            {-0.42f * k, 0.28f * k}});
            s.top = 0.46f * k;
            break;
        case DecorKind::Cloud:
            s.mesh.Disc({0, 0}, 0.5f * k, 18);
            s.mesh.Disc({-0.55f * k, -0.12f * k}, 0.36f * k, 16);
            s.mesh.Disc({0.58f * k, -0.1f * k}, 0.4f * k, 16);
            s.mesh.Disc({0.22f * k, 0.26f * k}, 0.34f * k, 16);
            s.top = 0.6f * k;
            break;
    }
    s.mesh.FitUvToBounds();
    return s;
}

json DecorNodes(const LevelSource& src, const Outline& o) {
    json nodes = json::array();
    int n = 0;
    for (const DecorSource& d : src.decor) {
        DecorShape shape = DecorMesh(d);
        std::string name;
        Vec2 pos;
        float z = kDecorZ;
        const char* material = kThemeObjMat;
        switch (d.kind) {
            case DecorKind::Tree:
                name = "Tree";
                break;
            case DecorKind::Bush:
                name = "Bush";
                break;
            case DecorKind::Rock:
                name = "Rock";
                break;
            case DecorKind::Cloud:
                name = "Cloud";
                break;
        }
        if (d.kind == DecorKind::Cloud) {
            pos = d.at;
            z = kCloudZ;
            material = kEnvironMat;
        } else {
            if (d.at.x < 0 || d.at.x > o.Width())
                throw OutlineError("the " + name + " at x " + Num(d.at.x) +
                                   " lies outside the level");
            // Sunk a little, so the grass hides its foot on a slope.
            pos = {d.at.x, o.SurfaceY(d.at.x) - 0.12f};
        }
        json node = Node(name + std::to_string(n++), pos, z);
        node["components"] = MeshComponents(shape.mesh, material, -1);
        nodes.push_back(node);
    }
    json holder = Node("Decor", {0, 0});
    holder["children"] = nodes;
    return holder;
}

}  // namespace

float BottomShift(SourceKind kind, int index) {
    // Holes take the even, fillers the odd multiples of 0.001: all apart, all below 0.1 (the
    // step of the ground heights) for up to 50 of each.
    constexpr float kStep = 0.001f;
    return kStep * static_cast<float>(2 * (index % 50) + (kind == SourceKind::Filler ? 1 : 0));
}

json BuildTemplate(const LevelSource& src, float bottomShift) {
    std::vector<GroundPoint> ground = src.ground;
    if (src.kind == SourceKind::Filler && ground.size() == 2) {
        // The two end pieces need a point to split at.
        ground.insert(ground.begin() + 1,
                      GroundPoint{Vec2::Lerp(ground[0].at, ground[1].at, 0.5f), 0});
    }
    Outline o = BuildOutline(ground, src.kind == SourceKind::Hole ? src.cup : std::nullopt);
    float mid = o.Width() / 2;

    json children = json::array({FieldParts(o), GroundCollider(o)});
    for (json& pond : WaterNodes(src, o)) children.push_back(std::move(pond));
    float top = o.MaxY();
    if (src.kind == SourceKind::Hole) {
        float teeY = o.SurfaceY(src.tee);
        for (float dx : {-0.4f, 0.4f}) {
            if (std::fabs(o.SurfaceY(src.tee + dx) - teeY) > 1e-3f)
                throw OutlineError("the ground must be flat 0.4 either side of the ball spot");
        }
        float cupY = o.points[*o.cupLeft].y;
        children.push_back(HoleNode(*src.cup, cupY));
        children.push_back(FlagNode(*src.cup, cupY, src.flagHeight));
        top = std::max(top, cupY + src.flagHeight);
        json coins = json::array();
        std::vector<Vec2> positions = CoinPositions(src, o, cupY);
        for (size_t i = 0; i < positions.size(); ++i) {
            std::string name = i == 0 ? "Coin" : "Coin (" + std::to_string(i) + ")";
            coins.push_back(CoinNode(name, positions[i]));
            top = std::max(top, positions[i].y + kCoinRadius);
        }
        json rewards = Node("Rewards", {0, 0});
        rewards["children"] = coins;
        children.push_back(rewards);
        children.push_back(Node("BallPos", {src.tee, teeY}));
    }
    children.push_back(Node("TopObj", {mid, top + kTopMargin}));
    float bottom = std::min(o.MinY() - kBottomMargin, o.points.back().y - kEndBottomMargin);
    children.push_back(Node("ButtomObj", {mid, bottom - bottomShift}));
    if (!src.decor.empty()) children.push_back(DecorNodes(src, o));

    json root = Node(src.name, {0, 0});
    root["children"] = children;
    return root;
}

}  // namespace pb::levels
