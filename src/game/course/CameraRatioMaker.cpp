/*
 * Fits the orthographic view to the screen's shape so that the visible width stays constant, then
 * puts the side colliders beyond its edges. Initialize does the first fit and subscribes to screen
 * resizes, each of which runs Refit. Both set the camera's size before placing the bounds, since
 * the edges are computed from the resulting view.
 */
#include "game/course/CameraRatioMaker.h"

#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/SceneRefs.h"
#include "game/course/CourseError.h"

namespace pb {

CameraRatioMaker::Settings CameraRatioMaker::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"targetWidth", "targetHeight", "targetCameraSize"});
    Settings s;
    s.targetWidth = json.Float("targetWidth", s.targetWidth);
    s.targetHeight = json.Float("targetHeight", s.targetHeight);
    s.targetCameraSize = json.Float("targetCameraSize", s.targetCameraSize);
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(s.targetWidth > 0)) json.FailAt("targetWidth", "must be above 0");
    if (!(s.targetHeight > 0)) json.FailAt("targetHeight", "must be above 0");
    if (!(s.targetCameraSize > 0)) json.FailAt("targetCameraSize", "must be above 0");
    return s;
}

CameraRatioMaker::SceneSettings CameraRatioMaker::SceneSettings::Read(const JsonReader& json,
                                                                      const SceneRefs& refs) {
    json.ExpectOnlyKeys({"boundLeft", "boundRight"});
    SceneSettings s;
    s.boundLeft = &refs.Get<BoxCollider2D>(json, "boundLeft");
    s.boundRight = &refs.Get<BoxCollider2D>(json, "boundRight");
    return s;
}

float CameraRatioMaker::OrthographicSize(const Settings& settings, int pixelWidth,
                                         int pixelHeight) {
    // Both ratios are height over width. With the defaults, a 1000 by 1000 screen gives 1 * 6.5 /
    // 0.667 = 9.75, and the visible width remains 19.5 units in both shapes.
    float screen = static_cast<float>(pixelHeight) / static_cast<float>(pixelWidth);
    float target = settings.targetHeight / settings.targetWidth;
    if (screen == target) return settings.targetCameraSize;
    return screen * settings.targetCameraSize / target;
}

CameraRatioMaker::~CameraRatioMaker() {
    // The listener captures this object, so it must be removed before the object goes away.
    if (listening_) scene_.engine().screenResized().Remove(this);
}

void CameraRatioMaker::Initialize() {
    Camera* cam = Camera::main(scene_);
    if (!cam) throw CourseError(SceneFilePrefix(scene_) + "the course needs a camera in the scene");
    float size = OrthographicSize(settings_, cam->pixelWidth(), cam->pixelHeight());
    cam->SetOrthographicSize(size);
    // The scene places the camera for the target shape; a taller screen gets more sky above the
    // course rather than below it, so what stands at a fixed height (the tutorial's hand, the
    // fillers' height marker) keeps its place over the course.
    if (size > settings_.targetCameraSize) {
        Transform& t = cam->transform();
        // On that square screen the camera rises by 9.75 - 6.5 = 3.25, which leaves the bottom
        // edge in place.
        ExtensionMethods::SetPosY(t, t.position().y + size - settings_.targetCameraSize);
    }
    PlaceBounds(*cam);
    if (!listening_) {
        scene_.engine().screenResized().Add(this, [this](int, int) { Refit(); });
        listening_ = true;
    }
}

void CameraRatioMaker::Refit() {
    Camera* cam = Camera::main(scene_);
    if (!cam) return;
    // The course lies on the view's bottom edge: the new view keeps that edge and the width.
    Transform& t = cam->transform();
    // Must be read before the new size is set, as the old size defines the edge to keep. From y 0
    // and size 6.5 the edge is -6.5; a new size of 9.75 puts the camera at 3.25.
    float bottom = t.position().y - cam->orthographicSize();
    float size = OrthographicSize(settings_, cam->pixelWidth(), cam->pixelHeight());
    cam->SetOrthographicSize(size);
    ExtensionMethods::SetPosY(t, bottom + size);
    PlaceBounds(*cam);
}

void CameraRatioMaker::PlaceBounds(const Camera& cam) {
    float near = cam.nearClipPlane();
    if (BoxCollider2D* left = scSettings_.boundLeft) {
        float edge = cam.ViewportToWorldPoint({0, 0, near}).x;
        // Shifts by the collider's full width: at scale 1 and without an offset, a collider 2 wide
        // is centred 2 units out, leaving a gap of 1 to the view.
        ExtensionMethods::SetPosX(left->transform(), edge - left->size().x);
    }
    if (BoxCollider2D* right = scSettings_.boundRight) {
        float edge = cam.ViewportToWorldPoint({1, 0, near}).x;
        ExtensionMethods::SetPosX(right->transform(), edge + right->size().x);
    }
}

}  // namespace pb
