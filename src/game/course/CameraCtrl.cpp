/*
 * Moves the main camera along x to follow the course. Initialize and SetToCurrentLevel jump, while
 * MoveToCurrentLevel starts a tween and sets a flag; Tick then watches the distance left and
 * raises OnNewSpot. Cam finds the camera's transform on first use and caches it, and Initialize
 * drops that cache first.
 */
#include "game/course/CameraCtrl.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/time/TweenManager.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvent.h"
#include "game/core/SceneRefs.h"
#include "game/course/CourseError.h"
#include "game/course/LevelsManager.h"

namespace pb {

CameraCtrl::Settings CameraCtrl::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"offSetX"});
    Settings s;
    s.offSetX = json.Float("offSetX");
    return s;
}

CameraCtrl::SceneObjSettings CameraCtrl::SceneObjSettings::Read(const JsonReader& json,
                                                                const SceneRefs& refs) {
    json.ExpectOnlyKeys({"boundRight"});
    SceneObjSettings s;
    s.boundRight = &refs.TransformOf(json, "boundRight");
    return s;
}

Transform& CameraCtrl::Cam() {
    if (!cam_) {
        Camera* camera = Camera::main(scene_);
        if (!camera)
            throw CourseError(SceneFilePrefix(scene_) + "the course needs a camera in the scene");
        cam_ = &camera->transform();
    }
    return *cam_;
}

void CameraCtrl::Initialize() {
    cam_ = nullptr;
    Transform& cam = Cam();
    if (Transform* bound = sceneSettings_.boundRight) {
        // The lookup needs no null check, because Cam returns the transform of the object that
        // carries the camera.
        Camera& camera = *cam.gameObject().GetComponent<Camera>();
        float edge = camera.ViewportToWorldPoint({1, 0, camera.nearClipPlane()}).x;
        ExtensionMethods::SetPosX(*bound, edge + 1);
    }
    Level* current = levels_.CurrentLevel();
    if (!current) {
        scene_.engine().log().Error("CurrentLevel is NULL");
        return;
    }
    // With the ball at x 12 and an offset of 3, the camera stands at 15.
    ExtensionMethods::SetPosX(cam, current->BallPos().x + settings_.offSetX);
}

void CameraCtrl::SetToCurrentLevel() {
    Transform& cam = Cam();
    Vec3 p = cam.position();
    cam.SetPosition({levels_.CurrentCheckPoint().x + settings_.offSetX, p.y, p.z});
}

void CameraCtrl::MoveToCurrentLevel() {
    Transform& cam = Cam();
    Vec3 p = cam.position();
    desirePos_ = {levels_.CurrentCheckPoint().x + settings_.offSetX, p.y, p.z};
    // Along x only: a screen resized during the glide moves the camera up or down, and the
    // glide must not take it back.
    scene_.Service<TweenManager>().Play(TweenStep::MoveX(cam, desirePos_.x, kGlideSeconds));
    canCheck_ = true;
}

void CameraCtrl::Tick() {
    // The distance test passes with up to 0.3 units still to go, so listeners can run while the
    // tween is still moving the camera. A glide that starts within that reach is reported on the
    // next Tick.
    if (!canCheck_ || !cam_) return;
    if (std::fabs(cam_->position().x - desirePos_.x) < kArrivedDistance) {
        // Cleared before the raise: a listener may start the next glide.
        canCheck_ = false;
        GameEvent::OnNewSpot.Raise();
    }
}

}  // namespace pb
