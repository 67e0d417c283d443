/*
 * Replaces the picture on a camera's child mesh with one drawn from its layers file at the size it
 * covers on screen. Update watches what the drawing depends on; a change drops the old drawing and
 * job, brings the mesh back and lets Start set up a new job. Later updates advance that job until
 * Show turns its result into a texture on a quad and disables the mesh renderer, after which Draw
 * submits the quad. The mesh stays visible whenever there is no drawing.
 */
#include "engine/render/VectorBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"

namespace pb {
namespace {

/// Browser builds draw on the main thread, this long a frame.
constexpr double kSliceMilliseconds = 4.0;

}  // namespace

// Textures are compared by ownership rather than by address, so a new texture that lands where a
// freed one was still counts as a change. The numbers are compared exactly: the slightest move or
// resize makes a new drawing.
bool VectorBackdrop::View::Same(const View& o) const {
    return !source.owner_before(o.source) && !o.source.owner_before(source) &&
           !source.expired() == !o.source.expired() && pixelWidth == o.pixelWidth &&
           pixelHeight == o.pixelHeight && size == o.size && aspect == o.aspect &&
           position == o.position && scale == o.scale;
}

VectorBackdrop::~VectorBackdrop() = default;

void VectorBackdrop::OnEnable() {
    Renderer::OnEnable();
    if (MeshRenderer* mesh = PictureRenderer()) SetSortingOrder(mesh->sortingOrder());
    // Makes the next Update start afresh even if the view is the same as before disabling, since
    // OnDisable dropped the job and the drawing.
    observed_ = false;
    scene()->AddUpdatable(this);
}

void VectorBackdrop::OnDisable() {
    scene()->RemoveUpdatable(this);
    job_.reset();
    Hide();
    Renderer::OnDisable();
}

Camera* VectorBackdrop::ParentCamera() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<Camera>() : nullptr;
}

MeshRenderer* VectorBackdrop::PictureRenderer() const {
    return gameObject().GetComponent<MeshRenderer>();
}

// Update would repeat the same problem each time it runs, so only the first is logged. The flag is
// shared by all the callers: a different problem later on stays silent.
void VectorBackdrop::Warn(const std::string& problem) {
    if (!warned_)
        scene()->engine().log().Warning(gameObject().Path() + ": VectorBackdrop " + problem);
    warned_ = true;
}

VectorBackdrop::View VectorBackdrop::Observe(Camera& camera, MeshRenderer& mesh) const {
    View v;
    if (mesh.sharedMaterial()) v.source = mesh.sharedMaterial()->mainTexture();
    v.pixelWidth = camera.pixelWidth();
    v.pixelHeight = camera.pixelHeight();
    v.size = camera.orthographicSize();
    v.aspect = camera.aspect();
    v.position = transform().localPosition();
    v.scale = transform().localScale();
    return v;
}

void VectorBackdrop::Update() {
    Camera* camera = ParentCamera();
    MeshRenderer* mesh = PictureRenderer();
    if (!camera) return Warn("needs to be on a child of a camera");
    if (!mesh) return Warn("needs a MeshRenderer beside it");

    // The job is advanced before the view is compared. If it finishes in the same update as a
    // change, Show runs first and Hide below takes the outdated drawing away again.
    if (job_) {
        // Set by Start in headless runs: this update then blocks on the job instead of polling it.
        if (waitNextFrame_) job_->Wait();
        waitNextFrame_ = false;
        job_->Advance(kSliceMilliseconds);
        if (job_->done()) Show();
    }
    View now = Observe(*camera, *mesh);
    if (observed_ && now.Same(view_)) return;
    // The texture, the screen or the object's fit changed: what was drawn no longer fits.
    view_ = std::move(now);
    // The view is recorded before Start, so a Start that gives up is not tried again until
    // something in the view changes.
    observed_ = true;
    job_.reset();
    Hide();
    if (auto source = view_.source.lock()) Start(*camera, source);
}

