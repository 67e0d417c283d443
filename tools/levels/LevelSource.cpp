/*
 * Reads one level's JSON into a LevelSource and refuses values outside the allowed ranges and
 * order. The ground is read first, because its last x is the level's width, against which the ball
 * spot, cup and ponds are then checked. A filler has only ground, water and decorations, so its
 * other fields keep their defaults. Errors are raised through the reader at the offending element,
 * and the code after a check relies on the failing call not returning.
 */
#include "LevelSource.h"

#include <cmath>

namespace pb::levels {

namespace {

// With two numbers the radius keeps its default. Only its sign is checked here, not whether it
// fits the neighbouring segments.
GroundPoint ReadGroundPoint(const JsonReader& p) {
    size_t n = p.Size();
    if (n != 2 && n != 3) p.Fail("a ground point is [x, y] or [x, y, round]");
    GroundPoint g;
    g.at = {p.At(size_t{0}).AsFloat(), p.At(size_t{1}).AsFloat()};
    if (n == 3) {
        g.round = p.At(size_t{2}).AsFloat();
        if (g.round < 0) p.At(size_t{2}).Fail("the corner radius must not be negative");
    }
    return g;
}

// Ensures that the ground starts at the origin and x never decreases, so the last point's x is the
// width of the level.
std::vector<GroundPoint> ReadGround(const JsonReader& ground) {
    std::vector<GroundPoint> out;
    for (const JsonReader& p : ground.Items()) out.push_back(ReadGroundPoint(p));
    if (out.size() < 2) ground.Fail("the ground needs at least 2 points");
    if (out.front().at != Vec2{0, 0}) ground.At(size_t{0}).Fail("the ground must start at [0, 0]");
    // An end point has a segment on one side only, so there is no corner to round.
    if (out.front().round > 0 || out.back().round > 0)
        ground.Fail("the two end points of the ground cannot be rounded");
    bool lastVertical = false;
    float lastDy = 0;
    for (size_t i = 1; i < out.size(); ++i) {
        Vec2 a = out[i - 1].at, b = out[i].at;
        // An equal x is allowed and makes a wall.
        if (b.x < a.x) ground.At(i).Fail("ground points must not go back to the left");
        // Also rules out duplicate points, whose segment would have no length.
        if (Vec2::Distance(a, b) < 0.05f)
            ground.At(i).Fail("ground point too close to the previous one");
        bool vertical = b.x == a.x;
        float dy = b.y - a.y;
        // Opposite directions give a negative product: up 2 and then down 1 is -2 and is refused.
        // Two wall pieces in the same direction pass, and a sloped or level piece between them
        // ends the comparison.
        if (vertical && lastVertical && dy * lastDy < 0)
            ground.At(i).Fail("a wall cannot turn back on itself");
        lastVertical = vertical;
        lastDy = dy;
    }
    return out;
}

// Accepts either an object or a bare number, which is the x. The struct's own width and depth
// serve as fallbacks, and the ranges below are checked for both forms.
CupSource ReadCup(const JsonReader& cup) {
    CupSource c;
    if (cup.IsObject()) {
        cup.ExpectOnlyKeys({"x", "width", "depth"});
        c.x = cup.Float("x");
        c.width = cup.Float("width", c.width);
        c.depth = cup.Float("depth", c.depth);
    } else {
        c.x = cup.AsFloat();
    }
    if (c.width < 0.7f || c.width > 2.0f) cup.Fail("the cup width must lie from 0.7 to 2");
    if (c.depth < 0.5f || c.depth > 2.0f) cup.Fail("the cup depth must lie from 0.5 to 2");
    return c;
}

DecorSource ReadDecor(const JsonReader& d) {
    DecorSource out;
    // Counting all the kinds, rather than stopping at the first, is what lets an object with both
    // "tree" and "cloud" be refused.
    int kinds = 0;
    static constexpr std::pair<const char*, DecorKind> kGroundKinds[] = {
        {"tree", DecorKind::Tree}, {"bush", DecorKind::Bush}, {"rock", DecorKind::Rock}};
    for (auto [key, kind] : kGroundKinds) {
        if (d.Has(key)) {
            out.kind = kind;
            // Ground decorations give only x, so y stays 0; a cloud gives both coordinates.
            out.at = {d.Float(key), 0};
            ++kinds;
        }
    }
    if (d.Has("cloud")) {
        out.kind = DecorKind::Cloud;
        out.at = d.GetVec2("cloud");
        ++kinds;
    }
    if (kinds != 1) d.Fail("a decoration names exactly one of tree, bush, rock or cloud");
    d.ExpectOnlyKeys({"tree", "bush", "rock", "cloud", "size"});
    out.size = d.Float("size", 1.0f);
    // The lower limit is exclusive and the upper inclusive: a size of 5 passes.
    if (out.size <= 0.1f || out.size > 5) d.FailAt("size", "size must lie above 0.1 and up to 5");
    return out;
}

}  // namespace

LevelSource ReadLevelSource(const JsonReader& json, std::string name, SourceKind kind) {
    LevelSource src;
    src.name = std::move(name);
    src.kind = kind;
    // The allowed keys depend on the kind, so a "tee" in a filler is an error and not silently
    // ignored.
    if (kind == SourceKind::Hole) {
        json.ExpectOnlyKeys({"ground", "tee", "cup", "flag", "coins", "water", "decor"});
    } else {
        json.ExpectOnlyKeys({"ground", "water", "decor"});
    }
    src.ground = ReadGround(json.At("ground"));
    float width = src.ground.back().at.x;
    if (width < 3) json.At("ground").Fail("a level must be at least 3 units wide");

    if (kind == SourceKind::Hole) {
        src.tee = json.Float("tee");
        if (src.tee < 0.5f || src.tee > width - 0.5f)
            json.FailAt("tee", "the ball spot must lie on the ground, 0.5 from either end");
        src.cup = ReadCup(json.At("cup"));
        float half = src.cup->width / 2;
        // The cup's edges are tested, not its centre. With the ball spot at 2, a cup 1 wide and a
        // level 12 wide, x may run from 3.5 to 11.
        if (src.cup->x - half < src.tee + 1 || src.cup->x + half > width - 0.5f)
            json.FailAt("cup",
                        "the cup must lie right of the ball spot and 0.5 from the right end");
        src.flagHeight = json.Float("flag", src.flagHeight);
        if (src.flagHeight < 0.5f || src.flagHeight > 4)
            json.FailAt("flag", "the flag height must lie from 0.5 to 4");
        // An object describes an arc and anything else is read as a list of points, so at most one
        // of `coinArc` and `coins` is filled.
        if (auto coins = json.Maybe("coins")) {
            if (coins->IsObject()) {
                coins->ExpectOnlyKeys({"arc", "at"});
                CoinArc arc;
                arc.apex = coins->Float("arc");
                if (arc.apex < 0.3f) coins->FailAt("arc", "the arc must rise at least 0.3");
                arc.at = coins->At("at").AsFloats();
                for (size_t i = 0; i < arc.at.size(); ++i) {
                    if (arc.at[i] <= 0 || arc.at[i] >= 1)
                        coins->At("at").At(i).Fail(
                            "a coin lies strictly between the ball spot (0) and the cup (1)");
                }
                src.coinArc = std::move(arc);
            } else {
                src.coins = coins->AsVec2s();
            }
        }
    }
    if (auto water = json.Maybe("water")) {
        // One pond [from, to] or several [[from, to], ...].
        std::vector<JsonReader> ponds;
        // The first element decides the form. An empty array is taken as one pond and then fails
        // the length check below.
        if (water->Size() > 0 && water->At(size_t{0}).IsArray()) {
            for (const JsonReader& w : water->Items()) ponds.push_back(w);
        } else {
            ponds.push_back(*water);
        }
        for (const JsonReader& w : ponds) {
            std::vector<float> span = w.AsFloats();
            if (span.size() != 2) w.Fail("a pond is [from, to]");
            // The length test also catches reversed ends: [6, 4] gives -2, which is less than 1.
            if (span[0] < 0 || span[1] > width || span[1] - span[0] < 1)
                w.Fail("a pond spans at least 1 unit inside the level");
            src.water.push_back({span[0], span[1]});
        }
    }
    if (auto decor = json.Maybe("decor")) {
        for (const JsonReader& d : decor->Items()) src.decor.push_back(ReadDecor(d));
    }
    return src;
}

}  // namespace pb::levels
