/*
 * Samples the spline at steps of one quad width and writes a quad for each step into arrays that
 * are handed to the mesh. Update runs Init on the first frame, moves the spline's free end to the
 * object while emitting, then calls RenderMesh. RenderMesh measures the spline, asks Reallocate
 * for room when needed and rebuilds quads from lastStartingQuad_ on. Array index q stands for path
 * quad quadOffset_ + q, so those two counters must change together.
 */
#include "game/trail/TrailMaker.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace pb {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// In the order RenderMesh writes the corners: u runs along the path and v across it, so each quad
// shows the full texture.
constexpr Vec2 kQuadUV[TrailMaker::NbVertexPerQuad] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
}  // namespace

// Copies the settings only. Mesh, spline, arrays and started_ stay at their defaults, so the copy
// runs its own Init and takes the mesh of its own object.
TrailMaker::TrailMaker(const TrailMaker& other)
    : Component(other),
      Updatable(other),
      emit(other.emit),
      width(other.width),
      height(other.height),
      advancedParameters(other.advancedParameters),
      normal_(other.normal_),
      emissionDistance_(other.emissionDistance_) {}

void TrailMaker::OnEnable() { scene()->AddUpdatable(this); }

void TrailMaker::OnDisable() { scene()->RemoveUpdatable(this); }

void TrailMaker::Init() {
    // The mesh is looked up once and kept across resets. Without one the arrays are still built,
    // but not handed on.
    if (!mesh_) {
        if (auto* filter = gameObject().GetComponent<MeshFilter>()) {
            mesh_ = filter->mesh();
        } else if (Scene* s = scene()) {
            s->engine().log().Error("TrailMaker on \"" + gameObject().Path() +
                                    "\" has no MeshFilter; the trail is not drawn");
        }
    }
    if (mesh_) mesh_->MarkDynamic();

    const int base = std::max(1, advancedParameters.baseNbQuad);
    maxInstanciedTriCount_ = 0;
    allocatedNbQuad_ = base;
    lastStartingQuad_ = 0;
    quadOffset_ = 0;
    // assign() keeps the storage of a longer earlier trail, so a reset allocates nothing.
    vertices_.assign(static_cast<std::size_t>(base * NbVertexPerQuad), Vec3{});
    uv_.assign(static_cast<std::size_t>(base * NbVertexPerQuad), Vec2{});
    triangles_.assign(static_cast<std::size_t>(base * NbTriIndexPerQuad), 0);

    Vec3 position = transform().position();
    // The direction found is stored, so later resets keep it instead of asking the camera again. A
    // camera at (0, 0, -10) and a trail starting at the origin give (0, 0, 1).
    if (normal_ == Vec3{}) {
        if (Scene* s = scene()) {
            if (Camera* camera = Camera::main(*s))
                normal_ = (position - camera->transform().position()).Normalized();
        }
    }

    spline.Clear();
    ReserveNodes();
    // Five equal points make two segments of zero length. Update moves the last two with the
    // object; the first three stay at the start.
    for (int i = 0; i < 5; ++i) spline.nodes.emplace_back(position);
}

void TrailMaker::ReserveNodes() {
    // Fixed control points lie more than the emission distance apart, so a path the mesh's
    // quads can cover has at most this many: emitting then adds points without allocating
    // until the mesh itself has to grow.
    const double length =
        static_cast<double>(allocatedNbQuad_ + quadOffset_ + 1) * static_cast<double>(width);
    // With 500 quads of width 0.2 and no offset, 501 * 0.2 / 0.1 + 8 asks for 1010 nodes.
    const auto wanted = static_cast<std::size_t>(
        std::min(length / emissionDistance_ + 8, static_cast<double>(kMaxReservedNodes)));
    if (spline.nodes.capacity() < wanted) spline.nodes.reserve(wanted);
}

void TrailMaker::Update() {
    if (!started_) {
        started_ = true;
        Init();
    }
    if (emit && spline.nodes.size() >= Spline::MinimumKnotNb) {
        Vec3 p = transform().position();
        auto& nodes = spline.nodes;
        const std::size_t count = nodes.size();
        // The last segment ends at the second-last node, so moving both keeps the curve's end on
        // the object.
        nodes[count - 1].position = p;
        nodes[count - 2].position = p;
        // Once the object is far enough from both fixed points, a new node is added; the
        // second-last one then becomes fixed at this position, and the two after it follow the
        // object.
        if (Vec3::Distance(nodes[count - 3].position, p) > emissionDistance_ &&
            Vec3::Distance(nodes[count - 4].position, p) > emissionDistance_) {
            nodes.emplace_back(p);
        }
    }
    RenderMesh();
}

int TrailMaker::NeededQuads(float L) const {
    // With width 0.5, path length 10.2 and no offset: 20 + 1 = 21, of which 20 are drawn.
    return static_cast<int>(L * (1.0f / width)) - quadOffset_ + 1;
}