void VectorBackdrop::Start(Camera& camera, const std::shared_ptr<Texture>& source) {
    const std::string& name = source->name();
    // A refused name has no layers file or failed to draw; skipping it here saves looking for the
    // file at each change of view.
    if (name.empty() || std::find(refused_.begin(), refused_.end(), name) != refused_.end()) return;
    Engine& engine = scene()->engine();
    const auto path = engine.resources().FindFile(name + ".layers", {".json"});
    if (!path) {
        // Not every picture has layers: it simply shows as it is.
        refused_.push_back(name);
        return;
    }
    auto* filter = gameObject().GetComponent<MeshFilter>();
    const pb::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh || mesh->vertexCount() == 0 || mesh->uv().size() != mesh->vertices().size())
        return Warn("needs a MeshFilter with a mesh and its uv");

    // The picture's uv along the mesh, taken as linear between its extreme vertices.
    const auto& vertices = mesh->vertices();
    // The size check above lets a vertex index be used for its uv too.
    const auto& uv = mesh->uv();
    std::size_t left = 0, right = 0, low = 0, high = 0;
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        if (vertices[i].x < vertices[left].x) left = i;
        if (vertices[i].x > vertices[right].x) right = i;
        if (vertices[i].y < vertices[low].y) low = i;
        if (vertices[i].y > vertices[high].y) high = i;
    }
    const float mx0 = vertices[left].x, mx1 = vertices[right].x;
    const float my0 = vertices[low].y, my1 = vertices[high].y;
    const float u0 = uv[left].x, u1 = uv[right].x, v0 = uv[low].y, v1 = uv[high].y;
    // uAt and vAt below divide by the mesh's width and height, so a flat mesh has to stop here.
    if (!(mx1 > mx0 && my1 > my0 && u1 != u0 && v1 != v0))
        return Warn("needs a mesh whose uv spans its width and height");

    // The camera's view in the object's space (the object is a child of the camera).
    const Vec3 p = transform().localPosition(), s = transform().localScale();
    if (s.x == 0 || s.y == 0) return;
    const float halfHeight = camera.orthographicSize(), halfWidth = halfHeight * camera.aspect();
    // Undoes the object's offset and scale. With a half width of 10, p.x 1 and s.x 20, the view
    // runs from (-10 - 1) / 20 = -0.55 to (10 - 1) / 20 = 0.45.
    float x0 = (-halfWidth - p.x) / s.x, x1 = (halfWidth - p.x) / s.x;
    float y0 = (-halfHeight - p.y) / s.y, y1 = (halfHeight - p.y) / s.y;
    // A negative scale turns the ends round.
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Measured before clipping, because this is the span that the camera's full pixel size covers.
    const float viewWidth = x1 - x0, viewHeight = y1 - y0;
    // Only the part the mesh covers.
    x0 = std::max(x0, mx0);
    x1 = std::min(x1, mx1);
    y0 = std::max(y0, my0);
    y1 = std::min(y1, my1);
    // The mesh lies wholly outside the view, so there is nothing to draw.
    if (!(x1 > x0 && y1 > y0)) return;
    auto uAt = [&](float x) { return u0 + (x - mx0) / (mx1 - mx0) * (u1 - u0); };
    // v grows upwards but the part's y grows downwards: v from 0.2 to 0.9 becomes y from 0.1 to
    // 0.8.
    auto vAt = [&](float y) { return v0 + (y - my0) / (my1 - my0) * (v1 - v0); };
    // Picture fractions: x from the left; y from the top, where v is 1.
    VectorRegion part{std::min(uAt(x0), uAt(x1)), 1 - std::max(vAt(y0), vAt(y1)),
                      std::max(uAt(x0), uAt(x1)), 1 - std::min(vAt(y0), vAt(y1))};
    if (part.x0 < 0 || part.y0 < 0 || part.x1 > 1 || part.y1 > 1)
        return Warn("needs a mesh whose uv lies within 0 to 1");

    // The clipped part gets its share of the screen's pixels: half the view's width on a 1920
    // pixel wide camera gives 960.
    float w = static_cast<float>(camera.pixelWidth()) * (x1 - x0) / viewWidth;
    float h = static_cast<float>(camera.pixelHeight()) * (y1 - y0) / viewHeight;
    // One factor for both sides keeps the proportions, and it never enlarges. A longer side of
    // twice kMaxSide gives 0.5 and halves both.
    const float fit = std::min(1.0f, static_cast<float>(kMaxSide) / std::max(w, h));
    // A very thin strip could round to 0 pixels, hence the lower limit of 1.
    const int width = std::max(1, static_cast<int>(std::lround(w * fit)));
    const int height = std::max(1, static_cast<int>(std::lround(h * fit)));
    // Kept in the object's space until Show, which may run several updates later, builds the quad
    // from it.
    jobQuad_[0] = x0;
    jobQuad_[1] = y0;
    jobQuad_[2] = x1;
    jobQuad_[3] = y1;
    jobName_ = name;
    job_ = std::make_unique<VectorDrawJob>(*path, part, width, height);
    waitNextFrame_ = engine.options().headless;
}

