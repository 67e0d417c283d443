#pragma once
// Keeps the camera over the current hole: a jump when a run starts, a glide after a completed
// hole, and the game event OnNewSpot when the glide has nearly arrived. The camera only moves
// along x; its y and z stay as placed in the scene.

#include "engine/math/Vector.h"

namespace pb {

class JsonReader;
class LevelsManager;
class Scene;
class SceneRefs;
class Transform;

class CameraCtrl {
  public:
    /// Designer values; every field is required.
    struct Settings {
        /// How far right of the ball's start spot the camera stands.
        float offSetX = 0;

        float OffSetX() const { return offSetX; }

        static Settings Read(const JsonReader& json);
    };

    /// Scene references.
    struct SceneObjSettings {
        /// Kept one unit right of the view's right edge; may be null.
        Transform* boundRight = nullptr;

        Transform* BoundRight() const { return boundRight; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// How long the glide to the next hole takes, in seconds.
    static constexpr float kGlideSeconds = 1.4f;
    /// OnNewSpot is raised once the camera is this close to the end of its glide (along x).
    static constexpr float kArrivedDistance = 0.3f;

    CameraCtrl(Scene& scene, LevelsManager& levels, Settings settings,
               SceneObjSettings sceneSettings)
        : scene_(scene), levels_(levels), settings_(settings), sceneSettings_(sceneSettings) {}

    /// Places boundRight and puts the camera over the current hole. Throws CourseError when
    /// the scene has no camera.
    void Initialize();
    /// Jumps to the current hole (a new run); raises nothing.
    void SetToCurrentLevel();
    /// Glides to the current hole (after a completed one).
    void MoveToCurrentLevel();
    /// Raises OnNewSpot once per glide, on the first frame within reach of its end.
    void Tick();

    /// Where the current glide ends; (0, 0, 0) before the first.
    Vec3 DesirePos() const { return desirePos_; }
    bool IsGliding() const { return canCheck_; }
    const Settings& settings() const { return settings_; }

  private:
    Transform& Cam();

    Scene& scene_;
    LevelsManager& levels_;
    Settings settings_;
    SceneObjSettings sceneSettings_;
    Transform* cam_ = nullptr;
    Vec3 desirePos_{};
    bool canCheck_ = false;
};

}  // namespace pb
