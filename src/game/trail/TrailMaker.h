#pragma once
// Draws a flat ribbon behind its moving object (the ball's trail): while it emits it lays
// spline control points along the object's path, and every frame it rebuilds the tail end of
// a mesh of quads placed at equal distances along that spline. Older quads collapse and are
// no longer rebuilt, so the cost per frame stays bounded however long the path grows.

#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/trail/Spline.h"

namespace pb {

class Mesh;

/// Needs a MeshFilter on its object (and a MeshRenderer to be seen); it takes that holder's
/// own mesh. Vertices are in the object's local space.
class TrailMaker : public Component, public Updatable {
    PB_COMPONENT(TrailMaker)
  public:
    static constexpr int NbVertexPerQuad = 4;
    static constexpr int NbTriIndexPerQuad = 6;
    /// The mesh never holds more vertices than this; the growth step past it resets the trail.
    static constexpr int kMaxVertices = 65000;
    /// Only this much of the path behind the head is drawn at full thickness.
    static constexpr float kVisibleLength = 100.0f;
    /// Control points the spline keeps room for at most (a very wide quad setting would
    /// otherwise reserve a huge path).
    static constexpr int kMaxReservedNodes = 8192;

    struct AdvancedParameters {
        /// Quads allocated at reset.
        int baseNbQuad = 500;
        /// Quads added each time the arrays are too small.
        int nbQuadIncrement = 200;
        /// Spline segments re-measured each frame, counted from the end; 0: all.
        int nbSegmentToParametrize = 3;
        /// Length behind the head whose quads are rebuilt each frame; 0: kVisibleLength.
        float lengthToRedraw = 0;
        /// Drop the quads that are no longer rebuilt from the front of the arrays instead of
        /// only growing them.
        bool shiftMeshData = false;
    };

    TrailMaker() = default;
    TrailMaker(const TrailMaker& other);

    /// While true the trail follows its object and grows.
    bool emit = true;
    /// Length of one quad along the path and the spacing of quads; above 0.
    float width = 0.2f;
    /// Thickness of the ribbon across the path.
    float height = 1.0f;
    AdvancedParameters advancedParameters;
    Spline spline;

    /// Restarts the trail at the object's current position.
    void Clear() { Init(); }
    /// The frame step: follows the object while emitting, then rebuilds the mesh.
    void Update() override;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int allocatedNbQuad() const { return allocatedNbQuad_; }
    int lastStartingQuad() const { return lastStartingQuad_; }
    int quadOffset() const { return quadOffset_; }
    int maxInstanciedTriCount() const { return maxInstanciedTriCount_; }
    /// The direction the ribbon faces; (0, 0, 0) at reset means "from the main camera".
    Vec3 normal() const { return normal_; }
    void SetNormal(Vec3 normal) { normal_ = normal; }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    /// 1 inside the last kVisibleLength of `length`, ramping over 5 units at both ends.
    static float FadeMultiplier(float distance, float length);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Init();
    /// Room in the spline for the control points of the longest path the mesh can hold.
    void ReserveNodes();
    void RenderMesh();
    /// Grows the arrays so that they hold `nbQuad` quads, by whole increments; resets the
    /// trail instead when that would pass kMaxVertices.
    void Reallocate(int nbQuad);
    /// Quads needed this frame for path length `L` (one more than the quads drawn).
    int NeededQuads(float L) const;

    Vec3 normal_{0, 0, 1};
    float emissionDistance_ = 0.1f;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vec2> uv_;
    int maxInstanciedTriCount_ = 0;
    std::shared_ptr<Mesh> mesh_;
    int allocatedNbQuad_ = 0;
    int lastStartingQuad_ = 0;
    int quadOffset_ = 0;
    bool started_ = false;
};

}  // namespace pb