void VectorBackdrop::Show() {
    VectorDrawJob::Result result = job_->Take();
    job_.reset();
    Engine& engine = scene()->engine();
    // The mesh is still enabled at this point, so a failure only needs the name refused to keep
    // later views from trying again.
    if (result.image.empty()) {
        engine.log().Error(result.error + " (the backdrop stays as its picture " + jobName_ + ")");
        refused_.push_back(jobName_);
        return;
    }
    lastMilliseconds_ = result.milliseconds;
    char line[160];
    std::snprintf(line, sizeof line, "%s drawn from its layers at %dx%d in %.0f ms",
                  jobName_.c_str(), result.image.width, result.image.height, result.milliseconds);
    engine.log().Debug(line);
    drawing_ = std::make_shared<Texture>(std::move(result.image), jobName_ + ".layers");
    const float x0 = jobQuad_[0], y0 = jobQuad_[1], x1 = jobQuad_[2], y1 = jobQuad_[3];
    const Vec3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    // The corners go round from the bottom left, with v 1 at the top; the two triangles share the
    // diagonal from corner 0 to corner 2.
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    quad_.SetVertices(corners);
    quad_.SetUV(uv);
    quad_.SetTriangles(triangles);
    // hidMesh_ is set only if the renderer was enabled, so Hide does not switch on one that was
    // already off.
    if (MeshRenderer* mesh = PictureRenderer(); mesh && mesh->enabled()) {
        mesh->SetEnabled(false);
        hidMesh_ = true;
    }
    ++shown_;
}

// Can be called repeatedly or with nothing shown: the flag is cleared before the mesh is enabled
// again.
void VectorBackdrop::Hide() {
    drawing_.reset();
    if (!hidMesh_) return;
    hidMesh_ = false;
    if (MeshRenderer* mesh = PictureRenderer()) mesh->SetEnabled(true);
}

// Blocks until the current job is over. It starts none itself, so an Update must have seen the
// view first.
void VectorBackdrop::FinishDrawing() {
    if (!job_) return;
    job_->Wait();
    waitNextFrame_ = false;
    if (job_->done()) Show();
}

void VectorBackdrop::Draw(DrawBatch& batch, TextRenderer&) {
    if (!drawing_) return;
    MeshRenderer* mesh = PictureRenderer();
    // The tint is read at each draw from the hidden mesh's material, so a colour change shows at
    // once without a new drawing.
    const Color tint =
        mesh && mesh->sharedMaterial() ? mesh->sharedMaterial()->color() : Color::White();
    batch.AddMesh(batch.MappingOf(transform()), quad_, drawing_.get(), tint);
}

}  // namespace pb
