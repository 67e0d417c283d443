/*
 * Tests the way from a level's JSON source to the template the game loads. Read turns text into a
 * LevelSource, which refuses bad fields with a ContentError that names their path; BuildTemplate
 * turns that source into the JSON tree of the level. Shapes that read well but cannot be built
 * fail in the second step with an OutlineError. The template tests look up nodes by name and
 * compare their positions and meshes with the ground they were made from.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelSource.h"
#include "Outline.h"
#include "TemplateWriter.h"
#include "engine/scene/ContentError.h"

namespace pb::levels {
namespace {

// The parsed document stays alive in this function for as long as the reader uses it. Text that is
// not valid JSON throws from the parser and not as a ContentError.
LevelSource Read(const std::string& text, SourceKind kind = SourceKind::Hole) {
    nlohmann::json doc = nlohmann::json::parse(text);
    return ReadLevelSource(JsonReader(doc, "Test.json"), "Test", kind);
}

TEST(LevelSource, ProblemsNameTheField) {
    struct Case {
        const char* text;
        SourceKind kind;
        const char* path;
    };
    // Indices in the paths count from 0. The ground point [5, 1] goes back behind x 6 and is
    // reported as /ground/2; of the coins at 0.5 and 1, the second is refused, as /coins/at/1. A
    // tee is fine in a hole but an error in a filler.
    Case cases[] = {
        {R"({"tee": 2, "cup": 6})", SourceKind::Hole, "/ground"},
        {R"({"ground": [[1, 0], [10, 0]], "tee": 2, "cup": 6})", SourceKind::Hole, "/ground/0"},
        {R"({"ground": [[0, 0], [6, 0], [5, 1]], "tee": 2, "cup": 6})", SourceKind::Hole,
         "/ground/2"},
        {R"({"ground": [[0, 0], [10, 0]], "tee": 0.2, "cup": 6})", SourceKind::Hole, "/tee"},
        {R"({"ground": [[0, 0], [10, 0]], "tee": 2, "cup": {"x": 6, "width": 0.4}})",
         SourceKind::Hole, "/cup"},
        {R"({"ground": [[0, 0], [10, 0]], "tee": 2, "cup": 2.5})", SourceKind::Hole, "/cup"},
        {R"({"ground": [[0, 0], [10, 0]], "tee": 2, "cup": 6, "flag": 9})", SourceKind::Hole,
         "/flag"},
        {R"({"ground": [[0, 0], [10, 0]], "tee": 2, "cup": 6, "coins": {"arc": 2, "at": [0.5, 1]}})",
         SourceKind::Hole, "/coins/at/1"},
        {R"({"ground": [[0, 0], [10, 0]], "tee": 2})", SourceKind::Filler, "/tee"},
        {R"({"ground": [[0, 0], [10, 0]], "decor": [{"tree": 1, "bush": 2}]})", SourceKind::Filler,
         "/decor/0"},
        {R"({"ground": [[0, 0], [10, 0]], "decor": [{"tree": 1, "size": 9}]})", SourceKind::Filler,
         "/decor/0/size"},
        {R"({"ground": [[0, 0], [10, 0]], "water": [2, 2.5]})", SourceKind::Filler, "/water"},
        {R"({"ground": [[0, 0], [10, 0]], "water": [[2, 5], [4, 12]]})", SourceKind::Filler,
         "/water/1"},
        {R"({"ground": [[0, 0], [10, 0]], "water": [2, 5, 7]})", SourceKind::Filler, "/water"},
    };
    for (const Case& c : cases) {
        try {
            Read(c.text, c.kind);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "Test.json");
            // The path must match exactly, while the wording of the message is left open and only
            // printed on a mismatch.
            EXPECT_EQ(e.jsonPath(), c.path) << c.text << ": " << e.what();
        }
    }
}

// Returns a copy of the first child with that name. A missing child is recorded as a failure but
// does not stop the test, which goes on with a null value.
nlohmann::ordered_json Child(const nlohmann::ordered_json& node, const std::string& name) {
    for (const auto& c : node["children"])
        if (c["name"] == name) return c;
    ADD_FAILURE() << "no child " << name;
    return {};
}

// The vertex is relative to the position of its piece, and the mesh is expected in the first
// component.
Vec2 VertexAt(const nlohmann::ordered_json& piece, int i) {
    const auto& v = piece["components"][0]["mesh"]["vertices"][i];
    return {v[0].get<float>(), v[1].get<float>()};
}

TEST(TemplateWriter, FollowsTheLevelModelsConventions) {
    LevelSource src = Read(R"({
        "ground": [[0, 0], [4, 0, 1], [8, 1.5, 1], [16, 1.5]],
        "tee": 2, "cup": 12, "flag": 2,
        "coins": {"arc": 2, "at": [0.3, 0.6]},
        "decor": [{"tree": 1}, {"cloud": [5, 4]}]
    })");
    nlohmann::ordered_json t = BuildTemplate(src);
    EXPECT_EQ(t["name"], "Test");
    nlohmann::ordered_json holder = Child(t, "FieldPartsHolder");
    nlohmann::ordered_json left = holder["children"][0], right = holder["children"][1];
    // The end pieces stand on the join points: vertex 1 of the left one and vertex 0 of the
    // right one are the ground's two ends.
    EXPECT_EQ(left["position"], nlohmann::ordered_json({0.0, 0.0, 0.0}));
    // The vertex is at the origin of the piece, so the position checked just before is also the
    // place of the vertex in the level.
    EXPECT_EQ(VertexAt(left, 1), (Vec2{0, 0}));
    EXPECT_EQ(right["position"], nlohmann::ordered_json({16.0, 1.5, 0.0}));
    EXPECT_EQ(VertexAt(right, 0), (Vec2{0, 0}));
    for (const auto& piece : holder["children"]) {
        float x = piece["position"][0].get<float>();
        // Compares whole JSON values, since left and right are copies and not the elements of the
        // list.
        if (piece != left && piece != right) {
            EXPECT_GT(x, 0);
            EXPECT_LT(x, 16);
        }
    }
    // Taken by value, because the child it comes from is a temporary that is gone after this line.
    auto chain = Child(t, "GroundUp")["components"][0];
    EXPECT_EQ(chain["type"], "ChainCollider2D");
    EXPECT_EQ(chain["points"].front(), nlohmann::ordered_json({0.0, 0.0}));
    EXPECT_EQ(chain["points"].back(), nlohmann::ordered_json({16.0, 1.5}));

    auto hole = Child(t, "Hole");
    auto trigger = Child(hole, "LevelCompleteCollider")["components"][0];
    EXPECT_EQ(trigger["isTrigger"], true);
    auto flag = Child(t, "Flag");
    EXPECT_EQ(flag["components"][0]["type"], "BoxCollider2D");
    // The cup is given only as an x, so its depth of 0.7 is the default; with the flag height of 2
    // that makes 2.7.
    EXPECT_FLOAT_EQ(flag["scale"][1].get<float>(), 2.7f);  // cup depth + flag height
    auto coins = Child(t, "Rewards")["children"];
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[0]["name"], "Coin");
    EXPECT_EQ(coins[1]["name"], "Coin (1)");
    EXPECT_EQ(coins[0]["children"][0]["components"][0]["type"], "TextMesh");
    // The ball spot is at the x of the tee, on the ground, which is still level at height 0 there.
    EXPECT_EQ(Child(t, "BallPos")["position"], nlohmann::ordered_json({2.0, 0.0, 0.0}));
    // Markers: below the cup and the right end, above the flag.
    EXPECT_LT(Child(t, "ButtomObj")["position"][1].get<float>(), 1.5f - 0.7f - 2 + 1e-4f);
    // The ground at the cup is at 1.5 and the flag rises 2 above it, so the marker must be higher
    // than 3.5.
    EXPECT_GT(Child(t, "TopObj")["position"][1].get<float>(), 1.5f + 2);
}

TEST(TemplateWriter, APondFillsItsDipUpToBelowTheLowerShore) {
    // Shores at heights 0 and 0.8; the dip goes down to -1.8.
    LevelSource src = Read(R"({
        "ground": [[0, 0], [4, 0, 0.6], [6, -1.8, 0.6], [10, -1.8, 0.6], [12, 0.8, 0.6], [17, 0.8]],
        "water": [[3, 13]], "tee": 2, "cup": 14.5
    })");
    // Kept in a variable because the references below point into it.
    nlohmann::ordered_json water = Child(BuildTemplate(src), "Water0");
    const auto& components = water["components"];
    EXPECT_EQ(components[1]["material"], "waterMat");
    const auto& vertices = components[0]["mesh"]["vertices"];
    // The extremes start far outside the level, so the first vertex replaces all four.
    float top = -1e9f, bottom = 1e9f, left = 1e9f, right = -1e9f;
    for (const auto& v : vertices) {
        top = std::max(top, v[1].get<float>());
        bottom = std::min(bottom, v[1].get<float>());
        left = std::min(left, v[0].get<float>());
        right = std::max(right, v[0].get<float>());
    }
    // The surface is 0.12 below the lower shore, which is at 0, and not below the higher one at
    // 0.8.
    EXPECT_NEAR(top, -0.12f, 1e-3f);
    EXPECT_NEAR(bottom, -1.8f, 1e-3f);
    // The shores lie on the two slopes, where the ground meets the surface.
    EXPECT_GT(left, 4.0f);
    EXPECT_LT(left, 6.0f);
    // Worked out without the rounding, the surface at -0.12 meets the left slope near x 4.13 and
    // the right one near x 11.29.
    EXPECT_GT(right, 10.0f);
    EXPECT_LT(right, 12.0f);
    EXPECT_EQ(components[0]["mesh"]["triangles"].size() % 3, 0u);
    // A filled shape of n points needs at least n - 2 triangles.
    EXPECT_GE(components[0]["mesh"]["triangles"].size(), 3u * (vertices.size() - 2));
}

TEST(TemplateWriter, BottomShiftsAreDistinctAndSmall) {
    std::vector<float> all;
    for (int i = 0; i < 50; ++i)
        for (SourceKind k : {SourceKind::Hole, SourceKind::Filler})
            all.push_back(BottomShift(k, i));
    // Once sorted, only neighbours need comparing to show that all hundred shifts differ. A
    // hundred values below 0.1 with gaps above 0.0009 leave room for steps of about 0.001.
    std::sort(all.begin(), all.end());
    for (size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i] - all[i - 1], 0.0009f);
    EXPECT_LT(all.back(), 0.1f);
}

TEST(TemplateWriter, ShapesThatCannotBeBuiltAreRefused) {
    struct Case {
        const char* text;
        SourceKind kind;
        const char* problem;
    };
    // Each text passes the reader and fails only when built. The hill of 3 is higher than the arc
    // of 0.5. The tee at 2 needs level ground from 1.6 to 2.4, but the slope begins at 2.2. The
    // last water spans two dips at x 3 and 5, parted by a ridge at 0.5.
    Case cases[] = {
        {R"({"ground": [[0, 0], [4, 0], [6, 3], [8, 0], [14, 0]], "tee": 2, "cup": 11,
             "coins": {"arc": 0.5, "at": [0.5]}})",
         SourceKind::Hole, "the coin arc runs into the ground"},
        {R"({"ground": [[0, 0], [10, 0]], "tee": 2, "cup": 6, "coins": [[4, 0.3]]})",
         SourceKind::Hole, "a coin at x 4 lies in or too near the ground"},
        {R"({"ground": [[0, 0], [8, 0]], "decor": [{"tree": 12}]})", SourceKind::Filler,
         "the Tree at x 12 lies outside the level"},
        {R"({"ground": [[0, 0], [2.2, 0], [2.7, 1], [14, 1]], "tee": 2, "cup": 8})",
         SourceKind::Hole, "flat 0.4 either side of the ball spot"},
        {R"({"ground": [[0, 0], [10, 0]], "water": [2, 6]})", SourceKind::Filler,
         "has no dip below both shores"},
        {R"({"ground": [[0, 0], [2, 0], [3, -1], [4, 0.5], [5, -1], [6, 0], [10, 0]], "water": [2, 6]})",
         SourceKind::Filler, "must fill one dip"},
    };
    for (const Case& c : cases) {
        try {
            BuildTemplate(Read(c.text, c.kind));
            ADD_FAILURE() << "built: " << c.text;
        } catch (const OutlineError& e) {
            // Only the telling part of the message is compared, so the text around it may change.
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pb::levels