void TrailMaker::RenderMesh() {
    const AdvancedParameters& ap = advancedParameters;
    if (ap.nbSegmentToParametrize != 0) {
        // Moving the two free nodes and appending one alters at most the last three segments,
        // which the default of 3 covers; earlier ones keep valid distances. A negative start is
        // clamped by Parametrize.
        spline.Parametrize(spline.NbSegments() - ap.nbSegmentToParametrize,
                           spline.NbSegments() - 1);
    } else {
        spline.Parametrize();
    }

    float L = std::max(spline.Length() - 0.1f, 0.0f);
    int n = NeededQuads(L);
    if (allocatedNbQuad_ < n) {
        Reallocate(n);
        // Reallocate may have shifted the offset or restarted the spline, so both values are
        // computed again. After a restart the length is 0 and n is 1, which draws no quad.
        L = std::max(spline.Length() - 0.1f, 0.0f);
        n = NeededQuads(L);
    }
    maxInstanciedTriCount_ = std::max(maxInstanciedTriCount_, NbTriIndexPerQuad * (n - 1));

    const Transform& trans = transform();
    int q = lastStartingQuad_;
    // Distance along the whole path, including quads dropped from the arrays: width 0.5, offset 20
    // and q 30 give 25.
    float c = width * static_cast<float>(quadOffset_) + width * static_cast<float>(q);
    Spline::Marker marker;
    spline.PlaceMarker(marker, c);
    Vec3 P = spline.GetPosition(marker);
    Vec3 T = spline.GetTangent(marker);
    Vec3 B = Spline::CalcBinormal(T, normal_);
    // Each quad's end sample becomes the next quad's start, so the marker only moves forward and
    // the spline is sampled once per step.
    while (q <= n - 2) {
        spline.MoveMarker(marker, c + width);
        Vec3 nextP = spline.GetPosition(marker);
        Vec3 nextT = spline.GetTangent(marker);
        Vec3 nextB = Spline::CalcBinormal(nextT, normal_);

        // The multiplier only decides between full thickness and none. At zero both long edges
        // coincide and the quad covers no area.
        float h = FadeMultiplier(c, L) > 0 ? height * 0.5f : 0.0f;
        Vec3 D = P - 0.5f * width * T;
        auto v = static_cast<std::size_t>(q * NbVertexPerQuad);
        vertices_[v] = trans.InverseTransformPoint(D + h * B);
        vertices_[v + 1] = trans.InverseTransformPoint(D - h * B);
        vertices_[v + 2] = trans.InverseTransformPoint(D + width * T + h * B);
        vertices_[v + 3] = trans.InverseTransformPoint(D + width * T - h * B);
        for (int k = 0; k < NbVertexPerQuad; ++k) uv_[v + static_cast<std::size_t>(k)] = kQuadUV[k];

        auto t = static_cast<std::size_t>(q * NbTriIndexPerQuad);
        int first = q * NbVertexPerQuad;
        // Two triangles sharing the edge between corners 1 and 2; for q = 2 they are 8, 9, 10 and
        // 10, 9, 11.
        triangles_[t] = first;
        triangles_[t + 1] = first + 1;
        triangles_[t + 2] = first + 2;
        triangles_[t + 3] = first + 2;
        triangles_[t + 4] = first + 1;
        triangles_[t + 5] = first + 3;

        P = nextP;
        T = nextT;
        B = nextB;
        c += width;
        ++q;
    }

    // Quads of an earlier, longer trail draw nothing.
    for (int i = std::max(0, NbTriIndexPerQuad * (n - 1)); i < maxInstanciedTriCount_; ++i)
        triangles_[static_cast<std::size_t>(i)] = 0;

    float g = ap.lengthToRedraw != 0 ? ap.lengthToRedraw / width : kVisibleLength / width;
    // With width 0.5, the default redraw length and n = 300, the next frame starts at 300 - 200 -
    // 5 = 95. The margin of five means the quads skipped from then on are already beyond the
    // visible length and were collapsed.
    lastStartingQuad_ = std::max(0, n - static_cast<int>(g) - 5);

    if (mesh_) {
        mesh_->Clear();
        mesh_->SetVertices(vertices_);
        mesh_->SetUV(uv_);
        mesh_->SetTriangles(triangles_);
    }
}

void TrailMaker::Reallocate(int nbQuad) {
    if (advancedParameters.shiftMeshData && lastStartingQuad_ > 0) {
        // Every kept quad is rebuilt this frame, so nothing needs moving in the arrays.
        quadOffset_ += lastStartingQuad_;
        nbQuad -= lastStartingQuad_;
        lastStartingQuad_ = 0;
    }
    if (allocatedNbQuad_ >= nbQuad) {
        ReserveNodes();
        return;
    }

    // Whole increments, as many as this frame needs: a fast object can outrun one step.
    const int increment = std::max(1, advancedParameters.nbQuadIncrement);
    // Rounded up to whole increments: 250 missing quads with an increment of 200 take 2 steps,
    // adding 400.
    const long long missing = static_cast<long long>(nbQuad) - allocatedNbQuad_;
    const long long steps = (missing + increment - 1) / increment;
    const long long newSize = allocatedNbQuad_ + steps * increment;
    // From 500 quads in steps of 200, 16100 still fits; the next step to 16300 would need 65200
    // vertices, so the trail restarts at the object.
    if (newSize * NbVertexPerQuad > kMaxVertices) {
        Init();
        return;
    }
    allocatedNbQuad_ = static_cast<int>(newSize);
    // resize keeps the existing quads, which matters because those before lastStartingQuad_ are
    // not written again.
    vertices_.resize(static_cast<std::size_t>(newSize * NbVertexPerQuad));
    uv_.resize(static_cast<std::size_t>(newSize * NbVertexPerQuad));
    triangles_.resize(static_cast<std::size_t>(newSize * NbTriIndexPerQuad));
    ReserveNodes();
}

float TrailMaker::FadeMultiplier(float distance, float length) {
    // For length 120 the visible part starts at 20: distance 22 gives 0.4, 118 also gives 0.4, and
    // 10 gives 0.
    return std::min(Clamp01((distance - std::max(length - kVisibleLength, 0.0f)) / 5.0f),
                    Clamp01((length - distance) / 5.0f));
}

}  // namespace pb
