#include "game/course/CameraRatioMaker.h"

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
    float screen = static_cast<float>(pixelHeight) / static_cast<float>(pixelWidth);
    float target = settings.targetHeight / settings.targetWidth;
    if (screen == target) return settings.targetCameraSize;
    return screen * settings.targetCameraSize / target;
}

void CameraRatioMaker::Initialize() {
    Camera* cam = Camera::main(scene_);
    if (!cam) throw CourseError("the course needs a camera in the scene");
    cam->SetOrthographicSize(OrthographicSize(settings_, cam->pixelWidth(), cam->pixelHeight()));
    float near = cam->nearClipPlane();
    if (BoxCollider2D* left = scSettings_.boundLeft) {
        float edge = cam->ViewportToWorldPoint({0, 0, near}).x;
        ExtensionMethods::SetPosX(left->transform(), edge - left->size().x);
    }
    if (BoxCollider2D* right = scSettings_.boundRight) {
        float edge = cam->ViewportToWorldPoint({1, 0, near}).x;
        ExtensionMethods::SetPosX(right->transform(), edge + right->size().x);
    }
}

}  // namespace pb
