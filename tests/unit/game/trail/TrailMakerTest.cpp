/*
 * Drives a TrailMaker on a headless scene, one component update per object position, and checks
 * the ribbon of quads that results. The fixture's helpers turn the trail's flat vertex and index
 * arrays into facts about one quad: its thickness, its centre and whether its two triangles are
 * drawn. Vertices are stored in the object's space, so the helpers pass them through the current
 * transform before measuring. The tests cover growth, the reset at the vertex limit, shifting of
 * old quads, emission switched off and allocation counts; the last one loads the component from
 * JSON.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MallocCounter.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/trail/TrailComponents.h"
#include "game/trail/TrailMaker.h"
#include "support/CountingNew.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

class TrailMakerTest : public ::testing::Test {
  protected:
    TrailMakerTest() {
        object.AddComponent<MeshFilter>();
        trail = &object.AddComponent<TrailMaker>();
    }

    /// One frame with the object at `p`.
    void FrameAt(Vec3 p) {
        object.transform().SetPosition(p);
        scene.UpdateComponents();
    }
    /// Frames along the x axis from `from` to `to` in steps of `step`.
    void MoveAlongX(float from, float to, float step) {
        // Adding 0.5 rounds to the nearest count, so a quotient such as 199.99 for 10 / 0.05 still
        // gives 200 steps. The loop includes both ends, which makes 201 frames, and each position
        // comes from the index so that rounding errors do not add up.
        int steps = static_cast<int>((to - from) / step + 0.5f);
        for (int i = 0; i <= steps; ++i) FrameAt({from + step * static_cast<float>(i), 0, 0});
    }

    // Uses the object's transform as it is now, so the result is right only for vertices written
    // since the object last moved.
    Vec3 WorldVertex(int i) const {
        return object.transform().TransformPoint(trail->vertices()[static_cast<std::size_t>(i)]);
    }
    /// Thickness of quad q across the path, in world units.
    float Thickness(int q) const {
        // Vertices 4q and 4q + 1 face each other across the path; a collapsed quad has them at the
        // same point and measures 0.
        return Vec3::Distance(WorldVertex(4 * q), WorldVertex(4 * q + 1));
    }
    Vec3 Centre(int q) const {
        return (WorldVertex(4 * q) + WorldVertex(4 * q + 1) + WorldVertex(4 * q + 2) +
                WorldVertex(4 * q + 3)) *
               0.25f;
    }
    bool HasTriangles(int q) const {
        // The two triangles share the edge from v + 1 to v + 2. Quad 10 must hold the indices 40,
        // 41, 42, 42, 41, 43.
        const auto& t = trail->triangles();
        auto i = static_cast<std::size_t>(6 * q);
        int v = 4 * q;
        return t[i] == v && t[i + 1] == v + 1 && t[i + 2] == v + 2 && t[i + 3] == v + 2 &&
               t[i + 4] == v + 1 && t[i + 5] == v + 3;
    }
    bool TrianglesZero(int q) const {
        // Six zero indices make both triangles degenerate on vertex 0, so the quad draws nothing
        // whatever its vertices hold.
        for (int k = 0; k < 6; ++k)
            if (trail->triangles()[static_cast<std::size_t>(6 * q + k)] != 0) return false;
        return true;
    }
    // Clamped at 0 so that a trail just reset measures 0 and HeadQuad gives -1, meaning no quad is
    // in use.
    float MeasuredLength() const { return std::max(trail->spline.Length() - 0.1f, 0.0f); }
    /// Index of the last quad in use.
    int HeadQuad() const { return static_cast<int>(MeasuredLength() * (1.0f / trail->width)) - 1; }

    // The order of these members matters: the scene is built from the engine and the object from
    // the scene, and destruction runs the other way round. The object is a reference into the
    // scene, and the trail pointer does not own the component.
    test::HeadlessEngine eng;
    Scene scene{*eng};
    GameObject& object = scene.CreateObject("Trail");
    TrailMaker* trail = nullptr;
};

TEST_F(TrailMakerTest, RightAfterAResetNothingIsDrawn) {
    FrameAt({3, 4, 0});
    // A reset puts all five control points on the object, so the path has no length and there is
    // nothing to draw.
    ASSERT_EQ(trail->spline.nodes.size(), 5u);
    for (const auto& node : trail->spline.nodes) EXPECT_EQ(node.position, Vec3(3, 4, 0));
    EXPECT_EQ(trail->spline.Length(), 0.0f);
    // 500 quads take 4 vertices and 6 indices each, hence 2000 and 3000 below. The arrays have
    // their full size from the start, and the zero indices keep the unused quads hidden.
    EXPECT_EQ(trail->allocatedNbQuad(), 500);
    EXPECT_EQ(trail->vertices().size(), 2000u);
    EXPECT_EQ(trail->triangles().size(), 3000u);
    for (int index : trail->triangles()) ASSERT_EQ(index, 0);

    const auto& mesh = trail->mesh();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->isDynamic());
    // The filter holds the very same mesh object, not a copy, so what the trail writes is what
    // gets rendered.
    EXPECT_EQ(mesh, object.GetComponent<MeshFilter>()->sharedMesh());
    EXPECT_EQ(mesh->vertexCount(), 2000);
    for (int index : mesh->triangles()) ASSERT_EQ(index, 0);
}

TEST_F(TrailMakerTest, AShortTrailCollapsesItsFirstQuadAndEndsBehindTheObject) {
    MoveAlongX(0, 10, 0.05f);
    // The duplicated first control points make the curve start with a tiny backward loop.
    EXPECT_GT(trail->spline.Length(), 10.0f);
    EXPECT_LT(trail->spline.Length(), 10.1f);
    // A length between 10.0 and 10.1 less 0.1 lies between 9.9 and 10.0, which is 49.5 to 50
    // widths of 0.2. Truncated to 49, less 1, that gives quad 48.
    int head = HeadQuad();
    ASSERT_EQ(head, 48);  // (int)((length - 0.1) / 0.2) - 1
    EXPECT_LT(Centre(head).x, 10.0f - trail->width);

    // Quad 0 is hidden by its shape and not by its indices: the triangles are written but have no
    // thickness.
    EXPECT_NEAR(Thickness(0), 0.0f, 1e-6f);
    EXPECT_TRUE(HasTriangles(0));
    for (int q = 1; q <= head; ++q) {
        ASSERT_NEAR(Thickness(q), trail->height, 1e-4f) << q;
        ASSERT_TRUE(HasTriangles(q)) << q;
        // Centred on the path at its distance from the start.
        Vec3 onPath = trail->spline.FindPositionFromDistance(0.2f * static_cast<float>(q));
        ASSERT_NEAR(Centre(q).x, onPath.x, 1e-4f) << q;
        ASSERT_NEAR(Centre(q).y, 0.0f, 1e-5f) << q;
        // The little loop at the start adds path length without moving forward, so x is compared
        // with the plain distance only after the first quads, and with a wider tolerance.
        if (q > 5) {
            ASSERT_NEAR(Centre(q).x, 0.2f * static_cast<float>(q), 0.05f) << q;
        }
    }
    // Across the path along tangent x normal: (1, 0, 0) x (0, 0, 1) points down.
    EXPECT_NEAR(WorldVertex(4 * 10).y, -0.5f, 1e-4f);
    EXPECT_NEAR(WorldVertex(4 * 10 + 1).y, 0.5f, 1e-4f);
    // Vertices 4q and 4q + 2 lie on the same edge of the ribbon, one quad width apart along the
    // path.
    EXPECT_NEAR(WorldVertex(4 * 10 + 2).x - WorldVertex(4 * 10).x, trail->width, 1e-4f);
    EXPECT_TRUE(TrianglesZero(head + 1));
    // Vertices 40 and 43 are opposite corners of quad 10, so they carry opposite texture corners.
    EXPECT_EQ(trail->uv()[40], Vec2(0, 1));
    EXPECT_EQ(trail->uv()[43], Vec2(1, 0));

    const Mesh& mesh = *trail->mesh();
    // The mesh must receive the arrays of this frame; stale mesh data would pass the checks above,
    // which read only the trail's own arrays.
    EXPECT_EQ(mesh.triangles(), trail->triangles());
    EXPECT_EQ(mesh.vertices(), trail->vertices());
}

TEST_F(TrailMakerTest, OnlyTheLastHundredUnitsAreDrawn) {
    MoveAlongX(0, 130, 0.25f);
    float L = MeasuredLength();
    ASSERT_GT(L, 125.0f);
    int head = HeadQuad();
    int drawn = 0;
    for (int q = 0; q <= head; ++q) {
        float centre = 0.2f * static_cast<float>(q);
        // Older quads are collapsed to zero thickness and the newer ones have full height. Quads
        // within 0.05 of the boundary are left unchecked, since rounding may put them on either
        // side.
        if (centre < L - 100.05f) {
            ASSERT_NEAR(Thickness(q), 0.0f, 1e-6f) << q;
        } else if (centre > L - 99.95f) {
            ASSERT_NEAR(Thickness(q), trail->height, 1e-4f) << q;
        }
        drawn += Thickness(q) > 0.5f;
    }
    // Up to one extra quad is allowed for the boundary: 100 + 0.2 units is at most 501 quads.
    EXPECT_LE(static_cast<float>(drawn) * trail->width, 100.0f + trail->width);
    // Each rebuild covers a window of 505 quads. 500 quads of 0.2 fill the hundred units and five
    // are spare, so at these small steps a quad is collapsed before it drops out of the window and
    // is no longer rewritten.
    EXPECT_EQ(trail->lastStartingQuad(), head + 2 - 505);
}

TEST_F(TrailMakerTest, WithoutEmissionTheRibbonStaysWhereItIs) {
    MoveAlongX(0, 5, 0.05f);
    std::size_t nodes = trail->spline.nodes.size();
    // Four vertices for each quad from 0 to the head. The check that follows makes sure that
    // vertex 40, compared at the end, is in use.
    const int used = 4 * (HeadQuad() + 1);
    ASSERT_GT(used, 4 * 20);
    std::vector<Vec3> world;
    for (int i = 0; i < used; ++i) world.push_back(WorldVertex(i));
    // Copied, because the trail rewrites its own vertices in the frames below.
    std::vector<Vec3> local(trail->vertices().begin(), trail->vertices().begin() + used);

    trail->emit = false;
    // Both moves are far longer than the steps above, yet no control point may be added while
    // emission is off.
    FrameAt({3, 7, 0});
    FrameAt({-20, 2, 0});
    EXPECT_EQ(trail->spline.nodes.size(), nodes);
    for (int i = 0; i < used; ++i) {
        Vec3 now = WorldVertex(i);
        ASSERT_NEAR(now.x, world[static_cast<std::size_t>(i)].x, 1e-4f) << i;
        ASSERT_NEAR(now.y, world[static_cast<std::size_t>(i)].y, 1e-4f) << i;
    }
    // The mesh lives in the object's space, so its local vertices followed the move.
    EXPECT_NE(trail->vertices()[40], local[40]);
}

TEST_F(TrailMakerTest, ResetsAtTheQuadLimit) {
    std::vector<int> sizes{};
    float x = 0;
    bool reset = false;
    for (int frame = 0; frame < 2000 && !reset; ++frame) {
        FrameAt({x, 0, 0});
        // Five units are 25 quads, well below one increment of 200, so no array size can be
        // skipped between two frames.
        x += 5;
        ASSERT_LE(trail->mesh()->vertexCount(), TrailMaker::kMaxVertices);
        if (sizes.empty() || sizes.back() != trail->allocatedNbQuad()) {
            // The arrays shrink only on a reset, so the first smaller size ends the loop.
            reset = !sizes.empty() && trail->allocatedNbQuad() < sizes.back();
            sizes.push_back(trail->allocatedNbQuad());
        }
    }
    ASSERT_TRUE(reset);
    std::vector<int> expected;
    // 16100 quads need 64400 vertices. Another 200 quads would need 65200, past the limit of
    // 65000, so the next size is 500 again.
    for (int n = 500; n <= 16100; n += 200) expected.push_back(n);
    expected.push_back(500);
    EXPECT_EQ(sizes, expected);

    // The trail starts again at the object, with nothing drawn.
    Vec3 at = object.transform().position();
    EXPECT_EQ(trail->spline.nodes.size(), 5u);
    for (const auto& node : trail->spline.nodes) EXPECT_EQ(node.position, at);
    EXPECT_EQ(trail->maxInstanciedTriCount(), 0);
    for (int index : trail->triangles()) ASSERT_EQ(index, 0);
    EXPECT_EQ(trail->mesh()->vertexCount(), 2000);
}

TEST_F(TrailMakerTest, AJumpLongerThanOneIncrementGrowsTheArraysToFit) {
    FrameAt({0, 0, 0});
    FrameAt({250, 0, 0});
    // One quad more than those in use, because the quad after the head must exist to be zeroed.
    int needed = HeadQuad() + 2;
    ASSERT_GT(needed, 500 + 200);
    // Adding 199 before the integer division rounds up. A need of 1250 gives (750 + 199) / 200 = 4
    // increments, so 1300 quads.
    int expected = 500 + (needed - 500 + 199) / 200 * 200;  // whole increments of 200
    EXPECT_EQ(trail->allocatedNbQuad(), expected);
    EXPECT_EQ(trail->vertices().size(), static_cast<std::size_t>(expected) * 4);
    EXPECT_TRUE(HasTriangles(needed - 2));
    EXPECT_NEAR(Thickness(needed - 2), trail->height, 1e-4f);
    EXPECT_TRUE(TrianglesZero(needed - 1));

    // A single frame past the vertex limit resets instead.
    FrameAt({5000, 0, 0});
    // 5000 units would take about 25000 quads, or 100000 vertices, so growing is not possible.
    EXPECT_EQ(trail->allocatedNbQuad(), 500);
    EXPECT_EQ(trail->spline.nodes.size(), 5u);
    EXPECT_EQ(trail->spline.nodes.front().position, Vec3(5000, 0, 0));
}

TEST_F(TrailMakerTest, QuadsBeyondAShorterTrailAreHiddenByZeroedTriangles) {
    // Creep forward until the trail gains a quad while the object is well ahead of the last
    // frozen control point, so that stepping back shortens the path.
    float x = 0;
    FrameAt({x, 0, 0});
    int before = HeadQuad();
    for (int i = 0; i < 2000; ++i) {
        x += 0.01f;
        FrameAt({x, 0, 0});
        const auto& nodes = trail->spline.nodes;
        // The third control point from the end is the last frozen one.
        float ahead = x - nodes[nodes.size() - 3].position.x;
        // Stops on the very frame that gained a quad, when the length is at most one 0.01 step
        // past the boundary.
        if (HeadQuad() > before && before > 5 && ahead > 0.05f) break;
        before = HeadQuad();
    }
    int longHead = HeadQuad();
    ASSERT_GT(longHead, 5);
    ASSERT_TRUE(HasTriangles(longHead));
    Vec3 staleVertex = trail->vertices()[static_cast<std::size_t>(4 * longHead)];

    // Going back 0.03 undoes more than that last step, and with a lead above 0.05 the object still
    // stays ahead of the frozen point.
    FrameAt({x - 0.03f, 0, 0});
    ASSERT_EQ(HeadQuad(), longHead - 1);
    // Despite its name this counts indices, six per quad, and it still covers the longer trail
    // after the step back.
    EXPECT_EQ(trail->maxInstanciedTriCount(), 6 * (longHead + 1));
    EXPECT_TRUE(TrianglesZero(longHead));
    EXPECT_TRUE(HasTriangles(longHead - 1));
    // The stale quad's vertices are still there; only its triangles are gone.
    EXPECT_EQ(trail->vertices()[static_cast<std::size_t>(4 * longHead)], staleVertex);
}

TEST_F(TrailMakerTest, ShiftModeDropsOldQuadsInsteadOfGrowing) {
    trail->advancedParameters.shiftMeshData = true;
    MoveAlongX(0, 300, 0.25f);
    EXPECT_GT(trail->quadOffset(), 0);
    // 300 units would be about 1500 quads; shifting keeps the arrays within one increment of the
    // first 500.
    EXPECT_LE(trail->allocatedNbQuad(), 700);
    float L = MeasuredLength();
    // The head as an index into the arrays. Array quad q stands for quad quadOffset + q counted
    // from the start of the path, which is why the centre below adds the offset.
    int used = static_cast<int>(L * (1.0f / trail->width)) - trail->quadOffset() - 1;
    ASSERT_GT(used, 0);
    // Quads before lastStartingQuad keep the local vertices of their last rebuild.
    for (int q = trail->lastStartingQuad(); q <= used; ++q) {
        float centre = trail->width * static_cast<float>(trail->quadOffset() + q);
        ASSERT_NEAR(Centre(q).x, centre, 0.05f) << q;
        ASSERT_TRUE(HasTriangles(q)) << q;
        if (centre > L - 99.95f) {
            ASSERT_NEAR(Thickness(q), trail->height, 1e-4f) << q;
        }
    }
    EXPECT_TRUE(TrianglesZero(used + 1));
}

TEST_F(TrailMakerTest, SteadyFramesDoNotAllocate) {
    MoveAlongX(0, 150, 0.25f);
    // Back and forth within the emission distance: no new control point, a full rebuild of
    // the last 505 quads every frame.
    FrameAt({150.05f, 0, 0});
    // Counting starts after one frame at the far end, so growth during the approach is not
    // included.
    long long before = test::AllocationCount();
    for (int i = 0; i < 20; ++i) FrameAt({150.0f + 0.04f * static_cast<float>(i % 2), 0, 0});
    trail->emit = false;
    for (int i = 0; i < 20; ++i) FrameAt({150.0f + static_cast<float>(i), 3, 0});
    EXPECT_EQ(test::AllocationCount(), before);
}

TEST_F(TrailMakerTest, EmittingAllocatesNothingUntilTheMeshGrows) {
    // Spans of an emitting flight, a new control point every frame: within the quads the mesh
    // holds, not one allocator call; the span where the mesh grows allocates (the counter
    // sees it), and leaves room for the points of the longer path it holds.
    struct Span {
        float from, to;
        int quads;  // the mesh's quads at the end of the span
        bool grows;
    };
    // Takes the allocations of the first frame out of the counted spans.
    FrameAt({0, 0, 0});
    // 95 units need about 475 quads, which fit in 500; 101 units need about 505 and force 700; 135
    // units need about 675 and fit again.
    for (const Span& span : {Span{0.25f, 95, 500, false}, Span{95.25f, 101, 700, true},
                             Span{101.25f, 135, 700, false}}) {
        const std::size_t nodesBefore = trail->spline.nodes.size();
        alloc::ThreadScope scope;
        MoveAlongX(span.from, span.to, 0.25f);
        // Read before the checks below, whose messages may allocate themselves.
        const long long calls = scope.count();
        if (span.grows) {
            EXPECT_GT(calls, 0) << span.from << ".." << span.to;
        } else {
            EXPECT_EQ(calls, 0) << span.from << ".." << span.to;
        }
        EXPECT_EQ(trail->allocatedNbQuad(), span.quads) << span.from;
        // The shortest span runs 24 frames, so more than 20 new points shows that the trail was
        // emitting all along.
        EXPECT_GT(trail->spline.nodes.size(), nodesBefore + 20) << span.from;
    }
}

TEST_F(TrailMakerTest, FadeMultiplier) {
    // The values fit a ramp of five units at both ends: 2.5 / 5 = 0.5 near the start and (50 - 49)
    // / 5 = 0.2 near the end. On a path of 200 the ramp begins at 200 - 100 = 100, where the drawn
    // part starts.
    EXPECT_EQ(TrailMaker::FadeMultiplier(0, 50), 0.0f);
    EXPECT_NEAR(TrailMaker::FadeMultiplier(2.5f, 50), 0.5f, 1e-6f);
    EXPECT_EQ(TrailMaker::FadeMultiplier(25, 50), 1.0f);
    EXPECT_NEAR(TrailMaker::FadeMultiplier(49, 50), 0.2f, 1e-5f);
    EXPECT_EQ(TrailMaker::FadeMultiplier(50, 50), 0.0f);
    EXPECT_EQ(TrailMaker::FadeMultiplier(100, 200), 0.0f);
    EXPECT_GT(TrailMaker::FadeMultiplier(100.1f, 200), 0.0f);
}

TEST(TrailComponents, LoadsFieldsAndRejectsBadOnes) {
    test::HeadlessEngine eng;
    ComponentRegistry registry;
    RegisterTrailComponents(registry);
    PrefabLoader loader(*eng, registry);
    auto obj = loader.LoadPrefab(
        R"({"name":"T","components":[{"type":"TrailMaker","emit":false,"width":0.5,"height":2,
            "advancedParameters":{"baseNbQuad":100,"nbQuadIncrement":50,"shiftMeshData":true}}]})",
        "t.json");
    auto* trail = obj->GetComponent<TrailMaker>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->emit);
    EXPECT_EQ(trail->width, 0.5f);
    EXPECT_EQ(trail->height, 2.0f);
    EXPECT_EQ(trail->advancedParameters.baseNbQuad, 100);
    EXPECT_EQ(trail->advancedParameters.nbQuadIncrement, 50);
    // Not given in the JSON, so a partly filled advancedParameters object must keep the defaults
    // of its other fields.
    EXPECT_EQ(trail->advancedParameters.nbSegmentToParametrize, 3);
    EXPECT_TRUE(trail->advancedParameters.shiftMeshData);

    // Each fragment is pasted into a TrailMaker entry and must fail with exactly the expected
    // message: file, JSON path, then the rule. 20000 quads would need 80000 vertices.
    struct Case {
        const char* fields;
        const char* expected;
    } cases[] = {
        {R"("width":0)", "t.json: /components/0/width: must be above 0"},
        {R"("advancedParameters":{"nbQuadIncrement":0})",
         "t.json: /components/0/advancedParameters/nbQuadIncrement: must be at least 1"},
        {R"("advancedParameters":{"baseNbQuad":20000})",
         "t.json: /components/0/advancedParameters/baseNbQuad: must keep the mesh within 65000 "
         "vertices"},
        {R"("colour":1)", "t.json: /components/0/colour: unknown field"},
    };
    for (const Case& c : cases) {
        std::string json =
            std::string(R"({"name":"T","components":[{"type":"TrailMaker",)") + c.fields + "}]}";
        try {
            loader.LoadPrefab(json, "t.json");
            ADD_FAILURE() << "accepted " << c.fields;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

}  // namespace
}  // namespace pb
